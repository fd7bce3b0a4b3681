/*
 * Checks that a pool hands a despawned object out again instead of building a new one. A builder
 * is registered under a key, Spawn places and activates an object, and Despawn deactivates it and
 * keeps it for the next Spawn. Awake therefore runs once per object, OnEnable once per spawn.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {
struct Counter : Component {
    int awake = 0, enable = 0, disable = 0, routineRuns = 0;
    void Awake() override { ++awake; }
    void OnEnable() override { ++enable; }
    void OnDisable() override { ++disable; }
    // Loops without end, so it stops only when something outside stops it, as despawning must.
    Routine Tick() {
        for (;;) {
            co_await Wait(0.1f);
            ++routineRuns;
        }
    }
};
}  // namespace

TEST(Pool, ReuseWakesOnceAndEnablesEverySpawn) {
    Engine engine;
    engine.pool().Register("car", [](SceneObject& root) { root.AddComponent<Counter>(); });
    SceneObject* parent = engine.scene().CreateObject("level");

    SceneObject* a = Pool::Spawn("car", {1, 0, 2}, Euler(0, 90, 0), &parent->transform());
    auto* c = a->GetComponent<Counter>();
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    EXPECT_NEAR(a->transform().position().z, 2, 1e-5f);
    EXPECT_EQ(c->awake, 1);
    EXPECT_EQ(c->enable, 1);

    c->StartRoutine(c->Tick());
    engine.Advance(0.25f);
    int runs = c->routineRuns;
    EXPECT_GT(runs, 0);

    Pool::Despawn(a);
    Pool::Despawn(a);  // twice is harmless
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(c->disable, 1);
    EXPECT_EQ(engine.pool().FreeCount("car"), 1u);
    // Half a second would cover several 0.1 second waits, so a routine still alive would change
    // the count.
    engine.Advance(0.5f);
    EXPECT_EQ(c->routineRuns, runs) << "despawning stops the object's routines";

    SceneObject* b = Pool::Spawn("car", {0, 0, 0}, Identity());
    EXPECT_EQ(b, a) << "the despawned object is reused";
    EXPECT_EQ(c->awake, 1);
    EXPECT_EQ(c->enable, 2);
    EXPECT_EQ(engine.pool().BuiltCount("car"), 1u);
    // A key without a registered builder yields null.
    EXPECT_EQ(Pool::Spawn("nothing", {0, 0, 0}, Identity()), nullptr);
}
