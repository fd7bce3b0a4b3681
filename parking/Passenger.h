#pragma once
// One coloured figure of the queue: stands, moves up, shows an angry emoji
// while the queue is stuck, and walks to a parked car of its colour to board.
#include <vector>

#include "engine/core/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "game/Enums.h"

class Car;

class Passenger : public engine::Component {
  public:
    // ---- Built by the "Passenger" template, never written in play. ----
    engine::Animator* animator = nullptr;        // "idle", "run"
    engine::Transform* figure = nullptr;         // the body the animations move
    std::vector<engine::MeshRenderer*> renders;  // drawn in the passenger's colour
    std::vector<engine::SceneObject*> angryEmoji;
    float moveSpeed = 10;  // the walk to a car, world units per second

    // ---- One life in the queue: Init after every spawn; Sort recolours. ----
    ColorType passengerColorType = ColorType::None;
    /// The walk to the car plus 0.35 s, seconds: when the car counts on the arrival.
    /// Written by MoveToCar.
    float moveToCarTime = 0.2f;

    /// Sets the colour and its material and stands the passenger idle. After every spawn.
    void Init(ColorType colorType);
    ColorType GetPassengerColor() const { return passengerColorType; }
    void SetMaterial();
    /// Runs to `target`'s place and heading over `time` seconds, cancelling a move under way.
    /// Nothing with a null target.
    void Move(engine::Transform* target, float time);
    /// Sends this passenger, just taken from the queue's head, to `car`: a step to
    /// `firstPoint`, the walk to the door `target`, then it despawns and the car seats it.
    /// Nothing with a null point. The walk ends with the passenger (despawn, Replay).
    void MoveToCar(Car* car, engine::Transform* target, engine::Transform* firstPoint);
    void ChangeAnim(const char* animName);
    /// The Sort booster's look: the figure leaves `from` (world) at once and
    /// hops onto its place after `delay`, 0.45 s in an arc. The passenger
    /// itself stays where the queue put it; any animation cuts the hop short.
    void HopFrom(engine::Vec3 from, float delay);
    /// Shows one angry emoji for 2 s.
    void ShowEmoji();
    void DisableEmoji();
    /// True between MoveToCar and boarding.
    bool walking() const { return walking_; }

  private:
    /// MoveToCar's walk: a step out of the queue, the walk to the door, boarding.
    engine::Routine WalkToCar(Car* car, engine::Transform* target, engine::Transform* firstPoint,
                              float walk);
    bool walking_ = false;
};
