#pragma once
// The pointer: mouse and touch are one pointer. The app (or the headless
// driver) queues presses, releases and moves in screen pixels (top-left
// origin, y down); the engine applies them at the start of the next frame,
// before any Update, so the frame flags below hold for that whole frame.
//
// A press goes to the UI first: the topmost raycast-target graphic under the
// point, whose event bubbles from its object up the parents to the first
// component that HandlesPointer(). A UI hit with no handler still swallows the
// press. Only when no graphic is hit does a ray from Camera::main() through
// the point (every layer but UI, up to 1000 units) pick the nearest collider;
// every component of its object gets the event. Points in the camera's bars
// pick nothing in the world.
//
// A tap near a small target: when the ray reaches nothing that handles
// pointers (no collider, or only scenery), the press goes to the nearest
// pointer-handling collider on `nearMiss.mask` whose screen outline lies
// within its reach (TapTarget); the release is judged the same way.
//
// The release sends OnPointerUp to what the press reached, then
// OnPointerClick if the release point reaches the same target. A second
// press while held and a release while not held are ignored (they still move
// the pointer). Components that are no longer active and enabled get nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Rect.h"

namespace engine {

class BoxCollider;
class Component;
class Graphic;
class SceneObject;
struct PointerEvent;

class PointerInput {
  public:
    PointerInput();

    /// Set by the game; sizes in canvas units (reference pixels), so they
    /// are the same share of any screen. A zero mask turns near misses off.
    struct NearMiss {
        LayerMask mask = 0;
        float minSize = 0;  // every target is at least this wide and tall
        float slack = 0;    // and reaches this far past the outline
    };
    NearMiss nearMiss;

    /// A collider's tap target on the screen, in pixels: the bounding box of
    /// its projected box grown by its reach (see NearMiss). Empty when the
    /// camera does not see it.
    static Rect TapTarget(const BoxCollider& collider, const NearMiss& rule);

    // Queued; applied by ProcessEvents.
    void Press(Vec2 screen);
    void Release(Vec2 screen);
    void Move(Vec2 screen);

    /// Applies the queued events and dispatches them. The engine calls it once
    /// at the start of every frame.
    void ProcessEvents();

    /// A press happened this frame.
    bool GetButtonDown() const { return down_; }
    /// A release happened this frame.
    bool GetButtonUp() const { return up_; }
    /// Held down at the end of this frame's events.
    bool IsPressed() const { return pressed_; }
    Vec2 position() const { return position_; }

    /// The UI has a raycast-target graphic under the current pointer position.
    bool IsPointerOverUI();

    /// The UI component or world object the current press went to (null if none).
    Component* pressedUI() const { return uiTarget_; }
    SceneObject* pressedObject() const { return worldTarget_; }

    /// What a press at this screen point would reach in the world now: the
    /// object (a collider's or a near miss's), or null when the UI takes the
    /// press or nothing is there. Changes nothing; tools time taps with it.
    SceneObject* WorldObjectAt(Vec2 screen) {
        const Target t = Pick(screen);
        return t.ui ? nullptr : t.object;
    }

  private:
    enum class Kind : std::uint8_t { Press, Release, Move };
    struct Event {
        Kind kind;
        Vec2 position;
    };
    // What a point reaches: a UI handler, or a world object, or (ui == true
    // with a null handler) UI that swallows it.
    struct Target {
        bool ui = false;
        Component* handler = nullptr;
        SceneObject* object = nullptr;
        Vec3 worldPoint{0};
    };

    Target Pick(Vec2 screen);
    bool PickNearMiss(Vec2 screen, Target& t) const;
    void OnPress(Vec2 screen);
    void OnRelease(Vec2 screen);
    using Hook = void (Component::*)(const PointerEvent&);
    static void Send(Component* ui, SceneObject* object, Hook hook, const PointerEvent& e);

    std::vector<Event> queue_;
    std::vector<Event> processing_;
    std::vector<Graphic*> uiHits_;
    Component* uiTarget_ = nullptr;
    SceneObject* worldTarget_ = nullptr;
    Vec3 pressPoint_{0};
    Vec2 position_{0};
    bool down_ = false;
    bool up_ = false;
    bool pressed_ = false;
};

}  // namespace engine
