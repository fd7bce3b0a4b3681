#pragma once
// Behaviour attached to a scene object. Lifecycle, in order:
//   Awake      once, when the component is created on an active object (or on
//              the object's first activation); singletons publish here.
//   OnEnable   each time the object becomes active in the hierarchy.
//   Start      once, at the start of the first frame after Awake, so every
//              Awake of a scene built in one go has run before any Start.
//   Update     every frame, then routines, tweens and FixedUpdate (0.02 s steps).
//   OnDisable  each time the object stops being active; its routines stop.
//   OnDestroy  once, when the scene is torn down; singletons clear here.
#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;

struct PointerEvent {
    Vec2 screenPosition{0};
    Vec3 worldPoint{0};  // hit point for collider events, zero for UI
};

class Component {
  public:
    /// What the renderer draws of a component, so its walk of the scene need not
    /// ask each component's type.
    enum class DrawKind : std::uint8_t { None, Mesh, Label, Particles };

    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject* gameObject() const { return object_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    /// True for components that consume pointer events (buttons, tap targets);
    /// UI events bubble up the parents to the first such component.
    virtual bool HandlesPointer() const { return false; }

    DrawKind drawKind() const { return drawKind_; }

    /// Starts a routine owned by this component. It runs at once up to its
    /// first co_await. Starting a routine from inside another is safe. On an
    /// object that is not active in the hierarchy nothing starts (a warning
    /// line, an invalid handle); that holds for Invoke too.
    RoutineHandle StartRoutine(Routine routine);
    /// Starts a routine that plays a chain of tweens (`co_await` on each), on
    /// the same terms as StartRoutine. Sequences keep their own table: however
    /// many run, the timed routines resume in the order they would without them.
    RoutineHandle StartSequence(Routine routine);
    /// Stops every routine and delayed call of this component. Safe from inside
    /// one of them: the calling routine is ended at its next co_await.
    void StopAllRoutines();
    void StopRoutine(RoutineHandle h);
    /// Calls fn after `seconds` of game time (a routine: StopAllRoutines cancels it).
    RoutineHandle Invoke(float seconds, Callback fn);

  protected:
    explicit Component(DrawKind kind) : drawKind_(kind) {}

  private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    DrawKind drawKind_ = DrawKind::None;
    std::uint32_t startQueued_ = 0;
};

}  // namespace engine
