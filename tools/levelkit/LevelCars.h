#pragma once
// Every car a level brings, wherever it waits: on the board, in a garage or
// on a belt.
#include <vector>

#include "game/LevelData.h"

namespace levelkit {

/// Colour and size key of each car: the board's in CarInfo order, then each
/// garage's and each belt's in release order.
std::vector<CarInGarage> EveryCar(const LevelDataAtrribute& level);

}  // namespace levelkit
