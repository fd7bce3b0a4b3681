#include <gtest/gtest.h>

#include <vector>

#include "cars/Car.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/Level.h"

// A car that left and came back from the pool (a garage released it) stands
// in the level's list twice; the cars that can leave count it once, so the
// Sort booster does not count its seats twice.
TEST(LevelCars, ACarBackFromThePoolIsCountedOnceAmongTheCarsThatCanLeave) {
    engine::Engine engine;
    Level* level = engine.scene().CreateObject("Level")->AddComponent<Level>();
    auto make = [&engine](const char* name) {
        Car* c = engine.scene().CreateObject(name)->AddComponent<Car>();
        c->passengerAmount = 4;
        return c;
    };
    Car* back = make("back");
    Car* other = make("other");
    Car* parked = make("parked");
    parked->hasSlot = true;
    level->carsSpawn = {back, parked, other, back};
    EXPECT_EQ(level->CarCanGo(), (std::vector<Car*>{back, other}));
}
