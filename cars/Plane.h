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
    /// Shows the plane and flies the whole rescue; calls `callback` once, when
    /// the car is set down. Hiding the plane (a reset) ends the flight.
    void RescueCar(engine::Transform* car, engine::Callback callback);

  private:
    engine::Routine Rescue(engine::Transform* car, engine::Callback callback);
    /// The plane turns to the slot heading, then the car it carries.
    engine::Routine TurnToSlot(engine::Transform* car, engine::Quat slotHeading);
};
