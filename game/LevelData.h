#pragma once
// The level record, filled from one level text. Member names are the JSON keys.
// Records compare equal member by member (the two readers are held to agree).
// Colours are ColorType values kept as plain ints; sizes and directions are
// keys of the authored tables, not indices.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "game/Enums.h"

/// A point in level units: x runs along world X, y along world Z; z is carried, never read.
struct CarVector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const CarVector3&) const = default;
};

/// A queued car of a garage or a belt: no position, direction or mystery flag.
struct CarInGarage {
    int carColor = 0;
    int carSize = 0;
    bool operator==(const CarInGarage&) const = default;
};

struct CarAtrributeJson {
    int carColor = 0;
    int carSize = 0;
    CarVector3 carPosition;
    int carDirection = 0;
    bool isMysteryCar = false;
    bool operator==(const CarAtrributeJson&) const = default;
};

struct Garage {
    /// Release order, first released first; never empty in a valid level.
    std::vector<CarInGarage> cars;
    CarVector3 garagePosition;
    int direction = 0;
    bool operator==(const Garage&) const = default;
};

struct ConveyorBelt {
    CarVector3 conveyorBeltPosition;
    std::vector<CarInGarage> cars;
    bool operator==(const ConveyorBelt&) const = default;
};

struct LevelDataAtrribute {
    /// World units per level unit along X and Z; see LevelScales.
    float LevelScaleX = 0;
    float LevelScaleY = 0;
    /// The passenger queue, head first.
    std::vector<int> GuestColor;
    std::vector<CarAtrributeJson> CarInfo;
    std::vector<Garage> GarageInfo;
    std::vector<ConveyorBelt> ConveyorBeltInfo;
    bool operator==(const LevelDataAtrribute&) const = default;
};

struct LevelDataJson {
    LevelDataAtrribute LevelData;
    bool operator==(const LevelDataJson&) const = default;
};

/// Parses one level text. Errors name the file and the key as a JSON pointer.
/// Absent optional keys read as empty: numbers 0, isMysteryCar false, no
/// garages or belts. A garage without cars is refused (it shows its first car).
/// A well-formed text is read by the quick path (LevelTextReader); anything
/// else goes through ParseLevelTree, which gives the same data or the error.
engine::Result<LevelDataJson> ParseLevelText(std::string_view text, std::string_view fileName);

/// ParseLevelText through a JSON tree, every value checked with its pointer.
engine::Result<LevelDataJson> ParseLevelTree(std::string_view text, std::string_view fileName);

/// World units per level unit along world X and world Z.
struct LevelScale {
    float x = 1.23f;
    float z = 1.23f;
};

/// The test looks at LevelScaleY alone: 0 means both scales are 1.23,
/// whatever LevelScaleX holds.
LevelScale LevelScales(const LevelDataAtrribute& data);

/// (x * sx, 0, y * sz): every board object stands at height 0.
engine::Vec3 BoardPosition(CarVector3 p, float sx, float sz);
