/*
 * Drives a car along the board's edge in straight legs. Each leg starts a linear tween and waits
 * for the same computed time, distance over speed, so speed must be above zero. The callback is
 * handed from leg to leg and runs after the last one.
 */
#include "cars/RoadManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"

RoadManager* RoadManager::Instance = nullptr;

using engine::Ease;

void RoadManager::MovePath(RoadType roadType, float speed, engine::Transform* car,
                           engine::Callback callback) {
    switch (roadType) {
        case RoadType::Top:
            // Runs before MovePath returns, unlike the other sides, so the caller must be ready
            // for it by then.
            if (callback) callback();
            break;
        case RoadType::Down:
            StartRoutine(PathDown(car, speed, std::move(callback)));
            break;
        case RoadType::Left:
            StartRoutine(MovePath(roadLeft, car, speed, std::move(callback)));
            break;
        case RoadType::Right:
            StartRoutine(MovePath(roadRight, car, speed, std::move(callback)));
            break;
        default:
            break;  // a road piece without a side leaves the car at the road's edge
    }
}

engine::Routine RoadManager::MovePath(engine::Transform* roadPoint, engine::Transform* car,
                                      float speed, engine::Callback callback) {
    car->SetRotation(engine::Identity());
    float t = engine::Distance(car->position(), roadPoint->position()) / speed;
    engine::Tweens::Move(car, roadPoint->position(), t).SetEase(Ease::Linear);
    co_await engine::Wait(t);
    if (callback) callback();
}

engine::Routine RoadManager::PathDown(engine::Transform* car, float speed,
                                      engine::Callback callback) {
    float toRight = engine::Distance(car->position(), roadDownRight->position());
    // With 3 units to the right corner, 5 to the left and speed 2, the car heads right at yaw 90
    // for 1.5 s.
    float toLeft = engine::Distance(car->position(), roadDownLeft->position());
    bool right = toRight < toLeft;  // ties go left
    engine::Transform* corner = right ? roadDownRight : roadDownLeft;
    car->SetRotation(engine::Euler(0, right ? 90.f : -90.f, 0));
    float t = (right ? toRight : toLeft) / speed;
    engine::Tweens::Move(car, corner->position(), t).SetEase(Ease::Linear);
    co_await engine::Wait(t);
    // The second leg measures its distance from where the car stands now, so it must not start
    // before the wait ends.
    StartRoutine(MovePath(right ? roadRight : roadLeft, car, speed, std::move(callback)));
}
