#pragma once
// The report as text for the terminal: the level table, the offers, the
// videos, revenue and sessions, in fixed columns.
#include <string>

#include "app/report/PlayReport.h"

namespace report {

std::string ReportText(const PlayReport& r);

/// "2026-01-05" for days since 1970-01-01.
std::string DayText(std::int64_t day);

}  // namespace report
