/*
 * Ties a component to its scene object and to the current engine's routine scheduler. Enabling or
 * disabling calls the matching hook at once, and enabledCalled_ keeps those hooks in pairs.
 * Routines are started with the component as owner, which is how StopAllRoutines finds them.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform* Component::transform() const {
    return &object_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before Awake, or on an inactive object, only the flag changes.
    if (!object_ || !object_->activeInHierarchy() || !awoken_) return;
    if (e && !enabledCalled_) {
        // Set before the hook, so a SetEnabled call made inside OnEnable sees the new state.
        enabledCalled_ = true;
        OnEnable();
        object_->scene().QueueStart(this);
    } else if (!e && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().routines().Start(this, std::move(routine));
}

RoutineHandle Component::StartSequence(Routine routine) {
    return Engine::Current().routines().Start(this, std::move(routine),
                                              RoutineScheduler::Table::Sequence);
}

void Component::StopAllRoutines() {
    Engine::Current().routines().StopAll(this);
}

void Component::StopRoutine(RoutineHandle h) {
    Engine::Current().routines().Stop(h);
}

namespace {
// Takes fn by value so that it lives in the coroutine frame during the wait.
Routine InvokeAfter(float seconds, Callback fn) {
    co_await Wait(seconds);
    fn();
}
}  // namespace

RoutineHandle Component::Invoke(float seconds, Callback fn) {
    return StartRoutine(InvokeAfter(seconds, std::move(fn)));
}

}  // namespace engine
