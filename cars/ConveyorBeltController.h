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
    engine::MeshRenderer* conveyorModel = nullptr;
    float offSetX = 0;
    float speedTexture = 1;
    std::vector<Car*> cars;
    engine::Transform* spawnPoint = nullptr;
    int _carAmount = 0;
    float carSpace = 2;
    float carSpeed = 1;
    float targetX = 8;
    float loopDistance = 0;
    int firstCarIndex = 0;
    bool _isStop = false;
    engine::Transform* left = nullptr;
    engine::Transform* rigt = nullptr;

    void FixedUpdate() override;
    void Init(const std::vector<CarInGarage>& carsData);
    void Stop();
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
