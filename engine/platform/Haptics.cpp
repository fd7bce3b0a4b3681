/*
 * Forwards a heavy pulse to the current engine's haptics backend.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Engine.h"

namespace engine::Haptics {

void Heavy() {
    Engine::Current().haptics().HeavyPulse();
}

}  // namespace engine::Haptics
