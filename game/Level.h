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
    // ---- Authored: pool templates and the Sort booster's reach. ----
    int sortCarBonus = 2;  // how many of the cars that can leave the Sort booster feeds
    std::string carboxPrefabTop = "CarBoxTop";
    std::string carboxPrefabTopLeft = "CarBoxTopLeft";
    std::string carboxPrefabTopRight = "CarBoxTopRight";
    std::string carboxPrefabRight = "CarBoxRight";
    std::string carboxPrefabLeft = "CarBoxLeft";
    std::string conveyorBeltPrefab = "ConveyorBelt";

    // ---- One level: filled by SpawnLevel (and by garages and belts as they release
    // cars), emptied by ResetObject. ----
    /// Every car of the level in spawn order, parked and gone ones too; a car back from
    /// the pool stands in it twice.
    std::vector<Car*> carsSpawn;
    std::vector<CarBox*> carBoxes;
    std::vector<ConveyorBeltController*> conveyorBeltControllers;

    /// Spawns the level's cars, garages and belts; level units times the scales give
    /// world units. On an empty board (after ResetObject); needs the controller's tables
    /// (nothing is built without GameManager). A car size without a template is skipped
    /// with a log line.
    void SpawnLevel(const LevelDataAtrribute& data, float distanceScaleX, float distanceScaleY);
    /// Returns every car, garage and belt to the pool and stops the road legs. Any time.
    void ResetObject();
    /// Replay of the queue, ResetObject, then SpawnLevel.
    void ReplayLevel(const LevelDataAtrribute& data, float distanceScaleX, float distanceScaleY);
    /// The Shuffle booster: deals the colours of the tappable board cars (not on a belt)
    /// afresh among the cars of the same size.
    void Shuffle();
    /// The board cars that could leave now (no slot, tappable, way clear), each once.
    std::vector<Car*> CarCanGo();
    /// A car released in play joins the list and the board's hierarchy.
    void AddCarToList(Car* car);
    /// The garage template for a direction key.
    const std::string& GaragePrefabFor(int direction) const;

  private:
    void ShuffleCar(Car* car, std::vector<ColorType>& colors);
};
