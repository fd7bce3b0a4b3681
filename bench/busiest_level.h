#pragma once
// Finds the shipped level with the most cars (board, garage and belt cars),
// so the benchmarks measure what the heaviest level costs.
#include <string>

#include "game/AssetCatalog.h"

inline int BusiestLevel(const AssetCatalog& assets) {
    int best = 1;
    size_t most = 0;
    for (size_t i = 0; i < assets.levels.size(); ++i) {
        const LevelDataAtrribute& d = assets.levels[i].data.LevelData;
        size_t n = d.CarInfo.size();
        for (const auto& g : d.GarageInfo) n += g.cars.size();
        for (const auto& b : d.ConveyorBeltInfo) n += b.cars.size();
        if (n > most) {
            most = n;
            best = int(i) + 1;
        }
    }
    return best;
}
