#pragma once
// The preference store's keys, the one place they are spelt, and the values a
// first run starts from. Everything here outlives a run.
#include <string>
#include <string_view>

namespace PrefKeys {
inline constexpr std::string_view coin = "coin";              // int, the coin balance
inline constexpr std::string_view level = "level";            // int, the level text to play, from 1
inline constexpr std::string_view levelIndex = "levelIndex";  // int, the level number shown, from 1
inline constexpr std::string_view sound = "sound";            // int, 1 = sound effects and music on
inline constexpr std::string_view haptic = "haptic";          // int, 1 = haptic pulses on
inline constexpr std::string_view rateGame = "rateGame";      // int, 1 = the player has rated
inline constexpr std::string_view symbols = "symbols";        // int, 1 = colour symbols shown
/// Set to 1 the first time a level number is started; suffixed with the level
/// text (`StartLevel(3)` is "START_LEVEL_003").
inline constexpr std::string_view startLevelPrefix = "START_LEVEL_";

/// "START_LEVEL_" followed by `levelText` (GameManager::ConvertLevelText).
std::string StartLevel(const std::string& levelText);

/// On a store that has never been written (no "coin" key): coin 0, level 1,
/// levelIndex 1, sound 1, haptic 1. Anything already stored is left alone.
void WriteFirstRunDefaults();
}  // namespace PrefKeys
