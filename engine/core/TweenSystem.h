#pragma once
// Tweens: animate a transform, a UI alpha or fill, or any float over time with
// an ease or an authored curve. Tweens live in a pooled array: starting one in
// steady state allocates nothing.
//
// A tween reads its start value when it starts (after its delay), runs on game
// time unless Unscaled(), and calls OnComplete once when its last loop ends.
// Kill(target) stops every tween of a target; it is safe from inside a
// completion callback. A tween started during Update (from a completion
// callback) first runs in the next Update, whatever slot it takes.
// Despawning an object kills the tweens of its subtree, so a tween never runs
// on a dead target.
//
// A routine can await a tween: `bool done = co_await Tweens::Move(...);`
// resumes it at the moment the tween completes (where OnComplete would run,
// after it; true), or in the next frame's routine pass when the tween is
// killed (false; the owner's deactivation stops the routine first). A tween
// that is no longer running gives false at once. Sequences end on false, as
// a callback chain ends when a tween in it is killed.
#include <cstdint>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Curve.h"
#include "engine/core/Ease.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {

class Transform;
class SceneObject;
class TweenSystem;

enum class LoopType : std::uint8_t { Restart, Yoyo };

struct TweenHandle {
    std::int32_t slot = -1;
    std::uint32_t generation = 0;
};

using FloatGetter = InplaceFunction<float()>;

/// Chainable settings of a started tween. Settings on a finished tween are ignored.
class TweenRef {
  public:
    TweenRef() = default;
    TweenRef(TweenSystem* s, TweenHandle h) : system_(s), handle_(h) {}

    TweenRef& SetEase(Ease e);
    /// An authored curve; the curve must outlive the tween.
    TweenRef& SetCurve(const Curve* c);
    TweenRef& Delay(float seconds);
    /// `count` cycles (-1: endless); Yoyo runs every other cycle backwards.
    TweenRef& Loops(int count, LoopType type = LoopType::Restart);
    TweenRef& Unscaled(bool unscaled = true);
    TweenRef& OnComplete(Callback fn);

    bool IsActive() const;
    void Kill(bool complete = false);
    TweenHandle handle() const { return handle_; }
    /// The routine to wake when the tween ends (one at a time; co_await sets it).
    void WakeOnEnd(RoutineScheduler* routines, RoutineHandle routine);

  private:
    TweenSystem* system_ = nullptr;
    TweenHandle handle_{};
};

class TweenSystem {
  public:
    TweenSystem();

    TweenRef Move(Transform* t, Vec3 to, float duration);
    /// Moves one world axis (0 = x, 1 = y, 2 = z).
    TweenRef MoveAxis(Transform* t, int axis, float to, float duration);
    TweenRef MoveX(Transform* t, float to, float duration) { return MoveAxis(t, 0, to, duration); }
    TweenRef LocalMove(Transform* t, Vec3 to, float duration);
    TweenRef Rotate(Transform* t, Quat to, float duration);
    TweenRef LocalRotate(Transform* t, Quat to, float duration);
    /// Turns to face `point` (world), measured when the tween starts.
    TweenRef LookAt(Transform* t, Vec3 point, float duration);
    TweenRef Scale(Transform* t, Vec3 to, float duration);
    /// Any float: `getter` gives the start value when the tween starts (null:
    /// `from`). `target` is the key for Kill; `owner` ties it to an object's life.
    TweenRef Value(float from, float to, float duration, FloatSetter setter, const void* target,
                   SceneObject* owner, FloatGetter getter = nullptr);

    /// Stops every tween of `target`; with `complete` each jumps to its end and
    /// calls OnComplete. Returns how many were stopped.
    int Kill(const void* target, bool complete = false);
    /// Stops every tween whose owner is `root` or one of its descendants.
    void KillTree(const SceneObject* root);
    void Pause(const void* target);
    void Play(const void* target);
    bool IsTweening(const void* target) const;

    void Update(float deltaTime, float unscaledDeltaTime);
    std::size_t ActiveCount() const { return active_; }

    // TweenRef access.
    struct Tween;
    Tween* Get(TweenHandle h);
    void KillOne(std::int32_t slot, bool complete);

    enum class Kind : std::uint8_t {
        Move,
        MoveAxis,
        LocalMove,
        Rotate,
        LocalRotate,
        LookAt,
        Scale,
        Value
    };
    struct Tween {
        Kind kind = Kind::Move;
        bool used = false, killed = false, paused = false, started = false, unscaled = false;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::OutQuad;
        std::uint32_t generation = 0;
        std::uint64_t bornInPass = 0;  // the Update pass it was started in; 0 = outside one
        int axis = 0;
        int loops = 1;
        Transform* transform = nullptr;
        const void* target = nullptr;
        SceneObject* owner = nullptr;
        const Curve* curve = nullptr;
        Vec3 from{0}, to{0};
        Quat qfrom{1, 0, 0, 0}, qto{1, 0, 0, 0};
        float ffrom = 0, fto = 0;
        float duration = 0, delay = 0, elapsed = 0;
        FloatSetter setter;
        FloatGetter getter;
        Callback onComplete;
        RoutineScheduler* waiterRoutines = nullptr;
        RoutineHandle waiter{};
    };

  private:
    std::int32_t Allocate(Kind kind, Transform* t, const void* target, SceneObject* owner,
                          float duration);
    TweenRef Ref(std::int32_t slot);
    void Begin(Tween& tw);
    void Apply(Tween& tw, float progress);
    void Finish(std::int32_t slot);
    void Release(std::int32_t slot);

    std::vector<Tween> tweens_;
    std::vector<std::int32_t> free_;
    std::vector<std::int32_t> deferredFree_;
    std::size_t active_ = 0;
    std::uint64_t pass_ = 0;  // counts Update passes, so a tween knows the pass it was born in
    bool updating_ = false;
};

/// What `co_await tween` waits with (see the top of this file).
struct TweenAwaiter {
    TweenRef tween;
    std::int32_t slot = -1;
    bool await_ready() const noexcept { return !tween.IsActive(); }
    void await_suspend(Routine::Handle h) noexcept;
    bool await_resume() const noexcept;
};
inline TweenAwaiter operator co_await(TweenRef tween) {
    return TweenAwaiter{tween};
}

/// The current engine's tweens.
namespace Tweens {
TweenRef Move(Transform* t, Vec3 to, float duration);
TweenRef MoveX(Transform* t, float to, float duration);
TweenRef MoveAxis(Transform* t, int axis, float to, float duration);
TweenRef LocalMove(Transform* t, Vec3 to, float duration);
TweenRef Rotate(Transform* t, Quat to, float duration);
TweenRef LocalRotate(Transform* t, Quat to, float duration);
TweenRef LookAt(Transform* t, Vec3 point, float duration);
TweenRef Scale(Transform* t, Vec3 to, float duration);
TweenRef Value(float from, float to, float duration, FloatSetter setter,
               const void* target = nullptr, SceneObject* owner = nullptr);
int Kill(const void* target, bool complete = false);
}  // namespace Tweens

}  // namespace engine
