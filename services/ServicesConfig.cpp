/*
 * Reads the services settings from JSON and refuses a file that breaks the rules.
 * LoadServicesConfig fetches the text and ParseServicesConfig does the checking, so the parser can
 * be run on text without a file. One JsonReader carries the error state through all the steps, and
 * the config is returned only if the reader is still ok at the end.
 */
#include "services/ServicesConfig.h"

#include <fstream>
#include <sstream>

#include "game/JsonReader.h"

namespace {

// Takes exactly eight hexadecimal digits in either case: "12ab34CD" passes, "12ab34CG" fails on
// its last letter.
bool IsAppKey(const std::string& s) {
    if (s.size() != 8) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

}  // namespace

engine::Result<ServicesConfig> ParseServicesConfig(std::string_view text,
                                                   std::string_view fileName) {
    auto doc = ParseJsonStrict(text, fileName);
    if (!doc.ok()) return engine::Fail(doc.error());
    JsonReader r(fileName);
    if (!r.ExpectRoot(doc.value())) return r.TakeError();
    const Json& root = doc.value();
    using N = JsonReader::Need;
    ServicesConfig c;
    // Names every key allowed at the top level, so a new setting has to be added here as well as
    // read below.
    r.OnlyKeys(root, "",
               {"appKeyAndroid", "appKeyIOS", "mediationPlatformName", "mediationSourceName",
                "secondAdServiceName", "secondAdSourceName", "isNoAds", "rewardedVideo"});
    const std::pair<const char*, std::string*> names[] = {
        {"appKeyAndroid", &c.appKeyAndroid},
        {"appKeyIOS", &c.appKeyIOS},
        {"mediationPlatformName", &c.mediationPlatformName},
        {"mediationSourceName", &c.mediationSourceName},
        {"secondAdServiceName", &c.secondAdServiceName},
        {"secondAdSourceName", &c.secondAdSourceName}};
    // The emptiness test runs only if the text was read, so a missing key is not also reported as
    // empty.
    for (const auto& [key, out] : names)
        if (r.String(root, "", key, *out, N::Required) && out->empty())
            r.Fail(JsonChild("", key), "expected a name, not an empty text");
    r.Bool(root, "", "isNoAds", c.isNoAds, N::Required);
    for (const char* key : {"appKeyAndroid", "appKeyIOS"}) {
        // The seventh character tells the keys apart: 'A' in appKeyAndroid, 'I' in appKeyIOS. A
        // further key in this loop would need another test.
        const std::string& k = key[6] == 'A' ? c.appKeyAndroid : c.appKeyIOS;
        if (r.ok() && !IsAppKey(k)) r.Fail(JsonChild("", key), "expected 8 hexadecimal digits");
    }
    const Json* v = r.Object(root, "", "rewardedVideo", N::Required);
    if (v) {
        const std::string at = "/rewardedVideo";
        engine::LocalAdSettings& s = c.rewardedVideo;
        r.OnlyKeys(*v, at,
                   {"loadSeconds", "fillRate", "videoSeconds", "impressionRevenue", "adNetwork",
                    "adUnit", "instanceName", "placement"});
        // Read through a float because the reader fills floats, then widened for the settings,
        // which keep a double.
        float revenue = 0;
        r.Float(*v, at, "loadSeconds", s.loadSeconds, N::Required);
        r.Float(*v, at, "fillRate", s.fillRate, N::Required);
        r.Float(*v, at, "videoSeconds", s.videoSeconds, N::Required);
        r.Float(*v, at, "impressionRevenue", revenue, N::Required);
        s.impressionRevenue = double(revenue);
        r.String(*v, at, "adNetwork", s.adNetwork, N::Required);
        r.String(*v, at, "adUnit", s.adUnit, N::Required);
        r.String(*v, at, "instanceName", s.instanceName, N::Required);
        r.String(*v, at, "placement", s.placement, N::Required);
        // The range tests run only while no error is recorded, so they do not judge a value that
        // failed to read. Writing them as a negated range also refuses a NaN, for which each
        // comparison is false.
        if (r.ok() && !(s.loadSeconds >= 0 && s.loadSeconds <= 60))
            r.Fail(JsonChild(at, "loadSeconds"), "expected 0 to 60 seconds");
        if (r.ok() && !(s.fillRate >= 0 && s.fillRate <= 1))
            r.Fail(JsonChild(at, "fillRate"), "expected a rate from 0 to 1");
        if (r.ok() && !(s.videoSeconds > 0 && s.videoSeconds <= 120))
            r.Fail(JsonChild(at, "videoSeconds"), "expected more than 0 and at most 120 seconds");
        if (r.ok() && !(revenue >= 0))
            r.Fail(JsonChild(at, "impressionRevenue"), "expected 0 or more US dollars");
    }
    if (!r.ok()) return r.TakeError();
    return c;
}

engine::Result<ServicesConfig> LoadServicesConfig(const std::string& assetsDir) {
    const std::string path = assetsDir + "/" + kServicesFile;
    std::ifstream f(path, std::ios::binary);
    // The message gives the file's name within the assets, without the folder it was looked for
    // in.
    if (!f) return engine::Fail(std::string(kServicesFile) + ": cannot be read");
    std::ostringstream s;
    s << f.rdbuf();
    return ParseServicesConfig(s.str(), kServicesFile);
}
