/*
 * Forms the per-level start keys and fills a new preference store.
 */
#include "game/PrefKeys.h"

#include "engine/platform/Prefs.h"

namespace PrefKeys {

std::string StartLevel(const std::string& levelText) {
    return std::string(startLevelPrefix) + levelText;
}

void WriteFirstRunDefaults() {
    using engine::Prefs::SetInt;
    // The coin key alone decides: with it present, even a missing level key is not filled in.
    if (engine::Prefs::HasKey(coin)) return;
    SetInt(coin, 0);
    SetInt(level, 1);
    SetInt(levelIndex, 1);
    SetInt(sound, 1);
    SetInt(haptic, 1);
}

}  // namespace PrefKeys
