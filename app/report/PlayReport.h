#pragma once
// The figures of a report over one or many players' records: per level (by
// the number the player saw), per offer, per rewarded video and per session.
// Filled by ReportBuilder; read by the text and HTML writers.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace report {

/// Counts of values in fixed-width bins, for quantiles in memory that does not
/// grow with the number of values. Values past the last bin count in it.
class Histogram {
  public:
    Histogram(double binWidth, int bins);
    void Add(double value);
    long count() const { return count_; }
    double sum() const { return sum_; }
    /// The q-quantile (0..1) to within half a bin; 0 when empty.
    double Quantile(double q) const;
    /// The lower edge of the q-quantile's bin: with bins of 1, the exact whole value.
    double QuantileLow(double q) const;
    void Merge(const Histogram& other);

  private:
    double width_;
    std::vector<std::uint32_t> bins_;
    long count_ = 0;
    double sum_ = 0;
};

struct LevelFigures {
    long starts = 0;    // first builds under this number (START_LEVEL_)
    long attempts = 0;  // builds, replays included (PLAY_LEVEL_)
    long wins = 0, losses = 0;
    long abandoned = 0;  // attempts that ended in a restart or a closed game
    // Attempts before the first win, over the players who won the level.
    long playersWon = 0;
    long attemptsBeforeFirstWin = 0;
    long playersNotWon = 0;               // played it and never won it
    Histogram attemptSeconds{0.5, 3600};  // attempts that ended in a win or a loss
    long boosters = 0;   // offers bought with coins or a video (boosters, extra slots)
    long continues = 0;  // continue offers taken
    // Where attempts were lost, from the game's own loss records (play.jsonl):
    // passengers still to board at each lost attempt, and at each jam the
    // player then continued (not a lost attempt).
    Histogram passengersLost{1, 1024};
    Histogram passengersContinued{1, 1024};
    double revenue = 0;  // US dollars of the impressions while this level was played

    double WinRate() const { return wins + losses ? double(wins) / double(wins + losses) : 0; }
};

/// One offer from opened to its end. The game's own offer records give every
/// step; for sessions from before them the steps are read from the events
/// (the continue and the win multiplier have no opening event: they count as
/// opened at a button press or the win, and their ends from what follows).
struct OfferFunnel {
    long opened = 0;
    long paidCoins = 0, paidVideo = 0, closed = 0;
    long free = 0;       // granted without a video by the no-ads switch (recorded only)
    long coinTaps = 0;   // the continue's coin button, whether or not the coins sufficed
    long videoTaps = 0;  // video buttons pressed (the continue and the win ask at the press)
    /// Opened and not ended by a payment or a close: still open when the session ended.
    long Left() const {
        const long n = opened - paidCoins - paidVideo - free - closed;
        return n > 0 ? n : 0;
    }
};

/// Rewarded videos as the ad network saw them (its own records).
struct VideoFunnel {
    long requested = 0;  // the game asked for a video: shown, failed or without fill
    long unfilled = 0;   // nothing was ready
    long shown = 0;
    long showFailed = 0;
    long rewarded = 0;  // watched to the reward
    long closedEarly = 0;
    double revenue = 0;  // impressions, US dollars
};

struct SessionFigures {
    long sessions = 0;
    Histogram seconds{1, 21600};  // session length, first to last event
    long levelsPlayed = 0;        // distinct levels summed over sessions
    long attempts = 0;
    long players = 0;
    long playerDays = 0;  // distinct UTC days with an event, summed over players
    std::int64_t firstDay = -1, lastDay = -1;  // days since 1970-01-01 (UTC)
};

struct PlayReport {
    long lines = 0;      // lines read, blank ones aside
    long events = 0;     // analytics events
    long adRecords = 0;  // the ad network's own records
    long attributionRecords = 0;
    long playRecords = 0;                       // the game's own records (loss and offer)
    long badLines = 0;                          // unreadable, skipped
    std::string firstBadLine;                   // FILE:LINE of the first
    long unattributed = 0;                      // a win or loss with no level start before it
    std::map<int, LevelFigures> levels;         // by the number shown
    std::map<std::string, OfferFunnel> offers;  // by the offer's name in its events ("SORT")
    /// The part of `offers` read from the analytics events alone: sessions from
    /// before the player's game kept its own offer records (older profiles).
    std::map<std::string, OfferFunnel> inferredOffers;
    std::map<std::string, VideoFunnel> videos;  // by the offer that asked ("" = none said)
    std::map<std::string, long> buttons;        // every button event, by its name less "BUTTON_"
    long videosShown = 0;                       // SHOW_REWARDED events
    long impressions = 0;                       // ad_impression events
    double revenue = 0;                         // their values, US dollars
    double attributedRevenue = 0;               // the attribution records' revenue
    SessionFigures sessions;

    VideoFunnel VideoTotal() const;
};

/// A readable name for an offer's event name ("VIPSLOT" -> "VIP slot").
std::string OfferTitle(const std::string& offer);

}  // namespace report
