/*
 * Prints a finished PlayReport as fixed-width text, one section after another: totals, levels,
 * losses, offers, videos, sessions and buttons. Rows go through Line, a printf that returns a
 * string, and their widths match the headings written above them by hand, so a column changed in
 * one must be changed in the other. A figure with nothing to measure shows as "-", and an empty
 * section says so instead of printing a bare heading. Nothing is computed from raw events here
 * beyond ratios, quantiles and dates.
 */
#include "app/report/ReportText.h"

#include <cstdarg>
#include <cstdio>

namespace report {

namespace {

// Declared apart from its body to carry the attribute, which lets the compiler check the arguments
// against the format.
std::string Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* fmt, ...) {
    // vsnprintf cuts a longer row to 511 characters; the newline is added afterwards, so even a
    // cut row ends its line.
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return std::string(buf) + "\n";
}

// Rounds to whole percents, so 1 of 3 gives "33%"; a `whole` of zero gives "-" instead of a
// division by zero.
std::string Percent(long part, long whole) {
    if (whole <= 0) return "-";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f%%", 100.0 * double(part) / double(whole));
    return buf;
}

}  // namespace

std::string DayText(std::int64_t day) {
    // Civil from days (Howard Hinnant's algorithm).
    const std::int64_t z = day + 719468;
    // Integer division rounds toward zero, so negative values are shifted first to round down: z =
    // -1 gives era -1 and day 146096 within it, not era 0 and day -1.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    // Traced for day 20458: z is 739926, era 5, doe 9441, yoe 25, doy 310 and mp 10, which gives
    // 2026-01-05.
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years here start in March, which puts the leap day last. Months 10 and 11 are therefore
    // January and February of the next calendar year, hence the 1 added to y below.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(y), m, d);
    return buf;
}

std::string ReportText(const PlayReport& r) {
    std::string out;
    const SessionFigures& s = r.sessions;
    out += Line("%ld events in %ld sessions of %ld player%s", r.events, s.sessions, s.players,
                s.players == 1 ? "" : "s");
    if (r.badLines)
        out += Line("%ld unreadable lines skipped (the first at %s)", r.badLines,
                    r.firstBadLine.c_str());
    if (r.unattributed)
        out += Line(
            "%ld wins or losses with no level start before them, counted under the "
            "number in their name",
            r.unattributed);

    out +=
        "\nlevel  starts  attempts  wins  losses  win%  tries before 1st win  median s  "
        "p90 s  boosters  continues  revenue\n";
    for (const auto& [level, f] : r.levels) {
        // The average is over players who have won the level: 6 attempts before the first win
        // among 4 such players print "1.50".
        char tries[32] = "-";
        if (f.playersWon)
            std::snprintf(tries, sizeof tries, "%.2f",
                          double(f.attemptsBeforeFirstWin) / double(f.playersWon));
        // The dashes stand unless there are samples, so an empty histogram is never asked for a
        // quantile.
        char median[16] = "-", p90[16] = "-";
        if (f.attemptSeconds.count()) {
            std::snprintf(median, sizeof median, "%.1f", f.attemptSeconds.Quantile(0.5));
            std::snprintf(p90, sizeof p90, "%.1f", f.attemptSeconds.Quantile(0.9));
        }
        // The win rate is over wins and losses, not attempts: 8 wins and 2 losses among 12
        // attempts print 80%.
        out +=
            Line("%5d  %6ld  %8ld  %4ld  %6ld  %4s  %20s  %8s  %5s  %8ld  %9ld  %7.4f", level,
                 f.starts, f.attempts, f.wins, f.losses, Percent(f.wins, f.wins + f.losses).c_str(),
                 tries, median, p90, f.boosters, f.continues, f.revenue);
    }
    if (r.levels.empty()) out += "  (no level played)\n";

    out +=
        "\nwhere attempts were lost: passengers still to board (the game's loss records)\n"
        "level   lost  median  quartiles  most   continued  median\n";
    bool anyLoss = false;
    for (const auto& [level, f] : r.levels) {
        const Histogram& lost = f.passengersLost;
        const Histogram& cont = f.passengersContinued;
        // Unlike the table above, this one leaves out levels with neither kind of record. A level
        // with just one kind keeps "-" in the other's columns.
        if (!lost.count() && !cont.count()) continue;
        anyLoss = true;
        char quartiles[32] = "-", median[16] = "-", most[16] = "-", contMedian[16] = "-";
        if (lost.count()) {
            std::snprintf(median, sizeof median, "%.0f", lost.QuantileLow(0.5));
            std::snprintf(quartiles, sizeof quartiles, "%.0f-%.0f", lost.QuantileLow(0.25),
                          lost.QuantileLow(0.75));
            std::snprintf(most, sizeof most, "%.0f", lost.QuantileLow(1));
        }
        if (cont.count())
            std::snprintf(contMedian, sizeof contMedian, "%.0f", cont.QuantileLow(0.5));
        out += Line("%5d  %5ld  %6s  %9s  %4s   %9ld  %6s", level, lost.count(), median, quartiles,
                    most, cont.count(), contMedian);
    }
    if (!anyLoss) out += "  (no loss records: none lost, or a game from before they were kept)\n";

    out += "\noffers              opened  by coins  by video  closed  left\n";
    long inferred = 0, free = 0;
    for (const auto& [offer, f] : r.offers) {
        // Looked up with find because an offer may have no inferred openings; it then counts 0 and
        // gets no star. The sum over all offers decides whether the footnote is printed.
        auto in = r.inferredOffers.find(offer);
        const long guessed = in != r.inferredOffers.end() ? in->second.opened : 0;
        inferred += guessed;
        free += f.free;
        // The title is a temporary string that lives until the whole statement ends, so its
        // c_str() stays valid during the call. The width pads short titles but does not cut long
        // ones.
        out += Line("  %-16s %7ld  %8ld  %8ld  %6ld  %4ld%s",
                    (OfferTitle(offer) + (guessed ? " *" : "")).c_str(), f.opened, f.paidCoins,
                    f.paidVideo, f.closed, f.Left(), f.free ? " (some granted free)" : "");
    }
    if (r.offers.empty()) out += "  (none)\n";
    if (inferred)
        out += Line(
            "  * %ld of the openings read from the events alone: sessions from before the game "
            "kept its own offer records",
            inferred);
    if (free) out += Line("  %ld offers granted free by the no-ads switch", free);
    auto it = r.offers.find("CONTINUE");
    if (it != r.offers.end())
        out += Line("  (the continue's coin button pressed %ld times, its video button %ld)",
                    it->second.coinTaps, it->second.videoTaps);

    out +=
        "\nrewarded videos     requested  no fill  shown  failed  rewarded  closed early  "
        "revenue\n";
    // Shared by the offers' rows and the total, so both keep the same columns.
    auto videoRow = [&out](const std::string& title, const VideoFunnel& v) {
        out +=
            Line("  %-16s %10ld  %7ld  %5ld  %6ld  %8ld  %12ld  %7.4f", title.c_str(), v.requested,
                 v.unfilled, v.shown, v.showFailed, v.rewarded, v.closedEarly, v.revenue);
    };
    for (const auto& [offer, v] : r.videos) videoRow(OfferTitle(offer), v);
    if (r.videos.empty())
        out += "  (no ad network records)\n";
    else
        videoRow("all", r.VideoTotal());
    out += Line("videos shown: %ld\nad impressions: %ld, %.4f USD reported", r.videosShown,
                r.impressions, r.revenue);
    if (r.attributionRecords)
        out +=
            Line("attribution: %ld records, %.4f USD", r.attributionRecords, r.attributedRevenue);

    out += "\nsessions\n";
    // Guards the divisions by the session count below, as well as the first and last day, which
    // are read only when there are sessions.
    if (s.sessions) {
        out += Line("  %ld sessions, median %.0f s, 90%% under %.0f s, %.0f s in all", s.sessions,
                    s.seconds.Quantile(0.5), s.seconds.Quantile(0.9), s.seconds.sum());
        out += Line("  %.2f levels and %.2f attempts a session",
                    double(s.levelsPlayed) / double(s.sessions),
                    double(s.attempts) / double(s.sessions));
        // Both end days count: from day 20454 to day 20458 is 5 days.
        const long span = long(s.lastDay - s.firstDay + 1);
        out += Line("  %ld days active over %ld player%s (%.1f each), from %s to %s (%ld days)",
                    s.playerDays, s.players, s.players == 1 ? "" : "s",
                    double(s.playerDays) / double(s.players ? s.players : 1),
                    DayText(s.firstDay).c_str(), DayText(s.lastDay).c_str(), span);
    } else {
        out += "  (none)\n";
    }

    out += "\nbuttons (taps)\n";
    for (const auto& [name, n] : r.buttons) out += Line("  %-22s %ld", name.c_str(), n);
    if (r.buttons.empty()) out += "  (none)\n";
    return out;
}

}  // namespace report
