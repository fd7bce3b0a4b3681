#pragma once
// A half-line in world space. `direction` is a unit vector when it comes from
// the engine (cameras, colliders); callers may pass any non-zero vector to the
// raycasts, which normalise it.
#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
