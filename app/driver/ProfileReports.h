#pragma once
// What a designer reads from players' data: the report over analytics.jsonl
// and the ad network's records (one profile, many, or a folder of files
// collected from players), as text and as an HTML page, and the stored
// notification schedule.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Result.h"

struct AnalyticsReportOptions {
    /// Profiles (data folders), folders of collected record files, or single files.
    std::vector<std::string> paths;
    /// Also write the HTML page here ("" = none).
    std::string html;
    /// The designed curve written by `carpark_levels curve --json` ("" = none).
    std::string curve;
};

/// The text summary of the records under `options.paths`; writes the HTML page
/// when asked. An error names a path that has no records or cannot be read.
engine::Result<std::string> AnalyticsReport(const AnalyticsReportOptions& options);
/// The text summary of one data folder.
engine::Result<std::string> AnalyticsReport(const std::string& dataDir);
/// The designed curve of a `carpark_levels curve --json` file, by the level
/// number shown (texts past the list repeat as the game plays them), up to `maxShown`.
engine::Result<std::map<int, double>> DesignedCurveByShown(const std::string& path, int maxShown);
/// The notification schedule stored in DIR/prefs.db, one line each.
engine::Result<std::string> NotificationsReport(const std::string& dataDir);
