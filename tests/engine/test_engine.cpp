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
