/*
 * Turns a finished PlayReport into one HTML page, with its styles and SVG drawings written inline
 * so that it loads nothing else. ReportHtml walks the report from top to bottom and appends to one
 * string, while the plot functions read the same report and return a piece of markup to be placed
 * under a heading. Numbers go through F, which formats them. Escaping is split: the plots escape
 * the row names and source text they are given, but table cells are written as they come, so their
 * caller escapes text first. Nothing is kept between calls.
 */
#include "app/report/ReportHtml.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "app/report/ReportText.h"

namespace report {

namespace {

// The attribute names argument 1 as the format and argument 2 as the first value, so the compiler
// checks the types at every call. It sits on a separate declaration because GCC rejects it in this
// position on a definition. Strings must be passed as c_str(), since a std::string cannot go
// through the dots.
std::string F(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string F(const char* fmt, ...) {
    // A result holds at most 1023 characters: vsnprintf cuts what does not fit and still ends the
    // buffer with a null.
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// The colours of each outcome, the same in every plot.
constexpr const char* kCoins = "#e0a400";
constexpr const char* kVideo = "#3b7dd8";
// The grey colours double up in the video chart: this one also fills the "requested" bar, and
// kLeft fills "no fill" and "failed to show".
constexpr const char* kClosed = "#9aa3ad";
constexpr const char* kLeft = "#dde1e6";
// Besides the win rate line this draws the boxes of lost attempts and the "closed early" videos,
// so a change here shows in three charts.
constexpr const char* kPlayers = "#d2452f";
constexpr const char* kDesigned = "#2e8b57";

/// A round step for an axis of `range` with about `ticks` marks.
double Step(double range, int ticks) {
    // log10 has no finite value for zero or less, so an empty range gets a step of 1, which also
    // keeps the callers' loops moving.
    if (range <= 0) return 1;
    const double raw = range / ticks;
    // The largest power of ten not above `raw`: 3.75 gives 1, and 0.075 gives 0.01.
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // Takes the first of 1, 2, 5 or 10 times that power that reaches `raw`. A range of 45 with 12
    // ticks gives raw 3.75, so 1 and 2 are too small and the step is 5.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    // Reached only if rounding leaves `raw` just above 10 times the power.
    return 10 * p;
}

/// The level numbers under a chart of one bar per level, about 12 of them, and
/// the axis's name; `base` is the plot's bottom edge, `H` the picture's height.
std::string LevelAxis(int maxLevel, double left, double bw, double pw, double base, double H) {
    std::string s;
    // Levels are whole numbers, and a step of 0 would loop for ever: 5 levels give a Step of 0.5,
    // which int() makes 0 and max() lifts to 1.
    const int lstep = std::max(1, int(Step(maxLevel, 12)));
    // Starts at the first multiple of the step, so with step 5 the labels are 5, 10, 15. Level l
    // fills the slot from (l - 1) * bw to l * bw, so l - 0.5 puts the number under the middle of
    // its bar.
    for (int l = lstep; l <= maxLevel; l += lstep)
        s += F("<text x=\"%.1f\" y=\"%.1f\" class=\"ax\" text-anchor=\"middle\">%d</text>",
               left + (l - 0.5) * bw, base + 16, l);
    s += F("<text x=\"%.1f\" y=\"%.1f\" class=\"ax\" text-anchor=\"middle\">level shown</text>",
           left + pw / 2, H - 4);
    return s;
}

// Draws two lines over the same axes, the designed rates dashed and the players' rates solid with
// a dot per level. Both are fractions from 0 to 1.
std::string WinRatePlot(const PlayReport& r, const HtmlOptions& o) {
    int maxLevel = 1;
    for (const auto& [level, f] : r.levels) maxLevel = std::max(maxLevel, level);
    // The designed levels widen the axis only when no level was played. Otherwise the axis ends at
    // the highest level reached, and a long design does not squeeze the players' part.
    for (const auto& [level, v] : o.designed)
        if (level <= maxLevel || r.levels.empty()) maxLevel = std::max(maxLevel, level);
    const double W = 900, H = 320, left = 50, right = 20, top = 20, bottom = 40;
    const double pw = W - left - right, ph = H - top - bottom;
    // Level 1 sits on the left edge and maxLevel on the right. With a single level the division
    // would be by zero, so the point goes to the middle: 50 + 0.5 * 830 = 465.
    auto x = [&](double level) {
        return left + (maxLevel > 1 ? (level - 1) / (maxLevel - 1) : 0.5) * pw;
    };
    // SVG's y grows downwards, so the rate is turned over: 0.75 gives 20 + 0.25 * 260 = 85, and 1
    // gives the top edge, 20.
    auto y = [&](double rate) { return top + (1 - rate) * ph; };
    std::string s =
        F("<svg viewBox=\"0 0 %.0f %.0f\" width=\"%.0f\" height=\"%.0f\" "
          "role=\"img\" aria-label=\"win rate over levels\">",
          W, H, W, H);
    for (int p = 0; p <= 100; p += 25) {
        s += F("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"grid\"/>", left,
               y(p / 100.0), W - right, y(p / 100.0));
        s += F("<text x=\"%.1f\" y=\"%.1f\" class=\"ax\" text-anchor=\"end\">%d%%</text>", left - 6,
               y(p / 100.0) + 4, p);
    }
    const int step = std::max(1, int(Step(maxLevel, 12)));
    // Labels level 1 and then the multiples of the step. With step 5 the first move is 4, giving
    // 1, 5, 10, 15; with step 1 it stays 1.
    for (int l = 1; l <= maxLevel; l += (l == 1 && step > 1 ? step - 1 : step))
        s += F("<text x=\"%.1f\" y=\"%.1f\" class=\"ax\" text-anchor=\"middle\">%d</text>", x(l),
               H - bottom + 16, l);
    s += F("<text x=\"%.1f\" y=\"%.1f\" class=\"ax\" text-anchor=\"middle\">level shown</text>",
           left + pw / 2, H - 4);
    if (!o.designed.empty()) {
        std::string pts;
        // Designed levels past the end of the axis are skipped, as x() would place them outside
        // the picture.
        for (const auto& [level, v] : o.designed)
            if (level <= maxLevel) pts += F("%.1f,%.1f ", x(level), y(v));
        s +=
            F("<polyline points=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\" "
              "stroke-dasharray=\"6 4\"/>",
              pts.c_str(), kDesigned);
    }
    std::string pts;
    // A level whose attempts have not ended has no rate yet. It gets no point, so the line runs
    // straight on to the next level that has one instead of dropping to 0.
    for (const auto& [level, f] : r.levels)
        if (f.wins + f.losses > 0) pts += F("%.1f,%.1f ", x(level), y(f.WinRate()));
    s += F("<polyline points=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2.5\"/>",
           pts.c_str(), kPlayers);
    for (const auto& [level, f] : r.levels) {
        if (f.wins + f.losses == 0) continue;
        // A title inside an SVG shape is shown by browsers as its tooltip, so the exact counts can
        // be read by pointing at the dot.
        s +=
            F("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"%s\"><title>level %d: %ld of %ld "
              "won (%.0f%%)</title></circle>",
              x(level), y(f.WinRate()), kPlayers, level, f.wins, f.wins + f.losses,
              100 * f.WinRate());
    }
    s += "</svg>";
    // The temporary from HtmlEscape lives until the end of this statement, so its c_str() stays
    // valid while F copies from it.
    s +=
        F("<p class=\"key\"><span style=\"color:%s\">&#9644;</span> players' win rate (wins of "
          "the attempts that ended) &nbsp; <span style=\"color:%s\">&#9476;</span> designed: "
          "%s</p>",
          kPlayers, kDesigned, HtmlEscape(o.designedSource).c_str());
    return s;
}

// One coloured part of a bar. Both pointers are borrowed and go into the markup unescaped, so they
// should be string literals without special characters, as they are below.
struct Segment {
    long n;
    const char* colour;
    const char* what;
};

/// Horizontal bars, one row each, of stacked segments on a common scale.
std::string StackedBars(const std::vector<std::pair<std::string, std::vector<Segment>>>& rows) {
    // The longest row sets the scale for them all. Starting at 1 avoids a division by zero when
    // every row is empty.
    long most = 1;
    for (const auto& [label, segs] : rows) {
        long t = 0;
        for (const Segment& g : segs) t += g.n;
        most = std::max(most, t);
    }
    // Bars start at x = 150, after the names, and the 70 on the right leaves room for the total.
    // That leaves 680 for the longest bar.
    const double W = 900, label = 150, row = 26, bar = 18, right = 70;
    const double H = row * double(rows.size()) + 6;
    std::string s = F("<svg viewBox=\"0 0 %.0f %.0f\" width=\"%.0f\" height=\"%.0f\">", W, H, W, H);
    double yy = 4;
    for (const auto& [name, segs] : rows) {
        // Row names are escaped here, so callers must pass plain text; escaping them beforehand
        // would show the entities on the page.
        s += F("<text x=\"%.1f\" y=\"%.1f\" class=\"lb\" text-anchor=\"end\">%s</text>", label - 8,
               yy + bar - 4, HtmlEscape(name).c_str());
        double xx = label;
        long total = 0;
        for (const Segment& g : segs) {
            // With a longest row of 200, a segment of 50 is 680 * 50 / 200 = 170 wide.
            const double w = (W - label - right) * double(g.n) / double(most);
            // A zero count draws nothing, while a tiny one is drawn at least 1 wide so that it can
            // be seen. `xx` still moves by the true width, so the later segments and the total
            // stay to scale.
            if (g.n > 0)
                s +=
                    F("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.0f\" fill=\"%s\">"
                      "<title>%s: %ld</title></rect>",
                      xx, yy, std::max(w, 1.0), bar, g.colour, g.what, g.n);
            xx += w;
            total += g.n;
        }
        s += F("<text x=\"%.1f\" y=\"%.1f\" class=\"lb\">%ld</text>", xx + 6, yy + bar - 4, total);
        yy += row;
    }
    s += "</svg>";
    return s;
}

// Uses the colour and the name of the segments; their counts are not read, so callers may leave
// them at 0.
std::string Key(const std::vector<Segment>& segs) {
    std::string s = "<p class=\"key\">";
    for (const Segment& g : segs)
        s += F("<span class=\"sw\" style=\"background:%s\"></span>%s &nbsp; ", g.colour, g.what);
    return s + "</p>";
}

/// Vertical bars of a value per level.
std::string RevenuePerLevel(const PlayReport& r) {
    double most = 0;
    int maxLevel = 1;
    for (const auto& [level, f] : r.levels) {
        most = std::max(most, f.revenue);
        maxLevel = std::max(maxLevel, level);
    }
    // Heights below are divided by `most`, so a report without revenue returns before any drawing.
    if (most <= 0) return "<p>No revenue was reported.</p>";
    const double W = 900, H = 220, left = 60, right = 20, top = 14, bottom = 36;
    const double pw = W - left - right, ph = H - top - bottom;
    const double bw = pw / maxLevel;
    std::string s = F("<svg viewBox=\"0 0 %.0f %.0f\" width=\"%.0f\" height=\"%.0f\">", W, H, W, H);
    const double step = Step(most, 4);
    // The small allowance keeps the top grid line when rounding pushes it over. With most 0.3 the
    // step is 0.1, and adding 0.1 three times gives slightly more than 0.3.
    for (double v = 0; v <= most * 1.0001; v += step) {
        const double yy = top + ph * (1 - v / most);
        s += F("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"grid\"/>", left, yy,
               W - right, yy);
        s += F("<text x=\"%.1f\" y=\"%.1f\" class=\"ax\" text-anchor=\"end\">$%g</text>", left - 6,
               yy + 4, v);
    }
    for (const auto& [level, f] : r.levels) {
        // The bar stands on the base line: revenue of 0.15 with most 0.30 is 170 * 0.5 = 85 high,
        // so it starts at 14 + 170 - 85 = 99. Each bar gives up 1 on both sides as a gap, but is
        // drawn at least 1 wide when there are many levels.
        const double h = ph * f.revenue / most;
        s +=
            F("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\">"
              "<title>level %d: %.4f USD</title></rect>",
              left + (level - 1) * bw + 1, top + ph - h, std::max(bw - 2, 1.0), h, kVideo, level,
              f.revenue);
    }
    s += LevelAxis(maxLevel, left, bw, pw, H - bottom, H);
    return s + "</svg>";
}

/// Per level, a box of the passengers left at its lost attempts: the
/// quartiles, the median as a bar, whiskers to the fewest and the most; a
/// diamond marks the median of the jams the player continued.
std::string LossBoxes(const PlayReport& r) {
    int maxLevel = 1;
    // Starts at 1 so that y() can divide by it even when each recorded loss had 0 passengers left.
    // For that reason `most` cannot tell whether there were records, and `any` does.
    double most = 1;
    bool any = false;
    for (const auto& [level, f] : r.levels) {
        // A level counts if it has losses or continued jams, so one where the player continued and
        // then won still gets its diamond.
        if (!f.passengersLost.count() && !f.passengersContinued.count()) continue;
        any = true;
        maxLevel = std::max(maxLevel, level);
        most =
            std::max({most, f.passengersLost.QuantileLow(1), f.passengersContinued.QuantileLow(1)});
    }
    if (!any)
        return "<p>No loss records were read: none lost, or games from before they were kept.</p>";
    const double W = 900, H = 260, left = 50, right = 20, top = 14, bottom = 36;
    const double pw = W - left - right, ph = H - top - bottom;
    const double bw = pw / maxLevel;
    auto y = [&](double v) { return top + ph * (1 - v / most); };
    std::string s =
        F("<svg viewBox=\"0 0 %.0f %.0f\" width=\"%.0f\" height=\"%.0f\" "
          "role=\"img\" aria-label=\"passengers left at a loss\">",
          W, H, W, H);
    // Passengers are whole, so grid lines are at least 1 apart: most 1 would otherwise give a step
    // of 0.5.
    const double step = std::max(1.0, Step(most, 4));
    for (double v = 0; v <= most * 1.0001; v += step) {
        s += F("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" class=\"grid\"/>", left, y(v),
               W - right, y(v));
        s += F("<text x=\"%.1f\" y=\"%.1f\" class=\"ax\" text-anchor=\"end\">%g</text>", left - 6,
               y(v) + 4, v);
    }
    for (const auto& [level, f] : r.levels) {
        const double cx = left + (level - 0.5) * bw;
        // The box takes up to 70% of its level's slot, with half its width held between 1 and 8:
        // 10 levels reach the 8, while 100 levels give 8.3 * 0.35, about 2.9.
        const double half = std::max(std::min(bw * 0.35, 8.0), 1.0);
        const Histogram& h = f.passengersLost;
        if (h.count()) {
            const double lo = h.QuantileLow(0), q1 = h.QuantileLow(0.25), med = h.QuantileLow(0.5),
                         q3 = h.QuantileLow(0.75), hi = h.QuantileLow(1);
            // The group opened here is closed by the median line below, within the same `if`. One
            // title then serves as the tooltip of the whisker, box and median alike.
            s +=
                F("<g><title>level %d: %ld lost, passengers left median %.0f, quartiles %.0f-%.0f, "
                  "%.0f to %.0f</title>",
                  level, h.count(), med, q1, q3, lo, hi);
            s += F("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>", cx,
                   y(hi), cx, y(lo), kPlayers);
            // The rectangle starts at the upper quartile, because more passengers means a smaller
            // y. When both quartiles are equal its height would be 0, so it is drawn at least 1
            // high.
            s +=
                F("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\" "
                  "fill-opacity=\"0.35\" stroke=\"%s\"/>",
                  cx - half, y(q3), 2 * half, std::max(y(q1) - y(q3), 1.0), kPlayers, kPlayers);
            s +=
                F("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
                  "stroke-width=\"2.5\"/></g>",
                  cx - half, y(med), cx + half, y(med), kPlayers);
        }
        const Histogram& c = f.passengersContinued;
        if (c.count()) {
            const double cy = y(c.QuantileLow(0.5));
            // The path starts 4 above the median and goes to the right, bottom and left corners,
            // so the diamond is centred on (cx, cy). It is written after the box and therefore
            // lies on top of it.
            s +=
                F("<path d=\"M%.1f %.1fl4 4l-4 4l-4 -4z\" fill=\"%s\"><title>level %d: %ld "
                  "continued, median %.0f passengers left</title></path>",
                  cx, cy - 4, kVideo, level, c.count(), c.QuantileLow(0.5));
        }
    }
    s += LevelAxis(maxLevel, left, bw, pw, H - bottom, H);
    s += "</svg>";
    s +=
        F("<p class=\"key\"><span style=\"color:%s\">&#9646;</span> passengers still to board "
          "at a lost attempt: quartiles, median bar, fewest to most &nbsp; <span "
          "style=\"color:%s\">&#9670;</span> median at a jam the player continued (not a loss "
          "of the attempt)</p>",
          kPlayers, kVideo);
    return s;
}

// The value goes in as markup, unescaped: numbers can be passed directly, but names must go
// through HtmlEscape first.
std::string Td(const std::string& v) {
    return "<td>" + v + "</td>";
}

}  // namespace

// Reads each input character once, so the & of an entity it has just written is not escaped again.
// Both quote marks are replaced too, so the result fits in a quoted attribute as well as in text.
// Calling it twice is not harmless: "&lt;" would become "&amp;lt;".
std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string ReportHtml(const PlayReport& r, const HtmlOptions& o) {
    const SessionFigures& s = r.sessions;
    std::string h;
    h += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
    h += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
    // The styles are joined as plain text, not passed through F, which would read the % in
    // "max-width:100%" as the start of a format.
    h += "<title>" + HtmlEscape(o.title) +
         "</title><style>"
         "body{font:14px/1.4 system-ui,sans-serif;margin:24px;color:#222;max-width:960px}"
         "h1{font-size:22px}h2{font-size:17px;margin-top:28px;border-bottom:1px solid #ddd}"
         "svg{max-width:100%;height:auto;display:block}"
         ".grid{stroke:#e4e4e4}.ax{font-size:11px;fill:#666}.lb{font-size:12px;fill:#333}"
         ".key{font-size:12px;color:#555}.sw{display:inline-block;width:10px;height:10px;"
         "margin-right:4px}"
         "table{border-collapse:collapse;font-size:12px}td,th{padding:2px 8px;text-align:right;"
         "border-bottom:1px solid #eee}th{background:#f5f5f5}td:first-child,th:first-child{"
         "text-align:left}.note{color:#666;font-size:12px}"
         ".tiles{display:flex;gap:12px;flex-wrap:wrap}.tile{background:#f5f7fa;padding:8px 14px;"
         "border-radius:6px}.tile b{display:block;font-size:20px}"
         "</style></head><body>\n";
    h += "<h1>" + HtmlEscape(o.title) + "</h1>";
    if (!o.sources.empty()) h += "<p class=\"note\">" + HtmlEscape(o.sources) + "</p>";
    long wins = 0, ended = 0, attempts = 0;
    // The share won is taken of ended attempts, not of all of them. With 50 attempts, 30 wins and
    // 10 losses the tile shows 75%, and the 10 without a result do not lower it.
    for (const auto& [level, f] : r.levels) {
        wins += f.wins;
        ended += f.wins + f.losses;
        attempts += f.attempts;
    }
    h += "<div class=\"tiles\">";
    h += F("<div class=\"tile\"><b>%ld</b>players</div>", s.players);
    h += F("<div class=\"tile\"><b>%ld</b>sessions</div>", s.sessions);
    h += F("<div class=\"tile\"><b>%ld</b>attempts</div>", attempts);
    h += F("<div class=\"tile\"><b>%.0f%%</b>of ended attempts won</div>",
           ended ? 100.0 * double(wins) / double(ended) : 0.0);
    h += F("<div class=\"tile\"><b>$%.2f</b>ad revenue</div>", r.revenue);
    h += "</div>";
    if (r.badLines)
        h += F("<p class=\"note\">%ld unreadable lines skipped (the first at %s).</p>", r.badLines,
               HtmlEscape(r.firstBadLine).c_str());

    h += "<h2>Win rate over levels</h2>" + WinRatePlot(r, o);
    h += "<h2>Where attempts were lost: passengers left</h2>" + LossBoxes(r);

    // Must list the same colours and names as the rows built below, since the key is drawn from
    // this list and not from the rows.
    const std::vector<Segment> offerKey = {{0, kCoins, "paid by coins"},
                                           {0, kVideo, "paid by video"},
                                           {0, kClosed, "closed"},
                                           {0, kLeft, "left open"}};
    std::vector<std::pair<std::string, std::vector<Segment>>> offerRows;
    long inferred = 0;
    for (const auto& [offer, f] : r.offers) {
        auto in = r.inferredOffers.find(offer);
        // Inferred openings are already part of the offer's own figures, so they are not added to
        // the bar. They mark the row with an asterisk and add to the number in the note under the
        // chart.
        const long guessed = in != r.inferredOffers.end() ? in->second.opened : 0;
        inferred += guessed;
        offerRows.push_back({OfferTitle(offer) + (guessed ? " *" : ""),
                             {{f.paidCoins, kCoins, "paid by coins"},
                              {f.paidVideo, kVideo, "paid by video"},
                              {f.closed, kClosed, "closed"},
                              {f.Left(), kLeft, "left open"}}});
    }
    h += "<h2>Offers: opened, and how each ended</h2>";
    h += offerRows.empty() ? std::string("<p>No offer was opened.</p>") : StackedBars(offerRows);
    h += Key(offerKey);
    if (inferred)
        h +=
            F("<p class=\"note\">* %ld of the openings are read from the analytics events "
              "alone: sessions from before the game kept its own offer records.</p>",
              inferred);

    const VideoFunnel t = r.VideoTotal();
    h += "<h2>Rewarded videos</h2>";
    if (r.videos.empty()) {
        h += "<p>No ad network records were read.</p>";
    } else {
        // Each count is a row of its own with one segment, so the bars share a scale and can be
        // compared by length instead of being added together.
        std::vector<std::pair<std::string, std::vector<Segment>>> v = {
            {"requested", {{t.requested, kClosed, "requested"}}},
            {"no fill", {{t.unfilled, kLeft, "no fill"}}},
            {"failed to show", {{t.showFailed, kLeft, "failed"}}},
            {"shown", {{t.shown, kVideo, "shown"}}},
            {"watched to reward", {{t.rewarded, kCoins, "rewarded"}}},
            {"closed early", {{t.closedEarly, kPlayers, "closed early"}}}};
        h += StackedBars(v);
        h += "<table><tr><th>offer</th><th>requested</th><th>no fill</th><th>shown</th>"
             "<th>failed</th><th>rewarded</th><th>closed early</th><th>revenue</th></tr>";
        // The title is escaped here because Td does not do it; the chart rows get the same title
        // plain, as StackedBars escapes it.
        for (const auto& [offer, f] : r.videos)
            h += "<tr>" + Td(HtmlEscape(OfferTitle(offer))) + Td(F("%ld", f.requested)) +
                 Td(F("%ld", f.unfilled)) + Td(F("%ld", f.shown)) + Td(F("%ld", f.showFailed)) +
                 Td(F("%ld", f.rewarded)) + Td(F("%ld", f.closedEarly)) +
                 Td(F("$%.4f", f.revenue)) + "</tr>";
        h += "</table>";
    }

    h += "<h2>Revenue per level</h2>" + RevenuePerLevel(r);
    std::vector<std::pair<std::string, std::vector<Segment>>> byOffer;
    long most = 0;
    // StackedBars takes whole counts, so dollars are turned into hundredths of a cent: $0.0123
    // becomes 123. The cast here drops the fraction, so the chart is left out when no offer
    // reaches one such unit.
    for (const auto& [offer, f] : r.videos) most = std::max(most, long(f.revenue * 1e4));
    for (const auto& [offer, f] : r.videos)
        byOffer.push_back({OfferTitle(offer),
                           {{long(std::lround(f.revenue * 1e4)), kVideo, "revenue, 1/100 cent"}}});
    if (most > 0) {
        h += "<h2>Revenue per offer (hundredths of a cent)</h2>" + StackedBars(byOffer);
    }

    // The 14 headings and the 14 cells of each row below are matched by position only, so a column
    // has to be added or moved in both.
    h += "<h2>Levels</h2><table><tr><th>level</th><th>starts</th><th>attempts</th><th>wins</th>"
         "<th>losses</th><th>win rate</th><th>designed</th><th>tries before 1st win</th>"
         "<th>median s</th><th>90% s</th><th>boosters</th><th>continues</th>"
         "<th>lost with (median)</th><th>revenue</th></tr>";
    for (const auto& [level, f] : r.levels) {
        auto d = o.designed.find(level);
        // A dash marks a figure with nothing to work from, so that it is not read as a real 0 and
        // nothing is divided by zero. Tries before the first win are averaged over the players who
        // won: 12 attempts and 8 winners give 1.50.
        h += "<tr>" + Td(F("%d", level)) + Td(F("%ld", f.starts)) + Td(F("%ld", f.attempts)) +
             Td(F("%ld", f.wins)) + Td(F("%ld", f.losses)) +
             Td(f.wins + f.losses ? F("%.0f%%", 100 * f.WinRate()) : "-") +
             Td(d != o.designed.end() ? F("%.0f%%", 100 * d->second) : "-") +
             Td(f.playersWon ? F("%.2f", double(f.attemptsBeforeFirstWin) / double(f.playersWon))
                             : "-") +
             Td(F("%.1f", f.attemptSeconds.Quantile(0.5))) +
             Td(F("%.1f", f.attemptSeconds.Quantile(0.9))) + Td(F("%ld", f.boosters)) +
             Td(F("%ld", f.continues)) +
             Td(f.passengersLost.count() ? F("%.0f", f.passengersLost.QuantileLow(0.5)) : "-") +
             Td(F("$%.4f", f.revenue)) + "</tr>";
    }
    h += "</table>";

    h += "<h2>Sessions</h2>";
    // The averages below divide by the number of sessions, so the whole table, dates included, is
    // replaced by a sentence when there are none.
    if (s.sessions) {
        h += "<table>";
        h += "<tr><td>sessions</td>" + Td(F("%ld", s.sessions)) + "</tr>";
        h += "<tr><td>median length</td>" + Td(F("%.0f s", s.seconds.Quantile(0.5))) + "</tr>";
        h += "<tr><td>90% shorter than</td>" + Td(F("%.0f s", s.seconds.Quantile(0.9))) + "</tr>";
        h += "<tr><td>levels a session</td>" +
             Td(F("%.2f", double(s.levelsPlayed) / double(s.sessions))) + "</tr>";
        h += "<tr><td>attempts a session</td>" +
             Td(F("%.2f", double(s.attempts) / double(s.sessions))) + "</tr>";
        // The number of players is checked separately, as having sessions does not by itself rule
        // out a count of 0 here.
        h += "<tr><td>days active, per player</td>" +
             Td(F("%.1f", double(s.playerDays) / double(s.players ? s.players : 1))) + "</tr>";
        h += "<tr><td>dates</td>" + Td(DayText(s.firstDay) + " to " + DayText(s.lastDay)) + "</tr>";
        h += "</table>";
    } else {
        h += "<p>No session was recorded.</p>";
    }
    h += "</body></html>\n";
    return h;
}

}  // namespace report
