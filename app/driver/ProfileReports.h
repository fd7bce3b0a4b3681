#pragma once
// What a designer reads from a player's data folder: a summary of
// analytics.jsonl (plays, wins and losses per level, booster and offer use,
// videos shown) and the stored notification schedule.
#include <string>
#include <vector>

#include "engine/core/Result.h"

/// The summary of analytics lines (one JSON object each); bad lines are
/// counted and skipped.
std::string SummariseAnalytics(const std::vector<std::string>& lines);
/// Reads DIR/analytics.1.jsonl (the rotated file, older) and DIR/analytics.jsonl.
engine::Result<std::string> AnalyticsReport(const std::string& dataDir);
/// The notification schedule stored in DIR/prefs.db, one line each.
engine::Result<std::string> NotificationsReport(const std::string& dataDir);
