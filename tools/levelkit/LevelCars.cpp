#include "tools/levelkit/LevelCars.h"

namespace levelkit {

std::vector<CarInGarage> EveryCar(const LevelDataAtrribute& level) {
    std::vector<CarInGarage> cars;
    for (const auto& c : level.CarInfo) cars.push_back({c.carColor, c.carSize});
    for (const auto& g : level.GarageInfo) cars.insert(cars.end(), g.cars.begin(), g.cars.end());
    for (const auto& b : level.ConveyorBeltInfo)
        cars.insert(cars.end(), b.cars.begin(), b.cars.end());
    return cars;
}

}  // namespace levelkit
