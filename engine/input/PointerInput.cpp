/*
 * Queues pointer events and replays them once per frame, turning presses and releases into
 * component hooks. Pick decides what a point reaches, UI before world; OnPress stores that target,
 * and OnRelease picks again to tell a click from a release elsewhere. Send delivers each hook to
 * one UI component or to a whole object.
 */
#include "engine/input/PointerInput.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
constexpr float kPickDistance = 1000;
constexpr LayerMask kPickMask = Layers::All & ~Layers::Mask(Layers::UI);
}  // namespace

PointerInput::PointerInput() {
    queue_.reserve(32);
    processing_.reserve(32);
    uiHits_.reserve(32);
}

void PointerInput::Press(Vec2 screen) {
    queue_.push_back({Kind::Press, screen});
}
void PointerInput::Release(Vec2 screen) {
    queue_.push_back({Kind::Release, screen});
}
void PointerInput::Move(Vec2 screen) {
    queue_.push_back({Kind::Move, screen});
}

void PointerInput::ProcessEvents() {
    // The flags cover one batch: a press and release queued together leave both true, with
    // pressed_ false.
    down_ = false;
    up_ = false;
    // Events queued by the hooks below wait for the next frame.
    processing_.swap(queue_);
    for (const Event& e : processing_) {
        position_ = e.position;
        switch (e.kind) {
            case Kind::Press:
                OnPress(e.position);
                break;
            case Kind::Release:
                OnRelease(e.position);
                break;
            case Kind::Move:
                break;
        }
    }
    // The next swap hands this vector to queue_, so anything left in it would be replayed.
    processing_.clear();
}

bool PointerInput::IsPointerOverUI() {
    return Engine::Current().ui().RaycastAll(position_, uiHits_) > 0;
}

PointerInput::Target PointerInput::Pick(Vec2 screen) {
    Target t;
    Engine& engine = Engine::Current();
    if (engine.ui().RaycastAll(screen, uiHits_) > 0) {
        t.ui = true;
        // The walk starts at the front hit's own object; a handler that is not active and enabled
        // is passed over and the search goes on upwards.
        for (Transform* tr = uiHits_.front()->transform(); tr; tr = tr->parent()) {
            for (const auto& c : tr->gameObject()->components()) {
                if (c->HandlesPointer() && c->isActiveAndEnabled()) {
                    t.handler = c.get();
                    return t;
                }
            }
        }
        return t;
    }
    const Camera* cam = Camera::main();
    if (!cam || !cam->PixelRect().Contains(screen)) return t;
    const Ray ray = cam->ScreenPointToRay(screen);
    RaycastHit hit;
    if (engine.physics().Raycast(ray.origin, ray.direction, kPickDistance, kPickMask, &hit)) {
        t.object = hit.object;
        t.worldPoint = hit.point;
    }
    return t;
}

void PointerInput::Send(Component* ui, SceneObject* object, Hook hook, const PointerEvent& e) {
    if (ui) {
        if (ui->isActiveAndEnabled()) (ui->*hook)(e);
        return;
    }
    if (!object) return;
    // Index loop and a check per call: a hook may add components or deactivate the object.
    const auto& components = object->components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->isActiveAndEnabled()) (c->*hook)(e);
    }
}

void PointerInput::OnPress(Vec2 screen) {
    if (pressed_) return;
    // State and targets are set before Send, so a hook that queries the pointer sees the press in
    // place.
    pressed_ = true;
    down_ = true;
    const Target t = Pick(screen);
    uiTarget_ = t.handler;
    worldTarget_ = t.ui ? nullptr : t.object;
    pressPoint_ = t.worldPoint;
    Send(uiTarget_, worldTarget_, &Component::OnPointerDown, PointerEvent{screen, t.worldPoint});
}

void PointerInput::OnRelease(Vec2 screen) {
    if (!pressed_) return;
    pressed_ = false;
    up_ = true;
    // Local copies let the targets be cleared before the hooks run, so pressedUI() and
    // pressedObject() already give null inside them.
    Component* ui = uiTarget_;
    SceneObject* object = worldTarget_;
    uiTarget_ = nullptr;
    worldTarget_ = nullptr;
    if (!ui && !object) return;
    // Decide the click before OnPointerUp runs: the hook may move things.
    const Target t = Pick(screen);
    // A world press released over UI is no click: Pick then leaves object null, which cannot equal
    // the pressed object.
    const bool same = ui ? t.handler == ui : t.object == object;
    // A release off the pressed object reports the point where the press hit, as the new hit
    // belongs to something else; a UI target gets zero.
    const PointerEvent e{screen, object ? (same ? t.worldPoint : pressPoint_) : Vec3(0)};
    Send(ui, object, &Component::OnPointerUp, e);
    if (same) Send(ui, object, &Component::OnPointerClick, e);
}

}  // namespace engine
