/*
 * Forwards each free-function pulse to the current engine's haptics backend, looked up anew on
 * every call.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Engine.h"

namespace engine::Haptics {

void Heavy() {
    Engine::Current().haptics().HeavyPulse();
}

void Light() {
    Engine::Current().haptics().LightPulse();
}

void Success() {
    Engine::Current().haptics().SuccessPulse();
}

}  // namespace engine::Haptics
