#pragma once
// A perspective camera on a scene object. It looks along its transform's +z,
// with +x on the right of the picture and +y up (left-handed view and
// projection, matching the world axes).
//
// Screen coordinates are pixels with the origin at the TOP-LEFT of the screen
// and y pointing down, the way pointers report them. The screen size is the
// engine's Screen. The viewport is given in fractions of the screen with y
// measured from the BOTTOM (0, 0, 1, 1 is the whole screen); the picture fills
// that sub-rectangle and the rest of the screen is bars.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Ray.h"
#include "engine/ui/Rect.h"

namespace engine {

class Engine;

class Camera : public Component {
  public:
    Camera() = default;
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Rect viewport{0, 0, 1, 1};
    /// What fills the screen outside the viewport (the bars beside a fitted picture).
    Vec3 backgroundColor{0.09f, 0.11f, 0.16f};

    /// The current engine's first camera that is enabled on an active object
    /// (the oldest such), or null. Each engine keeps its own cameras.
    static Camera* main();

    /// The viewport in screen pixels (top-left origin, y down).
    Rect PixelRect() const;
    /// Width over height of the viewport.
    float aspect() const;

    /// World to camera space: the inverse of the camera's placement, scale ignored.
    Mat4 ViewMatrix() const;
    /// Camera space to clip space over the viewport (OpenGL depth range -1..1).
    Mat4 ProjectionMatrix() const;

    /// The ray from the near plane through a screen point (pixels). Points in
    /// the bars give the ray the picture would have there if it went on.
    Ray ScreenPointToRay(Vec2 screen) const;
    /// (x, y) in screen pixels and z = depth along the camera's forward axis in
    /// world units. A z <= 0 means the point is behind the camera and x, y
    /// are meaningless.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// The inverse of WorldToScreenPoint: screen (x, y) pixels at depth z.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // Direction in camera space (z = 1) through a screen point.
    Vec3 ViewDirection(Vec2 screen) const;
    // Leaves the camera list of the engine it joined.
    void Forget();

    Engine* engine_ = nullptr;  // the engine whose list holds this camera, or null
};

}  // namespace engine
