/*
 * Converts between screen pixels and world space for a perspective camera, and keeps each enabled
 * camera in its engine's list, whose front entry main() returns. ViewDirection turns a pixel into
 * a camera-space direction for ScreenPointToRay and ScreenToWorldPoint; WorldToScreenPoint runs
 * the same math the other way. They all read PixelRect at call time, so a changed screen size or
 * viewport takes effect at once.
 */
#include "engine/input/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

Camera::~Camera() {
    Forget();
}

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    const auto& list = Engine::Current().cameras();
    return list.empty() ? nullptr : list.front();
}

void Camera::OnEnable() {
    if (engine_) return;
    engine_ = &Engine::Current();
    engine_->cameras().push_back(this);
}

void Camera::OnDisable() {
    Forget();
}

// Scene teardown calls OnDestroy without OnDisable.
void Camera::OnDestroy() {
    Forget();
}

// Cameras come and go rarely, so an ordered erase is fine.
void Camera::Forget() {
    // A null engine_ means the camera is in no list, so disable, destroy and the destructor may
    // each call this in turn.
    if (!engine_) return;
    auto& list = engine_->cameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    engine_ = nullptr;
}

// On a screen 1000 high, a viewport with y 0 and height 0.5 starts at (1 - 0 - 0.5) * 1000 = 500,
// the lower half.
Rect Camera::PixelRect() const {
    const Screen& s = Engine::Current().screen();
    const float w = float(s.width);
    const float h = float(s.height);
    // The viewport's y is from the bottom; the screen's from the top.
    return {viewport.x * w, (1 - viewport.y - viewport.height) * h, viewport.width * w,
            viewport.height * h};
}

float Camera::aspect() const {
    Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const Transform* t = transform();
    return glm::mat4_cast(glm::conjugate(t->rotation())) * glm::translate(Mat4(1), -t->position());
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClip, farClip);
}

Vec3 Camera::ViewDirection(Vec2 screen) const {
    const Rect r = PixelRect();
    const float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
    const float ny = r.height > 0 ? 1 - (screen.y - r.y) / r.height * 2 : 0;  // screen y is down
    const float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // Left unnormalized with z = 1, so multiplying by a depth lands exactly on the plane at that
    // depth.
    return {nx * tanHalf * aspect(), ny * tanHalf, 1};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Vec3 v = ViewDirection(screen);
    const Transform* t = transform();
    const Quat rot = t->rotation();
    return {t->position() + rot * (v * nearClip), glm::normalize(rot * v)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = Vec3(ViewMatrix() * Vec4(world, 1));
    const Rect r = PixelRect();
    const float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // Only the divisor is kept off zero; the returned z is the true depth.
    const float depth = std::fabs(v.z) < 1e-6f ? 1e-6f : v.z;
    const float nx = v.x / (depth * tanHalf * aspect());
    const float ny = v.y / (depth * tanHalf);
    return {r.x + (nx + 1) * 0.5f * r.width, r.y + (1 - ny) * 0.5f * r.height, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec3 v = ViewDirection(Vec2(screen)) * screen.z;
    const Transform* t = transform();
    return t->position() + t->rotation() * v;
}

}  // namespace engine
