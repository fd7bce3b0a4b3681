// What players feel, measured on the busiest level the game plays: a frame of game
// logic, building the level, and heap allocations per steady-state frame.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "app/driver/HeadlessGame.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "game/GameManager.h"
#include "tools/levelkit/LevelCars.h"

namespace {
std::unique_ptr<HeadlessGame> OnBusiestLevel() {
    engine::log::SetMinimumLevel(engine::log::Level::Error);
    HeadlessOptions o;
    o.assetsDir = CARPARK_ASSETS_DIR;
    auto g = HeadlessGame::Create(o);
    if (!g.ok()) return nullptr;
    std::unique_ptr<HeadlessGame> game = std::move(g.value());
    GameManager* gm = game->scene().game;
    gm->currentLevel = levelkit::BusiestLevel(game->assets());
    gm->SpawnLevel();
    return game;
}
}  // namespace

static void BM_GameFrame(benchmark::State& state) {
    auto game = OnBusiestLevel();
    if (!game) {
        state.SkipWithError("the game could not start");
        return;
    }
    game->Advance(6.0f);  // the queue runs in; pools and routines warm up
    const float dt = 1.0f / 60.0f;
    std::size_t before = support::CountedAllocations();
    std::size_t frames = 0;
    for (auto _ : state) {
        game->engine().Frame(dt);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? double(support::CountedAllocations() - before) / double(frames) : 0;
    state.counters["level"] = game->scene().game->currentLevel;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

static void BM_BuildLevel(benchmark::State& state) {
    auto game = OnBusiestLevel();
    if (!game) {
        state.SkipWithError("the game could not start");
        return;
    }
    GameManager* gm = game->scene().game;
    for (auto _ : state) gm->Replay();
    state.counters["level"] = gm->currentLevel;
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMicrosecond);
