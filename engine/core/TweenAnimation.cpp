/*
 * Plays one authored property change through the tween system, with this component as the tween's
 * target key. Enabling leads to Restart, which replaces any earlier tween; the tween then feeds
 * values to Apply until it ends or OnDisable kills it.
 */
#include "engine/core/TweenAnimation.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

void TweenAnimation::Apply(float value) {
    switch (property) {
        case Property::LocalTurnZ:
            // Sets the whole local rotation, so any turn about x or y is lost.
            transform()->SetLocalRotation(Euler(0, 0, value));
            break;
        case Property::LocalScale:
            transform()->SetLocalScale(Vec3(value));
            break;
        case Property::LocalMove:
            transform()->SetLocalPosition(base_ + direction * value);
            break;
    }
}

void TweenAnimation::Restart() {
    TweenSystem& tweens = Engine::Current().tweens();
    tweens.Kill(this);
    paused_ = false;
    // Taken only once, so restarts do not add up: with a base height of 10 and a move of 5 up,
    // each run ends at 15.
    if (!hasBase_) {
        hasBase_ = true;
        base_ = transform()->localPosition();
    }
    // The tween writes nothing until its delay has passed, so the start value is set here.
    Apply(from);
    tweens
        .Value(
            from, to, duration, [this](float v) { Apply(v); }, this, gameObject())
        .SetEase(ease)
        .Delay(delay)
        .Loops(loops, loopType)
        .Unscaled(unscaled);
}

void TweenAnimation::OnDisable() {
    if (Engine::HasCurrent()) Engine::Current().tweens().Kill(this);
    // The kill dropped any paused tween with its state, so the flag must not outlast it.
    paused_ = false;
}

void TweenAnimation::Pause() {
    Engine::Current().tweens().Pause(this);
    paused_ = true;
}

void TweenAnimation::Play() {
    Engine::Current().tweens().Play(this);
    paused_ = false;
}

bool TweenAnimation::isPlaying() const {
    return Engine::Current().tweens().IsTweening(this);
}

}  // namespace engine
