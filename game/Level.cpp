/*
 * Builds one level's board from pooled objects and takes it down again. Spawning places each
 * record through BoardPosition under this component's transform and files the resulting component
 * in one of three lists; the reset walks those same lists to hand the objects back, then empties
 * them. The booster functions work on the car list alone, where one pointer can stand twice, so
 * they skip the repeats.
 */
#include "game/Level.h"

#include "cars/Car.h"
#include "cars/CarBox.h"
#include "cars/ConveyorBeltController.h"
#include "cars/RoadManager.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "game/GameManager.h"
#include "parking/PassengerManager.h"

// Each loop appends to its list, so the lists must be empty on entry. A record that yields no
// component is passed over and the rest of the level is still built.
void Level::SpawnLevel(const LevelDataAtrribute& data, float sx, float sz) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    for (const CarAtrributeJson& info : data.CarInfo) {
        const std::string& prefab = gm->GetSizePrefab(info.carSize);
        engine::SceneObject* o =
            engine::Pool::Spawn(prefab, BoardPosition(info.carPosition, sx, sz),
                                gm->GetDirection(info.carDirection), transform());
        Car* car = o ? o->GetComponent<Car>() : nullptr;
        if (!car) {
            engine::log::Error(
                engine::log::Format("level: car size %d has no car template", info.carSize));
            continue;
        }
        carsSpawn.push_back(car);
        car->ResetMovement();
        car->Init(info.carColor, info.isMysteryCar);
        car->GetStartPosition(car->model->position());
    }
    for (const Garage& g : data.GarageInfo) {
        engine::SceneObject* o = engine::Pool::Spawn(GaragePrefabFor(g.direction),
                                                     BoardPosition(g.garagePosition, sx, sz),
                                                     gm->GetDirection(g.direction), transform());
        CarBox* box = o ? o->GetComponent<CarBox>() : nullptr;
        if (!box) continue;
        carBoxes.push_back(box);
        box->Init(g.cars);
    }
    for (const ConveyorBelt& b : data.ConveyorBeltInfo) {
        engine::SceneObject* o = engine::Pool::Spawn(
            conveyorBeltPrefab, BoardPosition(b.conveyorBeltPosition, sx, sz), engine::Identity());
        ConveyorBeltController* belt = o ? o->GetComponent<ConveyorBeltController>() : nullptr;
        if (!belt) continue;
        conveyorBeltControllers.push_back(belt);
        belt->Init(b.cars);
    }
}

// Keys 0, 1, 2 and 7 have a template of their own; every other number takes the right-hand one. So
// 7 gives carboxPrefabTopRight, while 4 gives carboxPrefabRight.
const std::string& Level::GaragePrefabFor(int direction) const {
    switch (direction) {
        case 0:
            return carboxPrefabTop;
        case 1:
            return carboxPrefabTopLeft;
        case 2:
            return carboxPrefabLeft;
        case 7:
            return carboxPrefabTopRight;
        default:
            return carboxPrefabRight;
    }
}

void Level::ResetObject() {
    // Road legs run on the road manager, not on the cars despawned here: a
    // leg left running would drive a pooled car into a slot of the new board.
    if (RoadManager::Instance) RoadManager::Instance->StopAllRoutines();
    engine::ObjectPool& pool = engine::Engine::Current().pool();
    // A car can be listed twice. Once the first visit has despawned it, the IsInPool test keeps
    // the second from returning the same object again.
    for (Car* car : carsSpawn) {
        engine::SceneObject* o = car->gameObject();
        if (o->activeSelf()) {
            engine::Pool::Despawn(o);
            engine::Tweens::Kill(car->transform());
        } else if (!pool.IsInPool(o)) {
            // A belt car its belt has hidden is inactive but was never given
            // back: without this every rebuild would leak it.
            pool.Despawn(o);
        }
    }
    // The pool may hand these objects out again, so no pointer may stay behind.
    carsSpawn.clear();
    for (CarBox* box : carBoxes)
        if (box->gameObject()->activeSelf()) engine::Pool::Despawn(box->gameObject());
    carBoxes.clear();
    for (ConveyorBeltController* belt : conveyorBeltControllers) {
        if (!belt->gameObject()->activeSelf()) continue;
        engine::Pool::Despawn(belt->gameObject());
        belt->StopAllRoutines();
    }
    conveyorBeltControllers.clear();
}

void Level::ReplayLevel(const LevelDataAtrribute& data, float sx, float sz) {
    if (PassengerManager::Instance) PassengerManager::Instance->Replay();
    // Must come before the spawn: it despawns whatever the lists hold and would otherwise take the
    // new objects with it.
    ResetObject();
    SpawnLevel(data, sx, sz);
}

namespace {
// A car that fails this test keeps its colour and also adds none to the deal.
bool TakesPartInShuffle(const Car* c) {
    return !c->hasSlot && c->_canMove && !c->conveyorBeltController;
}

// A car that left and went back to the pool can come out again (a garage
// releases it) and join the list a second time; count it once.
bool SeenBefore(const std::vector<Car*>& cars, size_t i) {
    for (size_t j = 0; j < i; ++j)
        if (cars[j] == cars[i]) return true;
    return false;
}
}  // namespace

// Two passes over the same cars: the first gathers the colours by size, the second deals them out.
// Each draw removes the colour it gave, so three Seat4 cars coloured A, A and B are dealt two A
// and one B again, perhaps on other cars.
void Level::Shuffle() {
    std::vector<ColorType> seat4, seat6, seat10;
    auto listFor = [&](CarType t) -> std::vector<ColorType>* {
        switch (t) {
            case CarType::Seat4:
                return &seat4;
            case CarType::Seat6:
                return &seat6;
            case CarType::Seat10:
                return &seat10;
            default:
                return nullptr;
        }
    };
    for (size_t i = 0; i < carsSpawn.size(); ++i) {
        Car* c = carsSpawn[i];
        if (TakesPartInShuffle(c) && !SeenBefore(carsSpawn, i))
            if (auto* l = listFor(c->carType)) l->push_back(c->carColorType);
    }
    for (size_t i = 0; i < carsSpawn.size(); ++i) {
        Car* c = carsSpawn[i];
        if (TakesPartInShuffle(c) && !SeenBefore(carsSpawn, i))
            if (auto* l = listFor(c->carType)) ShuffleCar(c, *l);
    }
}

void Level::ShuffleCar(Car* car, std::vector<ColorType>& colors) {
    if (colors.empty()) return;
    int k = engine::Rand::Range(0, int(colors.size()));
    car->RandomColor(colors[size_t(k)]);
    colors.erase(colors.begin() + k);
}

std::vector<Car*> Level::CarCanGo() {
    std::vector<Car*> out;
    for (size_t i = 0; i < carsSpawn.size(); ++i) {
        Car* c = carsSpawn[i];
        // SeenBefore rescans the list up to i, so it is asked last, only for cars that passed the
        // other tests.
        if (!c->hasSlot && c->CanGo() && c->_canMove && !SeenBefore(carsSpawn, i)) out.push_back(c);
    }
    return out;
}

// Does not check whether the car is already listed; the functions that count cars do that through
// SeenBefore.
void Level::AddCarToList(Car* car) {
    carsSpawn.push_back(car);
    car->transform()->SetParent(transform(), true);
}
