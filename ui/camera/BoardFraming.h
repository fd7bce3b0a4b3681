#pragma once
// Frames the board: moves the camera along its authored view (the same
// direction and field of view) until what must be seen (the roads, slots and
// queue the scene builder lists, and whatever `morePoints` adds: the level's
// cars) fills, at the largest size that fits, the part of the 9:16 picture
// that the HUD leaves free, less `margin`. On a tall phone the HUD sits in the
// bands, so the board gets the whole picture; on a 9:16 screen it keeps clear
// of the top bar and the booster row. The picture's shape (CameraScale) is
// untouched.
//
// Frame() runs when the camera starts; the game calls it again when a level
// is built and when the screen changes size (after CameraScale::Fit).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

class BoardFraming : public engine::Component {
  public:
    /// World points that must stay in view; set by the scene builder.
    std::vector<engine::Vec3> points;
    /// Adds the points of the level being played (its cars); may be empty.
    std::function<void(std::vector<engine::Vec3>&)> morePoints;
    /// The HUD: the picture below `topBar` and above `bottomBar` is free. Either may be null.
    const engine::RectTransform* topBar = nullptr;
    const engine::RectTransform* bottomBar = nullptr;
    /// Kept clear inside the free area, reference pixels; authored.
    float margin = 24;

    void Awake() override;
    void Start() override { Frame(); }
    /// Moves the camera; nothing without a camera, points or a free area.
    void Frame();

  private:
    std::vector<engine::Vec3> scratch_;
};
