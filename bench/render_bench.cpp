// Renders the busiest level the game plays offscreen at 720 x 1280: wall time per
// frame beside the process's CPU time over all threads (the software rasteriser
// draws on many), draw calls per frame (the budget is under 60), with the
// anti-aliasing the GL gets (none on a software one) and with 4x MSAA; an
// unchanged frame's check (gather and compare, nothing drawn); and the CPU walk
// of its scene that gathers what to draw, alone (no GL).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/desktop/GameView.h"
#include "app/driver/HeadlessGame.h"
#include "engine/core/Scene.h"
#include "engine/input/Camera.h"
#include "engine/platform/Log.h"
#include "engine/render/EglOffscreen.h"
#include "engine/render/SceneCollector.h"
#include "game/GameManager.h"
#include "tools/levelkit/LevelCars.h"

static void BM_RenderBusiestLevel(benchmark::State& state) {
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    engine::log::SetMinimumLevel(engine::log::Level::Error);
    const int w = 720, h = 1280;
    engine::render::OffscreenConfig oc;
    oc.width = w;
    oc.height = h;
    oc.samples = 1;  // the renderer multisamples itself where it should, like the window
    auto ctx = engine::render::EglOffscreen::Create(oc);
    if (!ctx.ok()) {
        state.SkipWithError(ctx.error().c_str());
        return;
    }
    const int samples = int(state.range(0));
    const bool unchanged = state.range(1) != 0;
    auto view = GameView::Create(ctx.value()->api(), samples);
    HeadlessOptions o;
    o.assetsDir = CARPARK_ASSETS_DIR;
    o.screen = {w, h};
    auto g = HeadlessGame::Create(o);
    if (!view.ok() || !g.ok()) {
        state.SkipWithError("the game could not start");
        return;
    }
    HeadlessGame& game = *g.value();
    GameManager* gm = game.scene().game;
    gm->currentLevel = levelkit::BusiestLevel(game.assets());
    gm->SpawnLevel();
    game.Advance(4.0f);
    engine::render::RenderStats stats;
    engine::render::Image img;
    ctx.value()->BindTarget();
    view.value()->DrawIfChanged(game, w, h);
    std::uint64_t drawn = view.value()->framesDrawn();
    for (auto _ : state) {
        ctx.value()->BindTarget();
        if (unchanged) {
            view.value()->DrawIfChanged(game, w, h);
        } else {
            stats = view.value()->Draw(game, w, h);
            // Wait for the GPU so the time is the whole frame's.
            (void)ctx.value()->ReadPixels(img);
        }
    }
    if (unchanged) state.counters["frames_drawn"] = double(view.value()->framesDrawn() - drawn);
    state.counters["samples"] = view.value()->renderer().samples();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.meshInstances;
    state.counters["level"] = gm->currentLevel;
}
// Args: MSAA samples (-1 = by the GL), and 1 = the frame is unchanged (nothing is drawn).
BENCHMARK(BM_RenderBusiestLevel)
    ->ArgNames({"samples", "unchanged"})
    ->Args({-1, 0})
    ->Args({4, 0})
    ->Args({-1, 1})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

static void BM_CollectBusiestLevel(benchmark::State& state) {
    engine::log::SetMinimumLevel(engine::log::Level::Error);
    const int w = 720, h = 1280;
    HeadlessOptions o;
    o.assetsDir = CARPARK_ASSETS_DIR;
    o.screen = {w, h};
    auto g = HeadlessGame::Create(o);
    if (!g.ok()) {
        state.SkipWithError(g.error().c_str());
        return;
    }
    HeadlessGame& game = *g.value();
    GameManager* gm = game.scene().game;
    gm->currentLevel = levelkit::BusiestLevel(game.assets());
    gm->SpawnLevel();
    game.Advance(4.0f);
    std::unique_ptr<engine::render::FontAtlas> font;
    if (std::string f = engine::render::FindFontFile("", "DejaVuSans-Bold.ttf"); !f.empty())
        if (auto baked = engine::render::FontAtlas::Bake({f}); baked.ok())
            font = std::make_unique<engine::render::FontAtlas>(std::move(baked.value()));
    engine::render::MeshLibrary meshes;
    engine::render::SceneCollector collector;
    engine::render::DrawList list;
    const auto camera = engine::render::CameraView::FromCamera(*game.scene().camera, w, h);
    for (auto _ : state)
        collector.Collect(game.engine().scene(), camera, game.engine().time().time, meshes,
                          font.get(), {}, list);
    state.counters["objects"] = double(game.engine().scene().objects().size());
}
BENCHMARK(BM_CollectBusiestLevel)->Unit(benchmark::kMicrosecond);
