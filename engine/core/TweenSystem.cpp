/*
 * Runs timed changes of transforms and float values from a pool of reusable slots. A factory
 * method allocates a slot and returns a TweenRef, whose setters adjust the tween before Update
 * advances it. Begin reads the start value once the delay is over, Apply writes each step, and
 * Finish or KillOne ends the tween and wakes a routine waiting on it. Slots ended during a pass
 * are returned only after it. Callbacks may grow tweens_, so a Tween reference must not be used
 * after one has run.
 */
#include "engine/core/TweenSystem.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

// Room set aside so that ordinary use rarely reallocates; the vectors can still grow past it.
TweenSystem::TweenSystem() {
    tweens_.reserve(1024);
    free_.reserve(1024);
    deferredFree_.reserve(256);
}

// Takes a free slot or appends one, and resets what an earlier tween may have left there. Start
// and end values are not reset: the factory methods and Begin write the ones the kind needs.
std::int32_t TweenSystem::Allocate(Kind kind, Transform* t, const void* target, SceneObject* owner,
                                   float duration) {
    std::int32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::int32_t>(tweens_.size());
        tweens_.emplace_back();
    }
    Tween& tw = tweens_[size_t(slot)];
    // Makes old handles to this slot stale: one holding generation 3 no longer matches once the
    // slot is reused as generation 4.
    std::uint32_t gen = tw.generation + 1;
    tw.setter.Reset();
    tw.getter.Reset();
    tw.onComplete.Reset();
    tw.kind = kind;
    tw.used = true;
    tw.killed = tw.paused = tw.started = tw.unscaled = false;
    tw.loopType = LoopType::Restart;
    tw.ease = Ease::OutQuad;
    tw.generation = gen;
    tw.axis = 0;
    tw.loops = 1;
    tw.transform = t;
    tw.target = target;
    tw.owner = owner;
    tw.curve = nullptr;
    // Negative durations become 0, which Update treats as finishing on the first step after the
    // delay.
    tw.duration = duration > 0 ? duration : 0;
    tw.delay = tw.elapsed = 0;
    tw.waiterRoutines = nullptr;
    tw.waiter = {};
    // Marks a tween made inside a pass, so that Update skips it until the next one even if its
    // slot lies ahead of the loop.
    tw.bornInPass = updating_ ? pass_ : 0;
    ++active_;
    return slot;
}

TweenRef TweenSystem::Ref(std::int32_t slot) {
    return TweenRef(this, {slot, tweens_[size_t(slot)].generation});
}

TweenRef TweenSystem::Move(Transform* t, Vec3 to, float d) {
    auto s = Allocate(Kind::Move, t, t, t->gameObject(), d);
    tweens_[size_t(s)].to = to;
    return Ref(s);
}

// `axis` indexes the vector directly, so it must be 0, 1 or 2 for x, y or z.
TweenRef TweenSystem::MoveAxis(Transform* t, int axis, float to, float d) {
    auto s = Allocate(Kind::MoveAxis, t, t, t->gameObject(), d);
    tweens_[size_t(s)].axis = axis;
    tweens_[size_t(s)].fto = to;
    return Ref(s);
}

TweenRef TweenSystem::LocalMove(Transform* t, Vec3 to, float d) {
    auto s = Allocate(Kind::LocalMove, t, t, t->gameObject(), d);
    tweens_[size_t(s)].to = to;
    return Ref(s);
}

TweenRef TweenSystem::Rotate(Transform* t, Quat to, float d) {
    auto s = Allocate(Kind::Rotate, t, t, t->gameObject(), d);
    tweens_[size_t(s)].qto = to;
    return Ref(s);
}

TweenRef TweenSystem::LocalRotate(Transform* t, Quat to, float d) {
    auto s = Allocate(Kind::LocalRotate, t, t, t->gameObject(), d);
    tweens_[size_t(s)].qto = to;
    return Ref(s);
}

TweenRef TweenSystem::LookAt(Transform* t, Vec3 point, float d) {
    auto s = Allocate(Kind::LookAt, t, t, t->gameObject(), d);
    tweens_[size_t(s)].to = point;
    return Ref(s);
}

TweenRef TweenSystem::Scale(Transform* t, Vec3 to, float d) {
    auto s = Allocate(Kind::Scale, t, t, t->gameObject(), d);
    tweens_[size_t(s)].to = to;
    return Ref(s);
}

// Has no transform to take a key from, so the caller supplies both: `target` is what Kill, Pause
// and Play match, `owner` is what KillTree matches. A getter, if given, replaces `from` when the
// tween begins.
TweenRef TweenSystem::Value(float from, float to, float d, FloatSetter setter, const void* target,
                            SceneObject* owner, FloatGetter getter) {
    auto s = Allocate(Kind::Value, nullptr, target, owner, d);
    Tween& tw = tweens_[size_t(s)];
    tw.ffrom = from;
    tw.fto = to;
    tw.setter = std::move(setter);
    tw.getter = std::move(getter);
    return Ref(s);
}

// The gate for every TweenRef call: a handle whose tween has ended, or whose slot now serves
// another tween, gives null.
TweenSystem::Tween* TweenSystem::Get(TweenHandle h) {
    if (h.slot < 0 || size_t(h.slot) >= tweens_.size()) return nullptr;
    Tween& tw = tweens_[size_t(h.slot)];
    return tw.used && !tw.killed && tw.generation == h.generation ? &tw : nullptr;
}

// Runs when the delay is over rather than at creation, so a tween queued behind another starts
// from where that one left the object.
void TweenSystem::Begin(Tween& tw) {
    tw.started = true;
    switch (tw.kind) {
        case Kind::Move:
            tw.from = tw.transform->position();
            break;
        case Kind::MoveAxis:
            tw.ffrom = tw.transform->position()[tw.axis];
            break;
        case Kind::LocalMove:
            tw.from = tw.transform->localPosition();
            break;
        case Kind::Rotate:
            tw.qfrom = tw.transform->rotation();
            break;
        case Kind::LocalRotate:
            tw.qfrom = tw.transform->localRotation();
            break;
        case Kind::LookAt:
            tw.qfrom = tw.transform->rotation();
            // The aim is fixed here: if the object moves during the turn, the end rotation is not
            // worked out again.
            tw.qto = LookRotation(tw.to - tw.transform->position());
            break;
        case Kind::Scale:
            tw.from = tw.transform->localScale();
            break;
        case Kind::Value:
            if (tw.getter) tw.ffrom = tw.getter();
            break;
    }
    // A quaternion and its negation are the same rotation, so flipping the sign of the end value
    // changes the path but not the final pose.
    if ((tw.kind == Kind::Rotate || tw.kind == Kind::LocalRotate || tw.kind == Kind::LookAt) &&
        glm::dot(tw.qfrom, tw.qto) < 0)
        tw.qto = -tw.qto;  // the short way round
}

// Maps progress p through the curve, if one is set, or else the ease, and writes the blended
// value.
void TweenSystem::Apply(Tween& tw, float p) {
    float e = tw.curve ? tw.curve->Evaluate(p) : Evaluate(tw.ease, p);
    switch (tw.kind) {
        case Kind::Move:
            tw.transform->SetPosition(glm::mix(tw.from, tw.to, e));
            break;
        case Kind::MoveAxis: {
            // The position is read afresh at each step and only one component replaced, so other
            // tweens or code can move the remaining axes meanwhile.
            Vec3 pos = tw.transform->position();
            pos[tw.axis] = Lerp(tw.ffrom, tw.fto, e);
            tw.transform->SetPosition(pos);
            break;
        }
        case Kind::LocalMove:
            tw.transform->SetLocalPosition(glm::mix(tw.from, tw.to, e));
            break;
        case Kind::Rotate:
        case Kind::LookAt:
            tw.transform->SetRotation(glm::slerp(tw.qfrom, tw.qto, e));
            break;
        case Kind::LocalRotate:
            tw.transform->SetLocalRotation(glm::slerp(tw.qfrom, tw.qto, e));
            break;
        case Kind::Scale:
            tw.transform->SetLocalScale(glm::mix(tw.from, tw.to, e));
            break;
        case Kind::Value:
            if (tw.setter) tw.setter(Lerp(tw.ffrom, tw.fto, e));
            break;
    }
}

void TweenSystem::Release(std::int32_t slot) {
    Tween& tw = tweens_[size_t(slot)];
    // A slot can be queued for release more than once in a pass; this keeps it from entering free_
    // twice and being handed to two tweens.
    if (!tw.used) return;
    tw.used = false;
    tw.killed = false;
    tw.setter.Reset();
    tw.getter.Reset();
    tw.onComplete.Reset();
    --active_;
    free_.push_back(slot);
}

// Ends a tween that has reached its end. The callback and waiter are moved to locals first,
// because the slot may be released, reused or relocated before they run.
void TweenSystem::Finish(std::int32_t slot) {
    Tween& tw = tweens_[size_t(slot)];
    tw.killed = true;  // a Kill from inside the callback finds nothing to do
    Callback done = std::move(tw.onComplete);
    RoutineScheduler* routines = tw.waiterRoutines;
    RoutineHandle waiter = tw.waiter;
    tw.waiterRoutines = nullptr;
    // During a pass the slot stays reserved, so a callback's new tween cannot take it while Update
    // is still working on it.
    if (updating_)
        deferredFree_.push_back(slot);
    else
        Release(slot);
    if (done) done();                                  // may start or kill tweens: tweens_ may grow
    if (routines) routines->Wake(waiter, true, true);  // so may the routine
}

// With `complete` the tween jumps to its final value and ends through Finish, callback included.
// Without it the object stays where it is and onComplete is not called from here.
void TweenSystem::KillOne(std::int32_t slot, bool complete) {
    Tween& tw = tweens_[size_t(slot)];
    if (!tw.used || tw.killed) return;
    if (complete) {
        // A tween still in its delay has no start value yet, and a LookAt has no end rotation
        // either; Begin supplies them.
        if (!tw.started) Begin(tw);
        // An even number of yoyo cycles ends where it began: 2 cycles go out and back and finish
        // at 0, 3 finish at 1. Endless tweens jump to 1.
        bool backwards = tw.loopType == LoopType::Yoyo && tw.loops > 0 && tw.loops % 2 == 0;
        Apply(tw, backwards ? 0.f : 1.f);
        Finish(slot);
        return;
    }
    tw.killed = true;
    RoutineScheduler* routines = tw.waiterRoutines;
    RoutineHandle waiter = tw.waiter;
    tw.waiterRoutines = nullptr;
    if (updating_)
        deferredFree_.push_back(slot);
    else
        Release(slot);
    // Not at once: a kill is often a despawn, which stops the routine next.
    if (routines) routines->Wake(waiter, false, false);
}

int TweenSystem::Kill(const void* target, bool complete) {
    // Value tweens may carry a null target, and a null key would match all of those.
    if (!target) return 0;
    int n = 0;
    // Walks by index and reads the size each time, since a completed tween's callback may add
    // tweens.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i].used && !tweens_[i].killed && tweens_[i].target == target) {
            KillOne(std::int32_t(i), complete);
            ++n;
        }
    }
    return n;
}

// Matches by owner, not target, so it also finds tweens keyed by a component or another pointer.
// Tweens without an owner are passed over, and no completion callbacks run.
void TweenSystem::KillTree(const SceneObject* root) {
    if (!root) return;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& tw = tweens_[i];
        if (!tw.used || tw.killed || !tw.owner) continue;
        if (tw.owner == root || tw.owner->transform().IsChildOf(&root->transform()))
            KillOne(std::int32_t(i), false);
    }
}

// A paused tween gains no elapsed time, so a delay still running is held as well.
void TweenSystem::Pause(const void* target) {
    for (auto& tw : tweens_)
        if (tw.used && tw.target == target) tw.paused = true;
}

void TweenSystem::Play(const void* target) {
    for (auto& tw : tweens_)
        if (tw.used && tw.target == target) tw.paused = false;
}

// Paused and delayed tweens count as tweening; only ended ones do not.
bool TweenSystem::IsTweening(const void* target) const {
    for (const auto& tw : tweens_)
        if (tw.used && !tw.killed && tw.target == target) return true;
    return false;
}

// Advances each running tween by scaled or unscaled frame time. The slot count is fixed at the
// start, so tweens appended by callbacks wait for the next pass.
void TweenSystem::Update(float dt, float udt) {
    updating_ = true;
    ++pass_;
    // A callback's tween may take a freed slot ahead of i: it waits for the next pass.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        {
            // The reference lives only in this inner block: Finish below runs callbacks that may
            // move the array.
            Tween& tw = tweens_[i];
            if (!tw.used || tw.killed || tw.paused || tw.bornInPass == pass_) continue;
            tw.elapsed += tw.unscaled ? udt : dt;
            if (tw.elapsed < tw.delay) continue;
            if (!tw.started) Begin(tw);
            // Time past the delay counts toward the motion: with a delay of 0.5 and 0.6 elapsed,
            // the tween is already 0.1 in.
            float local = tw.elapsed - tw.delay;
            bool finished;
            float p;
            // Avoids dividing by zero; such a tween finishes now, even if its loops are endless.
            if (tw.duration <= 0) {
                finished = true;
                p = 1;
            } else {
                // Whole part is the cycle, fraction the progress within it. With a duration of
                // 0.5, local time 0.6 gives 1.2: cycle 1 at 0.2, which a yoyo plays back as 0.8.
                float cycles = local / tw.duration;
                int cycle = int(std::floor(cycles));
                // Float sums of frame times fall just short of the end.
                finished = tw.loops >= 0 && cycles + 1e-5f >= float(tw.loops);
                if (finished) {
                    // At the end, cycles would name the cycle after the last one; stepping back
                    // keeps the yoyo direction right. Two cycles end in cycle 1, which is odd, so
                    // p becomes 0.
                    cycle = tw.loops - 1;
                    p = 1;
                } else {
                    p = cycles - float(cycle);
                }
                if (tw.loopType == LoopType::Yoyo && (cycle % 2) == 1) p = 1 - p;
            }
            Apply(tw, p);
            if (!finished) continue;
        }
        Finish(std::int32_t(i));
    }
    updating_ = false;
    // No callback can claim these slots before this point, as updating_ held them back for the
    // whole pass.
    for (std::int32_t s : deferredFree_) Release(s);
    deferredFree_.clear();
}

// Like the setters below, does nothing on a stale or empty ref. The curve is cleared because Apply
// would prefer it over the ease.
TweenRef& TweenRef::SetEase(Ease e) {
    if (auto* t = system_ ? system_->Get(handle_) : nullptr) {
        t->ease = e;
        t->curve = nullptr;
    }
    return *this;
}
// Only the pointer is kept, so the curve must outlive the tween. A null or empty curve falls back
// to the ease.
TweenRef& TweenRef::SetCurve(const Curve* c) {
    if (auto* t = system_ ? system_->Get(handle_) : nullptr)
        t->curve = (c && !c->empty()) ? c : nullptr;
    return *this;
}
// Progress is measured from elapsed minus delay, so changing this on a running tween shifts where
// it stands.
TweenRef& TweenRef::Delay(float s) {
    if (auto* t = system_ ? system_->Get(handle_) : nullptr) t->delay = s > 0 ? s : 0;
    return *this;
}
TweenRef& TweenRef::Loops(int count, LoopType type) {
    if (auto* t = system_ ? system_->Get(handle_) : nullptr) {
        // Any negative count becomes -1, endless; 0 is raised to 1, so a tween plays at least one
        // cycle.
        t->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        t->loopType = type;
    }
    return *this;
}
TweenRef& TweenRef::Unscaled(bool u) {
    if (auto* t = system_ ? system_->Get(handle_) : nullptr) t->unscaled = u;
    return *this;
}
TweenRef& TweenRef::OnComplete(Callback fn) {
    if (auto* t = system_ ? system_->Get(handle_) : nullptr) t->onComplete = std::move(fn);
    return *this;
}
bool TweenRef::IsActive() const {
    return system_ && system_->Get(handle_) != nullptr;
}
void TweenRef::Kill(bool complete) {
    // KillOne takes a bare slot, so the handle is checked first; otherwise a stale ref could end
    // the slot's next tween.
    if (system_ && system_->Get(handle_)) system_->KillOne(handle_.slot, complete);
}
// A tween has room for one waiter; a later call replaces the earlier one.
void TweenRef::WakeOnEnd(RoutineScheduler* routines, RoutineHandle routine) {
    if (auto* t = system_ ? system_->Get(handle_) : nullptr) {
        t->waiterRoutines = routines;
        t->waiter = routine;
    }
}

// Parks the awaiting routine and leaves its handle on the tween, which Finish or KillOne uses to
// wake it. The slot is kept for await_resume to look up the result.
void TweenAwaiter::await_suspend(Routine::Handle h) noexcept {
    slot = h.promise().slot;
    RoutineScheduler& routines = Engine::Current().routines();
    routines.SuspendUntilWoken(slot, false);
    tween.WakeOnEnd(&routines, routines.HandleOf(slot));
}
bool TweenAwaiter::await_resume() const noexcept {
    // A negative slot names no routine, so the result is false and the scheduler is not asked.
    return slot >= 0 && Engine::Current().routines().WakeResult(slot);
}

namespace Tweens {
// Looked up on every call, so these shorthands follow whichever engine is current and need one to
// exist.
static TweenSystem& S() {
    return Engine::Current().tweens();
}
TweenRef Move(Transform* t, Vec3 to, float d) {
    return S().Move(t, to, d);
}
TweenRef MoveX(Transform* t, float to, float d) {
    return S().MoveX(t, to, d);
}
TweenRef MoveAxis(Transform* t, int axis, float to, float d) {
    return S().MoveAxis(t, axis, to, d);
}
TweenRef LocalMove(Transform* t, Vec3 to, float d) {
    return S().LocalMove(t, to, d);
}
TweenRef Rotate(Transform* t, Quat to, float d) {
    return S().Rotate(t, to, d);
}
TweenRef LocalRotate(Transform* t, Quat to, float d) {
    return S().LocalRotate(t, to, d);
}
TweenRef LookAt(Transform* t, Vec3 p, float d) {
    return S().LookAt(t, p, d);
}
TweenRef Scale(Transform* t, Vec3 to, float d) {
    return S().Scale(t, to, d);
}
// Passes no getter, so the tween starts from the `from` given here, not from a value read after
// the delay.
TweenRef Value(float from, float to, float d, FloatSetter setter, const void* target,
               SceneObject* owner) {
    return S().Value(from, to, d, std::move(setter), target, owner);
}
int Kill(const void* target, bool complete) {
    return S().Kill(target, complete);
}
}  // namespace Tweens

}  // namespace engine
