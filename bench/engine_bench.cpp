// A steady-state scene: 1,000 tweens that loop forever and 300 routines that
// keep waiting, restarting their waits. Reports time per frame and heap
// allocations per frame (goal: 0 after warm-up).
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenSystem.h"

using namespace engine;

namespace {
struct Waiter : Component {
    int ticks = 0;
    Routine Loop(float period) {
        for (;;) {
            co_await Wait(period);
            ++ticks;
            // Restarting a short routine from inside one reuses pooled frames.
            if (ticks % 4 == 0) StartRoutine(Once());
        }
    }
    Routine Once() { co_await NextFrame(); }
};
}  // namespace

static void BM_SteadyFrame(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.scene();
    for (int i = 0; i < 1000; ++i) {
        SceneObject* o = scene.CreateObject("t");
        Tweens::Move(&o->transform(), Vec3(float(i % 10), 0, 1), 0.5f + (i % 7) * 0.1f)
            .Loops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart)
            .SetEase(i % 3 ? Ease::OutQuad : Ease::InOutSine);
    }
    for (int i = 0; i < 300; ++i) {
        auto* w = scene.CreateObject("r")->AddComponent<Waiter>();
        w->StartRoutine(w->Loop(0.05f + (i % 5) * 0.05f));
    }
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 240; ++i) engine.Frame(dt);  // warm-up fills the pools

    std::size_t before = support::CountedAllocations();
    std::size_t frames = 0;
    for (auto _ : state) {
        engine.Frame(dt);
        ++frames;
    }
    std::size_t after = support::CountedAllocations();
    state.counters["allocs_per_frame"] = frames ? double(after - before) / double(frames) : 0;
    state.counters["tweens"] = double(engine.tweens().ActiveCount());
    state.counters["routines"] = double(engine.routines().ActiveCount());
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
