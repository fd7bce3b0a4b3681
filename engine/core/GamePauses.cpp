/*
 * Keeps a list of held names and, after each Hold or Release, recomputes the clock's scale from
 * whether that list is empty.
 */
#include "engine/core/GamePauses.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

GamePauses::GamePauses(Time& time) : time_(time) {
    held_.reserve(8);  // more than ever overlap: holding allocates nothing in play
}

void GamePauses::Hold(std::string_view name) {
    if (!IsHeld(name)) held_.emplace_back(name);
    Apply();
}

void GamePauses::Release(std::string_view name) {
    auto it = std::find(held_.begin(), held_.end(), name);
    // One erase is enough: Hold never adds a name twice.
    if (it != held_.end()) held_.erase(it);
    Apply();
}

bool GamePauses::IsHeld(std::string_view name) const {
    return std::find(held_.begin(), held_.end(), name) != held_.end();
}

void GamePauses::Apply() {
    // With two names held, releasing one leaves 0; releasing the second gives 1, whatever the
    // scale was before.
    time_.timeScale = held_.empty() ? 1.f : 0.f;
}

GamePauses& Pauses() {
    return Engine::Current().pauses();
}

}  // namespace engine
