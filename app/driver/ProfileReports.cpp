#include "app/driver/ProfileReports.h"

#if !defined(__EMSCRIPTEN__)

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/driver/HeadlessGame.h"
#include "engine/platform/FileRecordStore.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Prefs.h"

using nlohmann::json;

namespace {

struct LevelCounts {
    int starts = 0, plays = 0, wins = 0, losses = 0;
};

bool TakeLevel(const std::string& name, const char* prefix, int* level) {
    const std::string p(prefix);
    if (name.compare(0, p.size(), p) != 0) return false;
    const std::string digits = name.substr(p.size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    *level = std::atoi(digits.c_str());
    return true;
}

std::string Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* fmt, ...) {
    char buf[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return std::string(buf) + "\n";
}

}  // namespace

std::string SummariseAnalytics(const std::vector<std::string>& lines) {
    std::map<int, LevelCounts> levels;
    std::map<std::string, int> buttons;
    std::set<std::string> sessions;
    int videos = 0, impressions = 0, bad = 0, events = 0;
    double revenue = 0;
    for (const std::string& l : lines) {
        if (l.empty()) continue;
        json j = json::parse(l, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("name") || !j["name"].is_string()) {
            ++bad;
            continue;
        }
        ++events;
        const std::string name = j["name"].get<std::string>();
        if (j.contains("session") && j["session"].is_string()) sessions.insert(j["session"]);
        int level = 0;
        if (TakeLevel(name, "START_LEVEL_", &level))
            ++levels[level].starts;
        else if (TakeLevel(name, "PLAY_LEVEL_", &level))
            ++levels[level].plays;
        else if (TakeLevel(name, "WIN_LEVEL_", &level))
            ++levels[level].wins;
        else if (TakeLevel(name, "LOSE_LEVEL_", &level))
            ++levels[level].losses;
        else if (name.compare(0, 7, "BUTTON_") == 0)
            ++buttons[name.substr(7)];
        else if (name == "SHOW_REWARDED")
            ++videos;
        else if (name == "ad_impression") {
            ++impressions;
            const json& p = j.value("params", json::object());
            if (p.contains("value") && p["value"].is_number()) revenue += p["value"].get<double>();
        }
    }
    std::string out;
    out += Line("%d events in %zu sessions%s", events, sessions.size(),
                bad ? (" (" + std::to_string(bad) + " unreadable lines skipped)").c_str() : "");
    out += "\nlevel  starts  plays  wins  losses\n";
    for (const auto& [level, c] : levels)
        out += Line("%5d  %6d  %5d  %4d  %6d", level, c.starts, c.plays, c.wins, c.losses);
    if (levels.empty()) out += "  (no level played)\n";
    out += "\nboosters and offers (taps)\n";
    for (const auto& [name, n] : buttons) out += Line("  %-20s %d", name.c_str(), n);
    if (buttons.empty()) out += "  (none)\n";
    out += Line("\nvideos shown: %d\nad impressions: %d, %.4f USD reported", videos, impressions,
                revenue);
    return out;
}

engine::Result<std::string> AnalyticsReport(const std::string& dataDir) {
    const std::string current = AnalyticsFile(dataDir);
    std::vector<std::string> lines;
    bool any = false;
    // Both files together stay under twice the rotation size; a file past
    // this bound (or with no end: a device, a pipe) is read only this far.
    constexpr std::size_t kMostBytes = 64u << 20;
    std::size_t read = 0;
    for (const std::string& path : {engine::FileRecordStore::RotatedPath(current), current}) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        if (!std::filesystem::is_regular_file(path, ec))
            return engine::Fail(path + ": not a regular file");
        std::ifstream f(path);
        if (!f) continue;
        any = true;
        for (std::string l; read < kMostBytes && std::getline(f, l);) {
            read += l.size() + 1;
            lines.push_back(l);
        }
        if (read >= kMostBytes)
            return engine::Fail(path + ": more than 64 MB of analytics; is it the right file?");
    }
    if (!any) return engine::Fail(current + ": no analytics recorded in this data folder");
    return SummariseAnalytics(lines);
}

engine::Result<std::string> NotificationsReport(const std::string& dataDir) {
    const std::string db = dataDir + "/prefs.db";
    std::error_code ec;
    if (!std::filesystem::exists(db, ec)) return engine::Fail(db + ": no profile in this folder");
    auto prefs = engine::OpenSqlitePrefs(db);
    if (!prefs.ok()) return engine::Fail(prefs.error());
    auto text = prefs.value()->GetString(engine::ProfileNotifications::kScheduleKey);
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
