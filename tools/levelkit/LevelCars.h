#pragma once
// Every car a level brings, wherever it waits: on the board, in a garage or
// on a belt; and the busiest of the levels a player meets.
#include <vector>

#include "game/AssetCatalog.h"
#include "game/LevelData.h"

namespace levelkit {

/// Colour and size key of each car: the board's in CarInfo order, then each
/// garage's and each belt's in release order.
std::vector<CarInGarage> EveryCar(const LevelDataAtrribute& level);

/// The number of the level with the most cars among those the game leads a
/// player through from level 1 (with more than 25 texts the last is never
/// reached); the first of equals.
int BusiestLevel(const AssetCatalog& catalog);

}  // namespace levelkit
