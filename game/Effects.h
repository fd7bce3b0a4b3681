#pragma once
// Small behaviours of pooled effect objects.
#include "engine/core/Component.h"

/// Plays every particle effect of its object each time the object is spawned.
class EffectAutoPlay : public engine::Component {
  public:
    void OnEnable() override;
};

/// The coin that pops above a slot when a full car leaves: rises and spins.
class CoinLift : public engine::Component {
  public:
    float rise = 1.2f;      // world units
    float duration = 0.9f;  // seconds
    void OnEnable() override;
};

/// Turns its object to face the camera every frame (signs and emoji modelled
/// facing -z), so they read from the tilted game camera whatever the car's heading.
class FaceCamera : public engine::Component {
  public:
    void Update() override;
};
