#pragma once
// The VIP rescue plane: flies to a tapped car, carries it to the VIP slot,
// sets it down and flies off. Hidden between flights.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class Plane : public engine::Component {
  public:
    // ---- Set by the scene builder from the layout; times in seconds. ----
    engine::Transform* vipSlot = nullptr;        // where a lifted car is set down
    float moveTime = 1;                          // the approach, and again the carry
    float rotationTime = 0.1f;                   // the turn to the slot's heading
    float moveOutTime = 0.5f;                    // the flight out, 20 world units ahead
    engine::AudioSource* audioSource = nullptr;  // the engine, played while sound is on
    /// Where the plane waits hidden: its position at every activation (OnEnable).
    engine::Vec3 _startPosition{0};

    void OnEnable() override;
    /// Shows the plane and flies the whole rescue; calls `callback` once, when
    /// the car is set down. Hiding the plane (a reset) ends the flight. One
    /// flight at a time: the controller refuses a second booster while it flies.
    void RescueCar(engine::Transform* car, engine::Callback callback);

  private:
    engine::Routine Rescue(engine::Transform* car, engine::Callback callback);
    /// The plane turns to the slot heading, then the car it carries.
    engine::Routine TurnToSlot(engine::Transform* car, engine::Quat slotHeading);
};
