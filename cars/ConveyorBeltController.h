#pragma once
// A conveyor belt: carries a row of cars along world X in an endless loop.
// While one of its cars stalls or leaves, the belt stands still.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MeshRenderer.h"
#include "game/LevelData.h"

class Car;

class ConveyorBeltController : public engine::Component {
  public:
    // ---- Built by the belt template from its config, never written in play. ----
    // Positions along world X in world units, speeds in world units per second.
    engine::MeshRenderer* conveyorModel = nullptr;  // its texture scrolls while the belt runs
    float speedTexture = 1;                         // texture offset per second
    engine::Transform* spawnPoint = nullptr;        // where the row's first car starts
    float carSpace = 2;                             // between two cars of the row
    float carSpeed = 1;
    float targetX = 8;                  // the row rides towards it
    engine::Transform* left = nullptr;  // a hidden car shows again past it
    engine::Transform* rigt = nullptr;  // a car is hidden at or before it

    // ---- One level: reset by Init. ----
    /// The row in loop order (a resume rotates it to go on from the car being served). A car
    /// that left stays listed but is never moved again.
    std::vector<Car*> cars;
    int _carAmount = 0;      // cars spawned onto the belt
    float loopDistance = 0;  // how far a car at targetX is moved back
    float offSetX = 0;       // the texture's scroll
    int firstCarIndex = 0;   // the next car the running loop cycle moves back
    bool _isStop = false;    // while a stop is open

    void FixedUpdate() override;
    /// Spawns the row after a spawn of the belt from the pool and starts it. Needs the
    /// controller (no cars are spawned without it).
    void Init(const std::vector<CarInGarage>& carsData);
    /// A car of the row stalls or leaves for a slot: the belt stands still until the matching
    /// Resume. Stops are counted; every Stop needs one Resume.
    void Stop();
    /// Closes one stop; the last one restarts the belt. Without an open stop it does nothing.
    void Resume();
    /// Stops that are still open (a car stalling or on its way to a slot).
    int openStops() const { return openStops_; }

  private:
    void SpawnCar(const std::vector<CarInGarage>& carsData);
    void MoveCar();
    /// Seconds until the head reaches targetX.
    float HeadRunTime() const;
    engine::Routine LoopCar(float time);
    /// The next loop cycle, as a new routine.
    void RestartLoop();
    engine::Routine CheckCar();
    void SwapList();

    int openStops_ = 0;
};
