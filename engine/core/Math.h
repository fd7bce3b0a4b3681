#pragma once
// World axes: x right, y up, z forward (up the board, away from the camera).
// Euler angles (x, y, z) in degrees build the rotation Ry(y) * Rx(x) * Rz(z).
// A heading is the yaw about +y in degrees: 0 faces +z, 90 faces +x.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};

inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}
inline Quat AngleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

/// Rotation from Euler angles in degrees, applied z first, then x, then y.
inline Quat Euler(float x, float y, float z) {
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}
inline Quat Euler(Vec3 e) {
    return Euler(e.x, e.y, e.z);
}

/// Euler angles in degrees (each in [0, 360)) of a rotation, the inverse of Euler().
Vec3 ToEuler(Quat q);

/// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

/// The yaw of a rotation in degrees, in [0, 360): the heading of its forward axis.
float Heading(Quat q);

/// A rotation that faces `direction` with +y as up; identity for a zero direction.
Quat LookRotation(Vec3 direction, Vec3 up = kUp);

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}

}  // namespace engine
