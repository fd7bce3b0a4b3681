#include "cars/ConveyorBeltController.h"

#include <cmath>

#include "cars/Car.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "game/GameManager.h"

using engine::Vec3;

namespace {
// A car that has left (or, back from the pool, now serves elsewhere) is
// never moved, hidden or shown by this belt again.
bool OnBelt(const Car* c, const ConveyorBeltController* belt) {
    return !c->hasSlot && c->conveyorBeltController == belt;
}
}  // namespace

void ConveyorBeltController::FixedUpdate() {
    if (_isStop) return;
    offSetX += speedTexture * engine::Engine::Current().time().fixedDeltaTime;
    if (conveyorModel) conveyorModel->textureOffset = engine::Vec2(0, -offSetX);
}

void ConveyorBeltController::Init(const std::vector<CarInGarage>& carsData) {
    _carAmount = int(carsData.size());
    cars.clear();
    offSetX = 0;
    if (conveyorModel) conveyorModel->textureOffset = engine::Vec2(0, 0);
    _isStop = false;
    openStops_ = 0;
    firstCarIndex = _carAmount;
    SpawnCar(carsData);
    MoveCar();
}

void ConveyorBeltController::SpawnCar(const std::vector<CarInGarage>& carsData) {
    float spawnX = spawnPoint->position().x;
    loopDistance = std::fabs(spawnX - targetX) + carSpace * float(_carAmount - 1);
    // Without the controller there are no car templates: the belt runs empty.
    if (GameManager* gm = GameManager::Instance) {
        for (size_t i = 0; i < carsData.size(); ++i) {
            Vec3 at = spawnPoint->position() - Vec3(float(i) * carSpace, 0, 0);
            engine::SceneObject* o =
                engine::Pool::Spawn(gm->GetSizePrefab(carsData[i].carSize), at, engine::Identity());
            Car* car = o ? o->GetComponent<Car>() : nullptr;
            if (!car) continue;
            gm->LevelAddCar(car);
            car->Init(carsData[i].carColor, false);
            car->conveyorBeltController = this;
            cars.push_back(car);
        }
    }
    _carAmount = int(cars.size());
    firstCarIndex = _carAmount;
}

void ConveyorBeltController::MoveCar() {
    StartRoutine(CheckCar());
    for (int i = 0; i < _carAmount && i < int(cars.size()); ++i) {
        Car* c = cars[size_t(i)];
        if (!OnBelt(c, this)) continue;
        float x = c->transform()->position().x;
        engine::Tweens::MoveX(c->transform(), targetX, std::fabs(x - targetX) / carSpeed)
            .SetEase(engine::Ease::Linear);
    }
    StartRoutine(LoopCar(HeadRunTime()));
}

float ConveyorBeltController::HeadRunTime() const {
    // A head that has left stands on its slot, not on the belt: time its turn
    // from the first car still riding, one spacing ahead per place, so the
    // gap keeps its beat.
    for (int i = 0; i < _carAmount && i < int(cars.size()); ++i) {
        const Car* c = cars[size_t(i)];
        if (!OnBelt(c, this)) continue;
        float run = std::fabs(c->transform()->position().x - targetX) - float(i) * carSpace;
        return std::fmax(run, 0.0f) / carSpeed;
    }
    return 0;
}

engine::Routine ConveyorBeltController::LoopCar(float time) {
    firstCarIndex = _carAmount;
    co_await engine::Wait(time);
    firstCarIndex = 0;
    for (int i = 0;; ++i) {
        if (i >= _carAmount) {
            RestartLoop();
            co_return;
        }
        Car* c = cars[size_t(i)];
        if (OnBelt(c, this)) {
            engine::Tweens::Kill(c->transform());
            Vec3 p = c->transform()->position();
            p.x -= loopDistance;
            c->transform()->SetPosition(p);
            engine::Tweens::MoveX(c->transform(), targetX, std::fabs(p.x - targetX) / carSpeed)
                .SetEase(engine::Ease::Linear);
        }
        co_await engine::Wait(carSpace / carSpeed);
        firstCarIndex += 1;
    }
}

void ConveyorBeltController::RestartLoop() {
    // A new routine per cycle, started before this one ends (its slot order
    // is part of the belt's timing).
    StartRoutine(LoopCar(0));
}

engine::Routine ConveyorBeltController::CheckCar() {
    for (;;) {
        co_await engine::Wait(0.1f);
        for (Car* c : cars) {
            if (!OnBelt(c, this)) continue;
            engine::SceneObject* o = c->gameObject();
            float x = c->transform()->position().x;
            if (rigt && x <= rigt->position().x && o->activeSelf()) o->SetActive(false);
            if (left && x > left->position().x && !o->activeSelf()) o->SetActive(true);
        }
    }
}

void ConveyorBeltController::Stop() {
    // Stops are counted: a belt whose cars stall or leave at overlapping
    // times stays stopped until the last of them is done, and a resume never
    // starts a second loop cycle beside a running one.
    openStops_ += 1;
    if (openStops_ > 1) return;
    _isStop = true;
    StopAllRoutines();
    for (int i = 0; i < _carAmount && i < int(cars.size()); ++i)
        if (OnBelt(cars[size_t(i)], this)) engine::Tweens::Kill(cars[size_t(i)]->transform());
}

void ConveyorBeltController::SwapList() {
    if (cars.empty()) return;
    Car* first = cars.front();
    cars.erase(cars.begin());
    cars.push_back(first);
}

void ConveyorBeltController::Resume() {
    if (openStops_ == 0) return;
    openStops_ -= 1;
    if (openStops_ > 0) return;
    _isStop = false;
    if (firstCarIndex != _carAmount && firstCarIndex >= 0)
        for (int k = 0; k < firstCarIndex + 1; ++k) SwapList();
    MoveCar();
}
