/*
 * Turns recorded player data into text for the command line: an analytics summary, with an HTML
 * page beside it when asked, and a listing of the stored notification schedule. An analytics run
 * finds the record files, reads them into a builder, prints the report as text and then renders
 * the same report as HTML, with the designed curve handed along if there is one. The one-folder
 * overload checks that records exist and passes on to the general one. Failures come back as error
 * values, but a bad curve file costs only the curve. None of it is compiled under Emscripten.
 */
#include "app/driver/ProfileReports.h"

#if !defined(__EMSCRIPTEN__)

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/driver/HeadlessGame.h"
#include "app/report/ReportBuilder.h"
#include "app/report/ReportHtml.h"
#include "app/report/ReportInput.h"
#include "app/report/ReportText.h"
#include "engine/platform/FileRecordStore.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Prefs.h"
#include "game/GameManager.h"

using nlohmann::json;

engine::Result<std::map<int, double>> DesignedCurveByShown(const std::string& path, int maxShown) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return engine::Fail(path + ": cannot be read");
    std::ostringstream text;
    text << f.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
    // turns into an error.
    const json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("levels") || !j["levels"].is_array())
        return engine::Fail(path + ": not a curve file (carpark_levels curve --json FILE)");
    std::map<int, double> byText;
    int count = 0;
    for (const json& p : j["levels"]) {
        if (!p.is_object() || !p.contains("level") || !p["level"].is_number_integer())
            return engine::Fail(path + ": a level without its number");
        const int level = p["level"].get<int>();
        // Levels without a known chance count here too: the progression needs the length of the
        // whole list, not just of its charted part.
        count = std::max(count, level);
        if (p.value("known", false) && p.contains("reader") && p["reader"].is_number())
            byText[level] = p["reader"].get<double>();
    }
    // The game's own progression gives the text played under each number shown.
    std::map<int, double> byShown;
    // `shown` is the number the player sees and `t` the text behind it; both start at 1. With no
    // levels the loop does not run, so NextLevel is not asked about an empty list and the result
    // is an empty map.
    for (int shown = 1, t = 1; shown <= maxShown && count > 0; ++shown) {
        auto it = byText.find(t);
        // A text without a known chance leaves a gap at this number rather than a zero, which
        // would read as a real value.
        if (it != byText.end()) byShown[shown] = it->second;
        t = GameManager::NextLevel(t, count);
    }
    return byShown;
}

engine::Result<std::string> AnalyticsReport(const AnalyticsReportOptions& options) {
    auto players = report::FindPlayers(options.paths);
    if (!players.ok()) return engine::Fail(players.error());
    report::ReportBuilder builder;
    auto read = report::ReadPlayers(players.value(), builder);
    if (!read.ok()) return engine::Fail(read.error());
    const report::PlayReport& r = builder.report();
    std::string text = report::ReportText(r);
    if (!options.html.empty()) {
        report::HtmlOptions h;
        // Starting from 1 keeps the range valid when no level was recorded; otherwise the curve
        // reaches the highest level in the records.
        int maxShown = 1;
        for (const auto& [level, f] : r.levels) maxShown = std::max(maxShown, level);
        if (options.curve.empty()) {
            h.designedSource = "none given (carpark --analytics --curve FILE)";
        } else if (auto curve = DesignedCurveByShown(options.curve, maxShown); curve.ok()) {
            h.designed = std::move(curve.value());
            h.designedSource = "the queue reader's chance from the level tools (" +
                               std::filesystem::path(options.curve).filename().string() + ")";
        } else {
            // A curve that fails to load does not fail the report: the reason takes the place of
            // the source on the page and is added to the text.
            h.designedSource = curve.error();
            text += "designed curve: " + curve.error() + "\n";
        }
        h.sources = std::to_string(players.value().size()) + " player" +
                    (players.value().size() == 1 ? "" : "s") + ", " + std::to_string(r.lines) +
                    " lines read";
        const std::string page = report::ReportHtml(r, h);
        std::ofstream out(options.html, std::ios::binary | std::ios::trunc);
        out << page;
        // Closing first flushes the buffer, so a write that fails only at the end, as on a full
        // disk, still shows in the stream's state below.
        out.close();
        if (!out) return engine::Fail(options.html + ": cannot be written");
        text += "wrote " + options.html + "\n";
    }
    return text;
}

engine::Result<std::string> AnalyticsReport(const std::string& dataDir) {
    std::error_code ec;
    // Either file is enough: a folder whose current file is gone but whose rotated one remains
    // still has records. The error_code overloads make a missing path count as false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(AnalyticsFile(dataDir), ec) &&
        !std::filesystem::is_regular_file(
            engine::FileRecordStore::RotatedPath(AnalyticsFile(dataDir)), ec))
        return engine::Fail(AnalyticsFile(dataDir) + ": no analytics recorded in this data folder");
    AnalyticsReportOptions o;
    // `html` and `curve` stay empty, so this overload writes no page.
    o.paths = {dataDir};
    return AnalyticsReport(o);
}

engine::Result<std::string> NotificationsReport(const std::string& dataDir) {
    const std::string db = dataDir + "/prefs.db";
    std::error_code ec;
    if (!std::filesystem::exists(db, ec)) return engine::Fail(db + ": no profile in this folder");
    auto prefs = engine::OpenSqlitePrefs(db);
    if (!prefs.ok()) return engine::Fail(prefs.error());
    auto text = prefs.value()->GetString(engine::ProfileNotifications::kScheduleKey);
    // A profile that has stored no schedule is a normal case, so it gets a message and not an
    // error.
    if (!text) return std::string("no notifications scheduled\n");
    std::vector<engine::NotificationChannel> channels;
    std::vector<engine::ScheduledNotification> list;
    if (!engine::ProfileNotifications::FromJson(*text, &channels, &list))
        return engine::Fail(db + ": the stored notification schedule is damaged");
    std::string out;
    for (const engine::NotificationChannel& c : channels)
        out += "channel " + c.id + " \"" + c.name + "\" (" + c.description + ", importance " +
               std::to_string(c.importance) + ")\n";
    out += std::to_string(list.size()) + " notifications scheduled\n";
    for (const engine::ScheduledNotification& n : list)
        out += engine::FormatDateTime(n.fireTime) + "  every " + std::to_string(n.repeatDays) +
               " days  [" + n.channel + ", " + n.smallIcon + "/" + n.largeIcon + "]  \"" + n.title +
               "\" / \"" + n.text + "\"\n";
    return out;
}

#endif
