/*
 * Turns queued pointer events into hook calls on UI components or world objects. ProcessEvents
 * drains the queue in order, and each press or release goes through Pick, which tries the UI, then
 * a camera ray, then PickNearMiss. A press stores what it reached, and the matching release picks
 * again and compares the two to decide on a click. Near misses are judged on the screen:
 * ProjectBox gives a collider's corners, HullDistance the gap to their outline and Reach the gap
 * allowed.
 */
#include "engine/input/PointerInput.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
constexpr float kPickDistance = 1000;
constexpr LayerMask kPickMask = Layers::All & ~Layers::Mask(Layers::UI);

// A disabled or inactive handler does not count, so its object is treated like scenery and a near
// miss may win over it.
bool HandlesPointer(const SceneObject* o) {
    for (const auto& c : o->components())
        if (c->HandlesPointer() && c->isActiveAndEnabled()) return true;
    return false;
}

// A box's corners on the screen; false when any lies behind the camera.
bool ProjectBox(const Camera& cam, const BoxCollider& box, Vec2 (&out)[8]) {
    const Mat4 m = box.transform()->localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sign on each axis: i = 5 (binary 101) gives +x, -y, +z.
        const Vec3 corner = box.center + box.size * Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f,
                                                         i & 4 ? 0.5f : -0.5f);
        const Vec3 s = cam.WorldToScreenPoint(Vec3(m * Vec4(corner, 1)));
        // Screen x and y mean nothing at or behind the camera, so one such corner rejects the
        // whole box.
        if (s.z <= 0) return false;
        out[i] = Vec2(s);
    }
    return true;
}

// Distance from p to the convex hull of the eight points (0 inside).
float HullDistance(const Vec2 (&pts)[8], Vec2 p) {
    Vec2 sorted[8];
    for (int i = 0; i < 8; ++i) sorted[i] = pts[i];
    std::sort(std::begin(sorted), std::end(sorted),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when o, a, b turn from +x towards +y: (0,0), (1,0), (1,1) gives 1. Zero means
    // collinear, and those points are dropped from the hull.
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    Vec2 hull[16];
    int k = 0;
    for (int i = 0; i < 8; ++i) {  // monotone chain
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0) --k;
        hull[k++] = sorted[i];
    }
    // The way back along the other side; t keeps it from popping points of the finished first
    // chain.
    for (int i = 6, t = k + 1; i >= 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0) --k;
        hull[k++] = sorted[i];
    }
    // The chain ends by repeating its first point, so hull[i + 1] is valid on the last edge too.
    const int n = k - 1;
    if (n < 3) return glm::length(p - sorted[0]);
    bool inside = true;
    float best = 1e30f;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = hull[i], b = hull[i + 1];
        if (cross(a, b, p) < 0) inside = false;
        const Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // Clamping keeps the nearest point on the edge: for a = (0,0), b = (10,0), p = (13,4), u
        // goes from 1.3 to 1 and the distance is 5.
        const float u = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(p - (a + ab * u)));
    }
    return inside ? 0 : best;
}

// How far past its outline a box's target reaches, in screen pixels.
float Reach(const Vec2 (&pts)[8], const PointerInput::NearMiss& rule, float unit) {
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& q : pts) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const float narrow = std::min(hi.x - lo.x, hi.y - lo.y);
    // Half the shortfall goes on each side. With unit 2, minSize 40, slack 5 and a narrow side of
    // 60 pixels, the reach is 10 + (80 - 60) / 2 = 20.
    return rule.slack * unit + std::max(0.0f, (rule.minSize * unit - narrow) * 0.5f);
}
}  // namespace

Rect PointerInput::TapTarget(const BoxCollider& collider, const NearMiss& rule) {
    const Camera* cam = Camera::main();
    Vec2 pts[8];
    if (!cam || !ProjectBox(*cam, collider, pts)) return {};
    const float r = Reach(pts, rule, Engine::Current().ui().scale());
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& q : pts) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    return {lo.x - r, lo.y - r, hi.x - lo.x + 2 * r, hi.y - lo.y + 2 * r};
}

bool PointerInput::PickNearMiss(Vec2 screen, Target& t) const {
    if (nearMiss.mask == 0) return false;
    Engine& engine = Engine::Current();
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const float unit = engine.ui().scale();
    float best = 1e30f;
    for (BoxCollider* c : engine.physics().colliders()) {
        SceneObject* o = c->gameObject();
        if (!c->enabled() || (nearMiss.mask & Layers::Mask(o->layer())) == 0 || !HandlesPointer(o))
            continue;
        Vec2 pts[8];
        if (!ProjectBox(*cam, *c, pts)) continue;
        const float d = HullDistance(pts, screen);
        // Only a strictly smaller distance replaces the best, so among outlines that all contain
        // the point (distance 0) the first collider in the list wins. Depth plays no part.
        if (d > Reach(pts, nearMiss, unit) || d >= best) continue;
        best = d;
        t.object = o;
        // No ray met this collider, so its centre stands in for the hit point.
        t.worldPoint = c->worldCenter();
    }
    return t.object != nullptr;
}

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
    // Cleared once per call, not per event: a press and release queued together leave both flags
    // set and pressed_ false.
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
    // Leaves an empty buffer for the next swap; otherwise these events would be applied again.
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
    // Near misses come after this test, so a point in the bars cannot reach one either.
    if (!cam || !cam->PixelRect().Contains(screen)) return t;
    const Ray ray = cam->ScreenPointToRay(screen);
    RaycastHit hit;
    if (engine.physics().Raycast(ray.origin, ray.direction, kPickDistance, kPickMask, &hit)) {
        t.object = hit.object;
        t.worldPoint = hit.point;
        if (HandlesPointer(hit.object)) return t;
    }
    // A fresh Target, because PickNearMiss reports success by a non-null object and t may already
    // hold scenery.
    Target near;
    if (PickNearMiss(screen, near)) return near;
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
    pressed_ = true;
    down_ = true;
    const Target t = Pick(screen);
    // Stored before the hooks run, so they can already read the pressed target.
    uiTarget_ = t.handler;
    worldTarget_ = t.ui ? nullptr : t.object;
    pressPoint_ = t.worldPoint;
    Send(uiTarget_, worldTarget_, &Component::OnPointerDown, PointerEvent{screen, t.worldPoint});
}

void PointerInput::OnRelease(Vec2 screen) {
    if (!pressed_) return;
    pressed_ = false;
    up_ = true;
    Component* ui = uiTarget_;
    SceneObject* object = worldTarget_;
    uiTarget_ = nullptr;
    worldTarget_ = nullptr;
    // The press reached nothing or was swallowed by the UI; up_ is still set.
    if (!ui && !object) return;
    // Decide the click before OnPointerUp runs: the hook may move things.
    const Target t = Pick(screen);
    const bool same = ui ? t.handler == ui : t.object == object;
    // A release away from the pressed object reports the point where the press landed; UI targets
    // get zero.
    const PointerEvent e{screen, object ? (same ? t.worldPoint : pressPoint_) : Vec3(0)};
    Send(ui, object, &Component::OnPointerUp, e);
    // Send checks the components again, so one that OnPointerUp disabled gets no click.
    if (same) Send(ui, object, &Component::OnPointerClick, e);
}

}  // namespace engine
