#pragma once
// carpark_levels soak: random legal games on every level of the assets folder,
// with random waits, occasional boosters, restarts and continues, checking
// the game's bookkeeping after every frame. A violation is printed with the
// script that reproduces it (replayed with --replay, which checks the same).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace levelkit {

/// What the random player of a profile soak did, counted by the soak itself
/// from its own presses and the game's state (never from the records), so a
/// report over the profile can be checked against it.
struct SoakTally {
    struct Level {
        long attempts = 0, wins = 0, losses = 0, restarts = 0;
        long boosters = 0;            // offers paid with coins or a video during the level
        std::vector<double> seconds;  // attempts that ended in a win or a loss
        // Passengers still to board when an attempt was lost, and when a jam was continued.
        std::vector<int> lostWith, continuedWith;
    };
    struct Offer {
        long opened = 0, coins = 0, video = 0, closed = 0;
    };
    struct Video {
        long requested = 0, unfilled = 0, shown = 0, rewarded = 0, closedEarly = 0;
    };
    std::map<int, Level> levels;          // by the number shown
    std::map<std::string, Offer> offers;  // by the offer's name in its events ("SORT")
    std::map<std::string, Video> videos;  // by the offer that asked
    long games = 0, sessions = 0;
    long sessionLevels = 0;  // distinct levels, summed over sessions
    std::vector<double> sessionSeconds;
    std::set<std::int64_t> days;  // UTC days with an event
};

struct SoakSettings {
    std::uint32_t seed = 1;
    long taps = 20000;  // stop once this many taps are played
    /// --replay: play this script on --level with --seed instead of random games.
    std::string replay;
    int level = 0;
    std::uint32_t levelSeed = 1;
    /// --profile DIR: one player's sessions on a saved profile in DIR (its analytics and ad
    /// records included), pressing the real popups' buttons, for a report to read.
    std::string profile;
    /// --games N: with a profile, stop after this many games (0: after `taps`).
    long games = 0;
    /// The profile's first session starts at this unix time (ms); later ones follow after
    /// made-up breaks of 20 minutes to 30 hours.
    std::int64_t profileEpochMs = 1767603600000;  // 2026-01-05 09:00 UTC
    /// Filled in profile mode when given.
    SoakTally* tally = nullptr;
};

/// 0 when every level ended in a win or a loss with no violation; 1 on a
/// violation; 2 on bad input (assets that do not load).
int RunSoak(const std::string& assetsDir, const SoakSettings& settings);

}  // namespace levelkit
