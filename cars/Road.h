#pragma once
// A road piece bordering the board: tells a car which side it has reached.
#include "engine/core/Component.h"
#include "game/Enums.h"

class Road : public engine::Component {
  public:
    /// Set by the scene builder from the layout, never written after.
    RoadType roadType = RoadType::None;
};
