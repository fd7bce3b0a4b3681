/*
 * Counts the cars of each level through EveryCar and picks the fullest among the numbers that
 * PlayedLevels reaches by following GameManager::NextLevel from level 1.
 */
#include "tools/levelkit/LevelCars.h"

#include "game/GameManager.h"

namespace levelkit {

std::vector<CarInGarage> EveryCar(const LevelDataAtrribute& level) {
    std::vector<CarInGarage> cars;
    for (const auto& c : level.CarInfo) cars.push_back({c.carColor, c.carSize});
    for (const auto& g : level.GarageInfo) cars.insert(cars.end(), g.cars.begin(), g.cars.end());
    for (const auto& b : level.ConveyorBeltInfo)
        cars.insert(cars.end(), b.cars.begin(), b.cars.end());
    return cars;
}

std::vector<bool> PlayedLevels(int count) {
    std::vector<bool> played(size_t(count > 0 ? count : 0) + 1, false);
    // The walk ends at the first number already marked, so a cycle in NextLevel cannot loop
    // forever; a number it skips stays false.
    for (int l = 1; l <= count && !played[size_t(l)]; l = GameManager::NextLevel(l, count))
        played[size_t(l)] = true;
    return played;
}

bool LastTextNeverPlayed(int count) {
    return count > 0 && !PlayedLevels(count)[size_t(count)];
}

int BusiestLevel(const AssetCatalog& catalog) {
    std::vector<LevelDataAtrribute> levels;
    levels.reserve(catalog.levels.size());
    for (const LevelFile& l : catalog.levels) {
        auto data = ParseLevel(l);
        // A file that fails to parse becomes a level without cars, keeping its place so the
        // numbers after it do not shift.
        levels.push_back(data.ok() ? std::move(data.value().LevelData) : LevelDataAtrribute{});
    }
    return BusiestLevel(levels);
}

int BusiestLevel(const std::vector<LevelDataAtrribute>& levels) {
    const int count = int(levels.size());
    const std::vector<bool> played = PlayedLevels(count);
    int best = 1;
    size_t most = 0;
    for (int l = 1; l <= count; ++l) {
        const size_t n = EveryCar(levels[size_t(l) - 1]).size();
        // Played levels with 12, 15 and 15 cars give level 2. When no played level has a car, or
        // the list is empty, the answer stays 1.
        if (played[size_t(l)] && n > most) {
            most = n;
            best = l;
        }
    }
    return best;
}

}  // namespace levelkit
