#pragma once
// Every car a level brings, wherever it waits: on the board, in a garage or
// on a belt; which levels a player meets, and the busiest of them.
#include <vector>

#include "game/AssetCatalog.h"
#include "game/LevelData.h"

namespace levelkit {

/// Colour and size key of each car: the board's in CarInfo order, then each
/// garage's and each belt's in release order.
std::vector<CarInGarage> EveryCar(const LevelDataAtrribute& level);

/// Of `count` texts, which the game leads a player through from level 1:
/// played[N] for level N (index 0 unused).
std::vector<bool> PlayedLevels(int count);

/// True when the last of `count` texts is never played: the game cycles from
/// text 25 after the last but one, so with more than 25 texts the last is a spare.
bool LastTextNeverPlayed(int count);

/// The number of the level with the most cars among those the game leads a
/// player through from level 1 (with more than 25 texts the last is never
/// reached); the first of equals.
int BusiestLevel(const AssetCatalog& catalog);
/// The same over levels already parsed (level N is levels[N - 1]).
int BusiestLevel(const std::vector<LevelDataAtrribute>& levels);

}  // namespace levelkit
