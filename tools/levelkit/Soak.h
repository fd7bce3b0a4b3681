#pragma once
// carpark_levels soak: random legal games on every level of the assets folder,
// with random waits, occasional boosters, restarts and continues, checking
// the game's bookkeeping after every frame. A violation is printed with the
// script that reproduces it (replayed with --replay, which checks the same).
#include <cstdint>
#include <string>

namespace levelkit {

struct SoakSettings {
    std::uint32_t seed = 1;
    long taps = 20000;  // stop once this many taps are played
    /// --replay: play this script on --level with --seed instead of random games.
    std::string replay;
    int level = 0;
    std::uint32_t levelSeed = 1;
};

/// 0 when every level ended in a win or a loss with no violation; 1 on a
/// violation; 2 on bad input (assets that do not load).
int RunSoak(const std::string& assetsDir, const SoakSettings& settings);

}  // namespace levelkit
