#pragma once
// The board of one level: spawns its cars, garages and belts, keeps the list
// of every car of the level, clears the board, and carries out the Shuffle
// booster and the query for the cars that can leave now.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/LevelData.h"

class Car;
class CarBox;
class ConveyorBeltController;

class Level : public engine::Component {
  public:
    std::vector<Car*> carsSpawn;
    int sortCarBonus = 2;
    std::vector<CarBox*> carBoxes;
    std::string carboxPrefabTop = "CarBoxTop";
    std::string carboxPrefabTopLeft = "CarBoxTopLeft";
    std::string carboxPrefabTopRight = "CarBoxTopRight";
    std::string carboxPrefabRight = "CarBoxRight";
    std::string carboxPrefabLeft = "CarBoxLeft";
    std::string conveyorBeltPrefab = "ConveyorBelt";
    std::vector<ConveyorBeltController*> conveyorBeltControllers;

    void SpawnLevel(const LevelDataAtrribute& data, float distanceScaleX, float distanceScaleY);
    void ResetObject();
    void ReplayLevel(const LevelDataAtrribute& data, float distanceScaleX, float distanceScaleY);
    void Shuffle();
    std::vector<Car*> CarCanGo();
    void AddCarToList(Car* car);
    /// The garage template for a direction key.
    const std::string& GaragePrefabFor(int direction) const;

  private:
    void ShuffleCar(Car* car, std::vector<ColorType>& colors);
};
