#pragma once
// The report as one self-contained HTML page: inline SVG plots (the win rate
// over levels beside the designed curve, the offer and video funnels as bars,
// revenue per level and per offer) and the tables, with no script and nothing
// loaded from elsewhere.
#include <map>
#include <string>

#include "app/report/PlayReport.h"

namespace report {

struct HtmlOptions {
    std::string title = "carpark: players' report";
    /// The designed win chance (0..1) per level shown, from the level tools; may be empty.
    std::map<int, double> designed;
    std::string designedSource;  // where it came from, or why there is none
    std::string sources;         // what was read, one line
};

std::string ReportHtml(const PlayReport& r, const HtmlOptions& options);

/// `text` with &, <, >, " and ' escaped for HTML.
std::string HtmlEscape(const std::string& text);

}  // namespace report
