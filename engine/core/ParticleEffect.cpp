/*
 * Switches an effect on or off; replaying moves the start time and raises playCount_.
 */
#include "engine/core/ParticleEffect.h"

#include "engine/core/Engine.h"

namespace engine {

void ParticleEffect::Play() {
    playing_ = true;
    startTime_ = Engine::Current().time().time;
    ++playCount_;
}

void ParticleEffect::Stop() {
    playing_ = false;
}

}  // namespace engine
