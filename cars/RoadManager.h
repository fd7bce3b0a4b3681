#pragma once
// Plays the road path of one side of the board for a car. The leg routines
// run on the manager, so stopping its routines halts every car on the road.
#include "engine/core/Component.h"
#include "game/Enums.h"

class RoadManager : public engine::Component {
  public:
    /// Set in Awake, cleared in OnDestroy; without it a car goes straight to its slot's entry.
    static RoadManager* Instance;

    // ---- Road corners from the layout, set by the scene builder. ----
    engine::Transform* roadRight = nullptr;     // where the right side's path ends
    engine::Transform* roadLeft = nullptr;      // where the left side's path ends
    engine::Transform* roadDownLeft = nullptr;  // the bottom road's corners
    engine::Transform* roadDownRight = nullptr;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    /// Drives `car` along the path of the side it reached at `speed` world units per second,
    /// then calls `callback` (at once for the top road; never for a side without a path).
    /// The legs end when the manager's routines are stopped (a level rebuild), and then
    /// `callback` is not called.
    void MovePath(RoadType roadType, float speed, engine::Transform* car,
                  engine::Callback callback);
    /// One leg: straight to `roadPoint`, facing up the board.
    engine::Routine MovePath(engine::Transform* roadPoint, engine::Transform* car, float speed,
                             engine::Callback callback);
    /// The bottom road: to its nearer corner (ties go left), then up that side.
    engine::Routine PathDown(engine::Transform* car, float speed, engine::Callback callback);
};
