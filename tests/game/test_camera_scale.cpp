/*
 * Checks that CameraScale crops the camera to a centred 9:16 picture while the UI keeps the whole
 * screen, running one frame of a new engine for each screen size.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/ui/UISystem.h"
#include "ui/camera/CameraScale.h"

TEST(CameraScale, KeepsThePictureShapeWithCentredBars) {
    struct Case {
        int w, h;
        engine::Rect viewport;  // fractions, y from the bottom
    };
    // At 1080 wide, 9:16 needs 1920 of 2400 rows: 0.8, with 0.1 below and above. At 2048 high it
    // needs 1152 of 1536 columns: 0.75, with 0.125 on each side.
    const Case cases[] = {
        {1080, 1920, {0, 0, 1, 1}},           // exactly 9:16: the whole screen
        {1080, 2400, {0, 0.1f, 1, 0.8f}},     // taller: bars above and below
        {1536, 2048, {0.125f, 0, 0.75f, 1}},  // wider: bars left and right
    };
    for (const Case& c : cases) {
        engine::EngineConfig config;
        config.screen = {c.w, c.h};
        engine::Engine engine(config);
        // Created inactive, so targetSize is in place before the components become active.
        engine::SceneObject* cam = engine.scene().CreateObject("camera", nullptr, false);
        auto* camera = cam->AddComponent<engine::Camera>();
        cam->AddComponent<CameraScale>()->targetSize = {9, 16};
        cam->SetActive(true);
        engine.Frame(1 / 60.f);
        EXPECT_NEAR(camera->viewport.x, c.viewport.x, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(camera->viewport.y, c.viewport.y, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(camera->viewport.width, c.viewport.width, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(camera->viewport.height, c.viewport.height, 1e-5f) << c.w << "x" << c.h;
        engine::Rect ui = engine.ui().screenRect();
        EXPECT_EQ(ui.width, float(c.w)) << "the UI keeps the whole screen";
        EXPECT_EQ(ui.height, float(c.h));
        const engine::Vec2 canvas = engine.ui().canvasSize();
        EXPECT_NEAR(canvas.x / canvas.y, float(c.w) / float(c.h), 1e-4f) << "in its shape";
        // The canvas may grow past the 1080x1920 reference in one direction but must not shrink
        // below it.
        EXPECT_GE(canvas.x, 1080 - 1e-3f);
        EXPECT_GE(canvas.y, 1920 - 1e-3f);
    }
}
