#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

BoxCollider::~BoxCollider() {
    Leave();
}

void BoxCollider::OnEnable() {
    if (!world_) Engine::Current().physics().Add(this);
}

void BoxCollider::OnDisable() {
    Leave();
}

// Scene teardown calls OnDestroy without OnDisable.
void BoxCollider::OnDestroy() {
    Leave();
}

void BoxCollider::Leave() {
    if (world_) world_->Remove(this);
}

Vec3 BoxCollider::worldCenter() const {
    return transform()->TransformPoint(center);
}

bool BoxCollider::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit) const {
    const Mat4 toWorld = transform()->localToWorldMatrix();
    // A zero scale squashes the box to nothing: there is nothing to hit.
    if (std::fabs(glm::determinant(glm::mat3(toWorld))) < 1e-12f) return false;
    const Mat4 toLocal = glm::inverse(toWorld);
    // Affine maps keep the ray parameter, so t in box space is the world distance.
    const Vec3 o = Vec3(toLocal * Vec4(origin, 1));
    const Vec3 d = Vec3(toLocal * Vec4(direction, 0));
    const Vec3 half = glm::abs(size) * 0.5f;
    const Vec3 lo = center - half;
    const Vec3 hi = center + half;

    float tEnter = -kInfinity;
    float tExit = kInfinity;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;  // parallel and outside the slab
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i];
        float t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            sign = d[i] > 0 ? -1.0f : 1.0f;  // entering through the face that looks back at the ray
        }
        if (t2 < tExit) tExit = t2;
        if (tEnter > tExit) return false;
    }
    // tEnter < 0 with tExit >= 0 means the origin is inside: by rule, no hit.
    if (axis < 0 || tEnter < 0 || tEnter > maxDistance) return false;

    if (hit) {
        Vec3 n(0);
        n[axis] = sign;
        hit->point = origin + direction * tEnter;
        hit->distance = tEnter;
        hit->normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * n);
        hit->collider = const_cast<BoxCollider*>(this);
        hit->object = gameObject();
    }
    return true;
}

}  // namespace engine
