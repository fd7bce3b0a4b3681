#pragma once
// What the renderer needs of a camera. The world is left-handed on screen
// (x right, y up, z away from the camera), so view = inverse(camera world
// matrix) with the camera looking down its +z, and projections are the LH ones.
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace engine::render {

/// A rectangle in framebuffer pixels, origin bottom-left (GL's convention).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct CameraView {
    Vec3 position{0, 10, -10};
    Quat rotation{1, 0, 0, 0};
    float fovYDegrees = 60;
    float nearClip = 0.3f;
    float farClip = 1000;
    /// Half the visible height in world units when orthographic.
    bool orthographic = false;
    float orthographicSize = 5;
    PixelRect viewport{0, 0, 720, 1280};
    /// Layers drawn by this camera (bit per layer).
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    float aspect() const {
        return viewport.height > 0 ? float(viewport.width) / float(viewport.height) : 1.0f;
    }
    Mat4 View() const {
        Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(glm::normalize(rotation));
        return glm::inverse(world);
    }
    Mat4 Projection() const {
        if (orthographic) {
            float h = orthographicSize, w = h * aspect();
            return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
        }
        return glm::perspectiveLH_NO(fovYDegrees * kDeg2Rad, aspect(), nearClip, farClip);
    }
    Vec3 forward() const { return glm::normalize(rotation) * kForward; }
    Vec3 right() const { return glm::normalize(rotation) * kRight; }
    Vec3 up() const { return glm::normalize(rotation) * kUp; }

    /// The view of an engine Camera component over a framebuffer of the given
    /// size (its viewport fractions scaled to those pixels).
    static CameraView FromCamera(const Camera& camera, int framebufferWidth, int framebufferHeight);

    /// A camera at `eye` looking at `target` with +y up.
    static CameraView LookAt(Vec3 eye, Vec3 target, float fovYDegrees, PixelRect viewport) {
        CameraView c;
        c.position = eye;
        c.rotation = LookRotation(target - eye);
        c.fovYDegrees = fovYDegrees;
        c.viewport = viewport;
        return c;
    }
};

}  // namespace engine::render
