#pragma once
// Keeps the authored picture shape (9:16 portrait) on any screen: the camera's
// viewport becomes the largest centred rectangle of that shape, with bars
// above and below or left and right. The UI stays on the whole screen (its
// canvas takes the screen's shape), so on a tall phone the HUD sits in the
// bands and dims cover everything. It fits once when the camera starts; the
// app calls Fit() again when the window changes size, so a resized window
// keeps its picture.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CameraScale : public engine::Component {
  public:
    /// The picture's shape, width by height (only the ratio counts); set by the scene builder.
    engine::Vec2 targetSize{1, 1};

    void Start() override { Fit(); }
    /// Fits the camera's viewport to the present screen.
    /// Nothing without a camera on its object or with an empty screen.
    void Fit();
};
