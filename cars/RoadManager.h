#pragma once
// Plays the road path of one side of the board for a car. The leg routines
// run on the manager, so stopping its routines halts every car on the road.
#include "engine/core/Component.h"
#include "game/Enums.h"

class RoadManager : public engine::Component {
  public:
    static RoadManager* Instance;

    engine::Transform* roadRight = nullptr;
    engine::Transform* roadLeft = nullptr;
    engine::Transform* roadDownLeft = nullptr;
    engine::Transform* roadDownRight = nullptr;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    /// Calls `callback` once the car has reached the end of the side's path.
    void MovePath(RoadType roadType, float speed, engine::Transform* car,
                  engine::Callback callback);
    engine::Routine MovePath(engine::Transform* roadPoint, engine::Transform* car, float speed,
                             engine::Callback callback);
    engine::Routine PathDown(engine::Transform* car, float speed, engine::Callback callback);
};
