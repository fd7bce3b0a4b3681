#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {
// Notes the engine that is current when its scene goes.
struct TeardownWitness : Component {
    Engine** seen = nullptr;
    void OnDestroy() override { *seen = &Engine::Current(); }
};
}  // namespace

TEST(Engine, DestroyedInAnyOrderLeavesALiveEngineCurrent) {
    struct Case {
        std::array<int, 3> order;     // which engine goes at each step
        std::array<int, 3> currents;  // the current one after it (-1: none)
    };
    const Case cases[] = {
        {{2, 1, 0}, {1, 0, -1}},  // newest first
        {{0, 1, 2}, {2, 2, -1}},  // oldest first
        {{1, 2, 0}, {2, 0, -1}},
    };
    for (const Case& c : cases) {
        std::array<std::unique_ptr<Engine>, 3> engines;
        std::array<Engine*, 3> seen{};
        for (int i = 0; i < 3; ++i) {
            engines[size_t(i)] = std::make_unique<Engine>();
            auto* w =
                engines[size_t(i)]->scene().CreateObject("w")->AddComponent<TeardownWitness>();
            w->seen = &seen[size_t(i)];
        }
        for (int step = 0; step < 3; ++step) {
            const int gone = c.order[size_t(step)];
            Engine* dying = engines[size_t(gone)].get();
            engines[size_t(gone)].reset();
            EXPECT_EQ(seen[size_t(gone)], dying) << "its teardown sees the dying engine";
            const int want = c.currents[size_t(step)];
            ASSERT_EQ(Engine::HasCurrent(), want >= 0) << "step " << step;
            if (want >= 0) {
                EXPECT_EQ(&Engine::Current(), engines[size_t(want)].get()) << step;
            }
        }
    }
}

// The live loop's clock keeps the game's pace whatever the display's rate: a
// slow display gets several fixed frames per call, a jittery 60 Hz one about
// one each, and a stall catches up only maxCatchUp.
TEST(Engine, StepKeepsGameTimeWithWallTime) {
    struct Case {
        const char* what;
        double real;  // seconds per call
        int calls;
        double gameSeconds;  // expected game time after the calls, within a frame
    };
    const Case cases[] = {
        {"7.5 frames a second", 1.0 / 7.5, 30, 4.0},      {"60 Hz", 1.0 / 60, 240, 4.0},
        {"a hair faster than 60 Hz", 1.0 / 61, 244, 4.0}, {"144 Hz", 1.0 / 144, 576, 4.0},
        {"a 3 s stall each call", 3.0, 4, 4 * 0.25},
    };
    for (const Case& c : cases) {
        Engine e;
        int frames = 0;
        for (int i = 0; i < c.calls; ++i) frames += e.Step(c.real);
        EXPECT_NEAR(e.time().time, c.gameSeconds, 1.0 / 60 + 1e-4) << c.what;
        EXPECT_EQ(frames, int(e.time().frameCount)) << c.what;
        EXPECT_FLOAT_EQ(e.time().deltaTime, 1.0f / 60) << c.what;
    }
    Engine jitter;  // 16 and 17.33 ms in turn (60 a second): one frame every call
    for (int i = 0; i < 100; ++i) EXPECT_EQ(jitter.Step(i % 2 ? 0.0173333 : 0.016), 1) << i;
}
