// Renders the busiest level the game plays offscreen at 720 x 1280: time per frame
// and draw calls per frame (the budget is under 60); and the CPU walk of its
// scene that gathers what to draw, alone (no GL).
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
    auto ctx = engine::render::EglOffscreen::Create(oc);
    if (!ctx.ok()) {
        state.SkipWithError(ctx.error().c_str());
        return;
    }
    auto view = GameView::Create(ctx.value()->api());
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
    for (auto _ : state) {
        ctx.value()->BindTarget();
        stats = view.value()->Draw(game, w, h);
        // Wait for the GPU so the time is the whole frame's.
        (void)ctx.value()->ReadPixels(img);
    }
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.meshInstances;
    state.counters["level"] = gm->currentLevel;
}
BENCHMARK(BM_RenderBusiestLevel)->Unit(benchmark::kMillisecond);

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
