/*
 * Holds the event names as shared constants, so callers and reports use one spelling. Button
 * events read BUTTON_, then the offer or popup, then the step, as in BUTTON_SORT_COIN. The
 * constants are inline, so the header can be included in many sources without duplicate
 * definitions. They are plain pointers: compare them as text, because == would compare addresses.
 */
#pragma once
// The analytics event names, each constant named exactly as its text. Level
// events are a prefix followed by GameManager::ConvertLevelText of the level.
// "SHOW_REWARDED" and "ad_impression" are written out by the ad service.
namespace StringData {

// These are prefixes, not whole names: the closing underscore joins the level text directly. One
// side of the + must be a std::string, as two char pointers cannot be added.
inline constexpr const char* START_LEVEL_ = "START_LEVEL_";
inline constexpr const char* PLAY_LEVEL_ = "PLAY_LEVEL_";
inline constexpr const char* WIN_LEVEL_ = "WIN_LEVEL_";
inline constexpr const char* LOSE_LEVEL_ = "LOSE_LEVEL_";

// The full set of steps for an offer: opened, closed, paid with coins, or taken through a video.
// The other groups leave out the steps they have no event for.
inline constexpr const char* BUTTON_SORT_OPEN = "BUTTON_SORT_OPEN";
inline constexpr const char* BUTTON_SORT_CLOSE = "BUTTON_SORT_CLOSE";
inline constexpr const char* BUTTON_SORT_COIN = "BUTTON_SORT_COIN";
inline constexpr const char* BUTTON_SORT_ADS = "BUTTON_SORT_ADS";

inline constexpr const char* BUTTON_SHUFFLE_OPEN = "BUTTON_SHUFFLE_OPEN";
inline constexpr const char* BUTTON_SHUFFLE_CLOSE = "BUTTON_SHUFFLE_CLOSE";
inline constexpr const char* BUTTON_SHUFFLE_COIN = "BUTTON_SHUFFLE_COIN";
inline constexpr const char* BUTTON_SHUFFLE_ADS = "BUTTON_SHUFFLE_ADS";

inline constexpr const char* BUTTON_VIPSLOT_OPEN = "BUTTON_VIPSLOT_OPEN";
inline constexpr const char* BUTTON_VIPSLOT_CLOSE = "BUTTON_VIPSLOT_CLOSE";
inline constexpr const char* BUTTON_VIPSLOT_COIN = "BUTTON_VIPSLOT_COIN";
inline constexpr const char* BUTTON_VIPSLOT_ADS = "BUTTON_VIPSLOT_ADS";
inline constexpr const char* BUTTON_HINT_OPEN = "BUTTON_HINT_OPEN";
inline constexpr const char* BUTTON_HINT_CLOSE = "BUTTON_HINT_CLOSE";
inline constexpr const char* BUTTON_HINT_COIN = "BUTTON_HINT_COIN";
inline constexpr const char* BUTTON_HINT_ADS = "BUTTON_HINT_ADS";

// No COIN event here: this offer has names only for opening, closing and the video.
inline constexpr const char* BUTTON_PARKING_OPEN = "BUTTON_PARKING_OPEN";
inline constexpr const char* BUTTON_PARKING_CLOSE = "BUTTON_PARKING_CLOSE";
inline constexpr const char* BUTTON_PARKING_ADS = "BUTTON_PARKING_ADS";

// No OPEN event here, so a count of shown continue offers cannot come from this group.
inline constexpr const char* BUTTON_CONTINUE_CLOSE = "BUTTON_CONTINUE_CLOSE";
inline constexpr const char* BUTTON_CONTINUE_COIN = "BUTTON_CONTINUE_COIN";
inline constexpr const char* BUTTON_CONTINUE_ADS = "BUTTON_CONTINUE_ADS";

inline constexpr const char* BUTTON_LOSE_REPLAY = "BUTTON_LOSE_REPLAY";

inline constexpr const char* BUTTON_REPLAY_OPEN = "BUTTON_REPLAY_OPEN";
inline constexpr const char* BUTTON_REPLAY_CLOSE = "BUTTON_REPLAY_CLOSE";
inline constexpr const char* BUTTON_REPLAY_REPLAY = "BUTTON_REPLAY_REPLAY";

inline constexpr const char* BUTTON_SETTING_OPEN = "BUTTON_SETTING_OPEN";
inline constexpr const char* BUTTON_SETTING_CLOSE = "BUTTON_SETTING_CLOSE";

inline constexpr const char* BUTTON_WIN_NOTHANK = "BUTTON_WIN_NOTHANK";
inline constexpr const char* BUTTON_WIN_ADS = "BUTTON_WIN_ADS";

}  // namespace StringData
