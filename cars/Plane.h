#pragma once
// The VIP rescue plane: flies to a tapped car, carries it to the VIP slot,
// sets it down and flies off. Hidden between flights.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class Plane : public engine::Component {
  public:
    engine::Transform* vipSlot = nullptr;
    engine::Vec3 _startPosition{0};
    float moveTime = 1;
    float rotationTime = 0.1f;
    float moveOutTime = 0.5f;
    engine::AudioSource* audioSource = nullptr;

    void OnEnable() override;
    /// Calls `callback` once, when the car is set down.
    void RescueCar(engine::Transform* car, engine::Callback callback);

  private:
    engine::Callback callback_;
    engine::Transform* car_ = nullptr;
};
