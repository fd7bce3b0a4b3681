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
    ColorType passengerColorType = ColorType::None;
    float moveToCarTime = 0.2f;
    engine::Animator* animator = nullptr;
    std::vector<engine::MeshRenderer*> renders;
    float moveSpeed = 10;
    std::vector<engine::SceneObject*> angryEmoji;

    void Init(ColorType colorType);
    ColorType GetPassengerColor() const { return passengerColorType; }
    void SetMaterial();
    void Move(engine::Transform* target, float time);
    void MoveToCar(Car* car, engine::Transform* target, engine::Transform* firstPoint);
    void ChangeAnim(const char* animName);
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
