// Renders the real game offscreen and looks at the picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop/GameView.h"
#include "app/driver/HeadlessGame.h"
#include "cars/Car.h"
#include "engine/render/EglOffscreen.h"
#include "game/CarMaterialData.h"
#include "support/testing/SkipOrFailOnCi.h"

namespace {
struct Offscreen {
    std::unique_ptr<engine::render::EglOffscreen> ctx;
    std::unique_ptr<GameView> view;
    std::string error;
    Offscreen(int w, int h) {
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        engine::render::OffscreenConfig c;
        c.width = w;
        c.height = h;
        auto r = engine::render::EglOffscreen::Create(c);
        if (!r.ok()) {
            error = r.error();
            return;
        }
        ctx = std::move(r.value());
        auto v = GameView::Create(ctx->api());
        if (!v.ok()) {
            error = v.error();
            return;
        }
        view = std::move(v.value());
    }
};
}  // namespace

TEST(RenderSmoke, LevelOneShowsItsCarsWhereTheyStand) {
    const int w = 360, h = 640;
    Offscreen off(w, h);
    if (!off.view) SKIP_OR_FAIL_ON_CI("no offscreen GL here: " << off.error);
    HeadlessOptions o;
    o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
    o.levelsDir = std::string(CARPARK_FIXTURES_DIR) + "/levels";
    o.screen = {w, h};
    auto g = HeadlessGame::Create(o);
    ASSERT_TRUE(g.ok()) << g.error();
    HeadlessGame& game = *g.value();
    game.Advance(1.0f);
    off.ctx->BindTarget();
    auto stats = off.view->Draw(game, w, h);
    EXPECT_GT(stats.drawCalls, 0);
    EXPECT_LT(stats.drawCalls, 60);
    engine::render::Image img;
    ASSERT_TRUE(off.ctx->ReadPixels(img).ok());

    // Each car's paint shows around its projected centre (the white arrow sits
    // on the roof, so look at a small patch rather than one pixel).
    for (int i = 0; i < 4; ++i) {
        Car* car = game.car(i);
        engine::Vec2 p = game.CarScreenPoint(i);
        ASSERT_TRUE(p.x >= 8 && p.y >= 8 && p.x < w - 8 && p.y < h - 8)
            << "car " << i << " is on screen";
        engine::Vec3 want =
            CarMaterialData::Instance->GetCarMaterial(car->carColorType, car->carType).color;
        float best = 10;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const std::uint8_t* px =
                    &img.rgba[(size_t(int(p.y) + dy) * size_t(w) + size_t(int(p.x) + dx)) * 4];
                engine::Vec3 seen(px[0] / 255.f, px[1] / 255.f, px[2] / 255.f);
                best = std::min(best, glm::length(seen - want));
            }
        EXPECT_LT(best, 0.2f) << "car " << i << " shows its colour";
    }
}

// Mesa's EGL keeps a few bytes until exit on its own; leaks of ours are
// caught by every other suite.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
