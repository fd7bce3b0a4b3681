/*
 * Turns an engine Camera into the plain CameraView, copying pose and lens and scaling viewport
 * fractions to framebuffer pixels.
 */
#include "engine/render/CameraView.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"

namespace engine::render {

CameraView CameraView::FromCamera(const Camera& camera, int width, int height) {
    CameraView v;
    const Transform* t = camera.transform();
    v.position = t->position();
    v.rotation = t->rotation();
    v.fovYDegrees = camera.fieldOfView;
    v.nearClip = camera.nearClip;
    v.farClip = camera.farClip;
    // Camera viewports are fractions with y from the bottom, as GL's are.
    const Rect& r = camera.viewport;
    // Edges are rounded, not sizes, so neighbouring viewports meet exactly: at width 101, two
    // halves share x = 51 and get 51 and 50 pixels.
    const int x0 = int(std::lround(r.x * float(width))), y0 = int(std::lround(r.y * float(height)));
    const int x1 = int(std::lround((r.x + r.width) * float(width)));
    const int y1 = int(std::lround((r.y + r.height) * float(height)));
    v.viewport = {x0, y0, x1 - x0, y1 - y0};
    return v;
}

}  // namespace engine::render
