// A window resized or a phone turned after the start: the camera refits its
// 9:16 picture, the UI spreads over the whole screen in the screen's shape
// and a tap still reaches the car under it.
#include <gtest/gtest.h>

#include "app/desktop/GameView.h"
#include "app/driver/HeadlessGame.h"
#include "cars/Car.h"
#include "engine/input/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GlfwWindow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "ui/camera/BoardFraming.h"

namespace {

TEST(ResizeGame, RefitsThePictureAndTheUiAndTapsStillLand) {
    struct Case {
        int width, height;
        engine::Rect viewport;  // fractions, y from the bottom
        engine::Rect ui;        // the picture, pixels, y down
        engine::Vec2 canvas;    // the canvas's size in reference pixels
    };
    const Case cases[] = {
        {1920, 1080, {0.3418f, 0, 0.3164f, 1}, {656.25f, 0, 607.5f, 1080}, {3413.3f, 1920}},
        {1080, 2400, {0, 0.1f, 1, 0.8f}, {0, 240, 1080, 1920}, {1080, 2400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        HeadlessOptions o;
        o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
        o.levelsDir = std::string(CARPARK_FIXTURES_DIR) + "/levels";
        auto g = HeadlessGame::Create(o);
        ASSERT_TRUE(g.ok()) << g.error();
        HeadlessGame& game = *g.value();
        ResizeGame(game, c.width, c.height);

        const engine::Rect v = game.scene().camera->viewport;
        EXPECT_NEAR(v.x, c.viewport.x, 1e-3f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-3f);
        EXPECT_NEAR(v.width, c.viewport.width, 1e-3f);
        EXPECT_NEAR(v.height, c.viewport.height, 1e-3f);
        const engine::Rect ui = game.engine().ui().screenRect();
        EXPECT_EQ(ui.width, float(c.width));
        EXPECT_EQ(ui.height, float(c.height));
        EXPECT_NEAR(game.engine().ui().canvasSize().x, c.canvas.x, 0.5f);
        EXPECT_NEAR(game.engine().ui().canvasSize().y, c.canvas.y, 0.5f);

        game.Advance(4);  // the queue runs in
        const engine::Vec2 p = game.CarScreenPoint(0);
        EXPECT_GT(p.x, c.ui.x);
        EXPECT_LT(p.x, c.ui.x + c.ui.width);
        ASSERT_TRUE(game.TapCar(0).ok());
        game.Advance(1);
        EXPECT_TRUE(game.car(0)->hasSlot);
    }
}

}  // namespace

// The window opens at the largest 9:16 that fits the monitor's work area, at
// most 720 x 1280, so a 1080-pixel-high screen shows the booster row.
TEST(WindowSize, TheLargestPortraitThatFitsTheWorkArea) {
    struct Case {
        int areaWidth, areaHeight, width, height;
    };
    const Case cases[] = {
        {1920, 984, 553, 984},    // 1920 x 1080, less the panel and the title bar
        {2560, 1392, 720, 1280},  // room to spare: never larger than asked
        {300, 2000, 300, 533},    // a narrow area limits the width
    };
    for (const Case& c : cases) {
        int w = 720, h = 1280;
        engine::render::FitWindowSize(c.areaWidth, c.areaHeight, w, h);
        EXPECT_EQ(w, c.width) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(h, c.height) << c.areaWidth << "x" << c.areaHeight;
    }
}

// The camera frames the roads, slots, queue and cars at the largest size the
// picture leaves free of the HUD: every road in view, the outline touching the
// free area's sides, on a tall phone and a 9:16 one, after a turn too.
TEST(BoardFraming, EveryRoadInViewAtTheLargestSizeThatFits) {
    struct Case {
        int width, height, level;
        bool startup;  // built behind the loading bar, as the window and the page do
    };
    const Case cases[] = {{1170, 2532, 1, true}, {1170, 2532, 24, false}, {1080, 1920, 24, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", level " << c.level);
        HeadlessOptions o;
        o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
        o.screen = {c.width, c.height};
        o.startLevel = c.level;
        o.startup = c.startup;
        auto g = HeadlessGame::Create(o);
        ASSERT_TRUE(g.ok()) << g.error();
        HeadlessGame& game = *g.value();
        game.Advance(c.startup ? 6 : 0.5f);
        for (int turn = 0; turn < 2; ++turn) {
            if (turn == 1) {  // turned away and back: the same framing
                ResizeGame(game, c.height, c.width);
                ResizeGame(game, c.width, c.height);
            }
            engine::Camera* cam = game.scene().camera;
            auto* framing = cam->gameObject()->GetComponent<BoardFraming>();
            ASSERT_NE(framing, nullptr);
            std::vector<engine::Vec3> pts = framing->points;
            framing->morePoints(pts);
            // Every road's and slot's box, as the physics world has them now.
            for (const engine::BoxCollider* box : game.engine().physics().colliders()) {
                const engine::Mat4 m = box->transform()->localToWorldMatrix();
                for (float x : {-0.5f, 0.5f})
                    for (float z : {-0.5f, 0.5f})
                        pts.push_back(engine::Vec3(
                            m *
                            engine::Vec4(box->center + box->size * engine::Vec3(x, -0.5f, z), 1)));
            }
            engine::Vec2 lo(1e9f), hi(-1e9f);
            for (const engine::Vec3& p : pts) {
                const engine::Vec3 s = cam->WorldToScreenPoint(p);
                lo = glm::min(lo, engine::Vec2(s));
                hi = glm::max(hi, engine::Vec2(s));
            }
            const engine::UISystem& ui = game.engine().ui();
            const engine::Rect pic = cam->PixelRect();
            const float m = framing->margin * ui.scale();
            const float top =
                std::max(pic.y, ui.CanvasToScreen(framing->topBar->CanvasRect()).max().y) + m;
            const float bottom = std::min(pic.y + pic.height,
                                          ui.CanvasToScreen(framing->bottomBar->CanvasRect()).y) -
                                 m;
            EXPECT_GE(lo.x, pic.x + m - 1);
            EXPECT_LE(hi.x, pic.x + pic.width - m + 1);
            EXPECT_GE(lo.y, top - 1);
            EXPECT_LE(hi.y, bottom + 1);
            const bool fillsWidth = hi.x - lo.x > pic.width - 2 * m - 2;
            const bool fillsHeight = hi.y - lo.y > bottom - top - 2;
            EXPECT_TRUE(fillsWidth || fillsHeight) << "no larger size fits";
        }
    }
}
