#include "engine/core/Math.h"

#include <cmath>

namespace engine {

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vec3 ToEuler(Quat q) {
    // R = Ry * Rx * Rz. Forward (+z) = (sin y cos x, -sin x, cos y cos x).
    Vec3 f = q * kForward;
    Vec3 u = q * kUp;
    Vec3 r = q * kRight;
    float sx = glm::clamp(-f.y, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: roll folds into yaw.
        y = std::atan2(-r.z, r.x);
        z = 0;
    }
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

float Heading(Quat q) {
    Vec3 f = q * kForward;
    if (std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f) {
        Vec3 u = q * kUp;  // facing straight up or down: use the up axis
        return WrapDegrees(std::atan2(-u.x, -u.z) * kRad2Deg);
    }
    return WrapDegrees(std::atan2(f.x, f.z) * kRad2Deg);
}

Quat LookRotation(Vec3 direction, Vec3 up) {
    float len = glm::length(direction);
    if (len < 1e-6f) return Identity();
    Vec3 f = direction / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where +x, +y, +z go
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
