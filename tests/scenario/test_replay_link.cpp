// Replays as links: every shipped recording (every seventh under the
// sanitizers), made a link and played from it, wins its level headless; a link that is damaged, or
// made by another version, is refused with a message that says which.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/HeadlessGame.h"
#include "app/driver/ReplayLink.h"
#include "app/driver/Script.h"
#include "support/testing/SanitizerSample.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_replay_link {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Takes replays through their whole chain: ReplayOfScript turns a driver script and a level number
// into a Replay, EncodeReplay writes it as text, DecodeReplay reads a link back, and
// ScriptOfReplay yields a script that RunScript plays on a HeadlessGame. The first test follows
// the chain to a won level. The others stop earlier and pin down the size of a link, the wording
// of refusals and which script commands a replay accepts.
const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";

// Stride through the sorted recordings. The loop starts at index 0, so a stride of 7 over 20
// recordings plays 0, 7 and 14.
constexpr size_t kEvery = kSanitizerEvery;

TEST(ReplayLink, EveryShippedRecordingAsALinkWinsItsLevel) {
    std::vector<fs::path> recordings;
    for (const auto& e : fs::directory_iterator(kAssets + "/levels/solutions"))
        if (e.path().extension() == ".txt") recordings.push_back(e.path());
    // Directory iteration has no fixed order; sorting makes the stride pick the same files on each
    // run.
    std::sort(recordings.begin(), recordings.end());
    // Without this an empty folder would run the loop zero times and pass.
    ASSERT_FALSE(recordings.empty());
    for (size_t i = 0; i < recordings.size(); i += kEvery) {
        const fs::path& path = recordings[i];
        const std::string name = path.stem().string();
        // The level is the number after the first underscore: a stem ending in "_012" gives 12.
        // stoi skips leading zeros and stops at the first character that is not a digit.
        const int level = std::stoi(name.substr(name.find('_') + 1));
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        auto replay = ReplayOfScript(text.str(), level);
        ASSERT_TRUE(replay.ok()) << name << ": " << replay.error();
        const std::string link =
            "https://example.test/play/#replay=" + EncodeReplay(replay.value());
        auto back = DecodeReplay(link);
        ASSERT_TRUE(back.ok()) << name << ": " << back.error();
        EXPECT_EQ(back.value().level, level);
        // Compares only how many taps came back; what is in them is tested by playing the decoded
        // replay.
        ASSERT_EQ(back.value().taps.size(), replay.value().taps.size()) << name;

        HeadlessOptions o;
        o.assetsDir = kAssets;
        o.startLevel = back.value().level;
        auto g = HeadlessGame::Create(o);
        ASSERT_TRUE(g.ok()) << g.error();
        // Level and taps both come from the decoded replay, so nothing bypasses the link.
        std::istringstream script(ScriptOfReplay(back.value()));
        std::ostringstream out, err;
        ASSERT_EQ(RunScript(*g.value(), script, out, err), 0) << name << ": " << err.str();
        json st = json::parse(g.value()->StateJson());
        EXPECT_TRUE(st["won"].get<bool>()) << name << " does not win from its link";
    }
}

TEST(ReplayLink, ALinkIsSmall) {
    Replay r;
    r.level = 24;
    // A tap is {frames, car}. The limit of 110 characters leaves 4.4 for each of the 25 taps, with
    // level and tail included.
    for (int i = 0; i < 25; ++i) r.taps.push_back({150, i});
    r.tailFrames = 140;
    EXPECT_LE(EncodeReplay(r).size(), 110u) << "25 taps fit a short link";
}

TEST(ReplayLink, BadLinksAreRefusedWithWhatIsWrong) {
    Replay r;
    r.level = 3;
    r.taps = {{130, 2}, {96, 0}};
    r.tailFrames = 120;
    const std::string good = EncodeReplay(r);
    std::string otherVersion = good;
    otherVersion[1] = otherVersion[1] == 'Q' ? 'g' : 'Q';  // the version byte's low bits
    // Pairs a link with a fragment its error must contain, so the rest of the message may change
    // freely.
    struct Case {
        std::string link;
        const char* says;
    } cases[] = {
        {"#replay=" + good.substr(0, good.size() - 2), "damaged"},
        {"#replay=" + good + "AA", "damaged"},
        {"#replay=" + good.substr(0, 3) + "*" + good.substr(4), "damaged"},
        {"#replay=", "damaged"},
        {"#replay=Ag", "another version"},
        {"#replay=" + std::string("AA") + good.substr(2), "another version"},
        {"https://example.test/index.html", "not a replay link"},
    };
    for (const Case& c : cases) {
        auto d = DecodeReplay(c.link);
        ASSERT_FALSE(d.ok()) << c.link;
        EXPECT_NE(d.error().find(c.says), std::string::npos) << c.link << ": " << d.error();
    }
    // The same text left whole decodes, so the refusals above come from the changes made to it.
    auto ok = DecodeReplay("#replay=" + good);
    ASSERT_TRUE(ok.ok()) << ok.error();
    EXPECT_EQ(ok.value().taps[1].car, 0);
    EXPECT_EQ(ok.value().taps[1].frames, 96);
    EXPECT_EQ(ok.value().tailFrames, 120);
}

TEST(ReplayLink, OnlyWaitsAndCarTapsGoIntoALink) {
    EXPECT_TRUE(ReplayOfScript("# a comment\nadvance 2.5\ntap car 1\nstate\n", 2).ok());
    auto refused = ReplayOfScript("advance 2\npress PlayScreen/sortButton\n", 2);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("line 2"), std::string::npos) << refused.error();
}

}  // namespace

}  // namespace test_replay_link
