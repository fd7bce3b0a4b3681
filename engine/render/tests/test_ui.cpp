/*
 * Checks how a tree of UI widgets becomes a flat list of draw commands. Most tests build widgets
 * under one canvas in a fresh engine, collect them for a chosen framebuffer size and compare
 * positions, colours and order with hand-worked values. Layout uses screen units of 1080 by 1920,
 * while the list holds framebuffer pixels. The last test fills a draw list directly and counts
 * allocations.
 */
#include <gtest/gtest.h>

#include "AllocCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/UiCollector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine::render {
namespace {

// The canvas lives in the engine's scene, so this pointer and those from Widget() are good only as
// long as the fixture.
struct UiFixture {
    Engine engine;
    SceneObject* canvas;
    UiFixture() {
        engine.screen() = {1080, 1920};
        canvas = engine.scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Anchored at the parent's top left corner, so pos is the distance from there with y growing
    // downwards. Without a parent the widget goes directly under the canvas.
    SceneObject* Widget(Vec2 pos, Vec2 size, Transform* parent = nullptr) {
        SceneObject* o = engine.scene().CreateObject("w", parent ? parent : &canvas->transform());
        o->AddComponent<RectTransform>()->SetPinned(Vec2(0), pos, size);
        return o;
    }
    // The screen size stays fixed while the framebuffer size varies; their ratio is the scale the
    // tests check. Each call fills a new list, so results from before and after a change can be
    // compared.
    UiDrawList Collect(int fbW, int fbH) {
        UiDrawList list;
        CollectUi(engine.ui(), engine.screen().width, engine.screen().height, fbW, fbH, {}, list);
        return list;
    }
};

TEST(UiCollector, ImagesBecomeRectsInFramebufferPixels) {
    struct Case {
        int fbW, fbH;
        float scale;  // framebuffer pixels per screen pixel
    };
    // All three keep the screen's shape, so one scale serves both axes. At 720 by 1280 it is 2/3:
    // x goes from 100 to 66.7, width from 300 to 200 and the corner radius from 30 to 20.
    const Case cases[] = {{1080, 1920, 1.0f}, {720, 1280, 2.0f / 3.0f}, {540, 960, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fbW);
        UiFixture f;
        auto* img = f.Widget(Vec2(100, 200), Vec2(300, 120))->AddComponent<Image>();
        img->color = Vec3(0.2f, 0.4f, 0.6f);
        img->SetAlpha(0.5f);
        img->cornerRadius = 30;
        img->fillMethod = FillMethod::Radial;
        img->SetFillAmount(0.25f);
        UiDrawList list = f.Collect(c.fbW, c.fbH);
        ASSERT_EQ(list.commands().size(), 1u);
        const UiRect& r = list.rect(0);
        EXPECT_NEAR(r.rect.x, 100 * c.scale, 1e-3f);
        EXPECT_NEAR(r.rect.y, 200 * c.scale, 1e-3f);
        EXPECT_NEAR(r.rect.z, 300 * c.scale, 1e-3f);
        EXPECT_NEAR(r.rect.w, 120 * c.scale, 1e-3f);
        EXPECT_NEAR(r.radius, 30 * c.scale, 1e-3f);
        // The image's alpha becomes the fourth colour component; the colour itself is not
        // multiplied by it.
        EXPECT_EQ(r.color, Vec4(0.2f, 0.4f, 0.6f, 0.5f));
        EXPECT_EQ(r.fill, UiFill::Radial360);
        EXPECT_FLOAT_EQ(r.fillAmount, 0.25f);
    }
}

TEST(UiCollector, KeepsDrawOrderAndMapsTexts) {
    UiFixture f;
    // The panel starts at the origin, so the text inside it keeps its own offset: 40 becomes 20 at
    // half scale.
    SceneObject* panel = f.Widget(Vec2(0), Vec2(1080, 400));
    panel->AddComponent<Image>();
    auto* t = f.Widget(Vec2(40, 50), Vec2(500, 100), &panel->transform())->AddComponent<Text>();
    t->text = "Level 3";
    t->fontSize = 60;
    t->alignment = TextAlignment::Right;
    t->bold = true;
    t->color = Vec3(1, 0.5f, 0);
    auto* hidden = f.Widget(Vec2(0), Vec2(10, 10))->AddComponent<Image>();
    hidden->SetAlpha(0);
    auto* empty = f.Widget(Vec2(0), Vec2(10, 10))->AddComponent<Text>();
    (void)empty;
    UiDrawList list = f.Collect(540, 960);
    ASSERT_EQ(list.commands().size(), 2u);  // invisible image and empty text skipped
    EXPECT_EQ(list.commands()[0].kind, UiDrawList::Kind::Rect);
    EXPECT_EQ(list.commands()[1].kind, UiDrawList::Kind::Text);
    // Texts have their own numbering. This one is command 1 but text 0, since the command before
    // it is a rect.
    EXPECT_EQ(list.text(0), "Level 3");
    const UiTextStyle& st = list.textItem(0).style;
    EXPECT_NEAR(st.size, 30, 1e-3f);
    EXPECT_EQ(st.hAlign, HAlign::Right);
    EXPECT_EQ(st.font, kFontBold);
    EXPECT_NEAR(st.rect.x, 20, 1e-3f);
    EXPECT_EQ(st.color, Vec4(1, 0.5f, 0, 1));
}

TEST(UiCollector, ScaledButtonsShrinkAndPressedOnesDarken) {
    UiFixture f;
    SceneObject* b = f.Widget(Vec2(100, 100), Vec2(200, 200));
    auto* img = b->AddComponent<Image>();
    img->color = Vec3(1);
    auto* button = b->AddComponent<Button>();
    // Half scale makes the 200 wide button 100 wide in the list, although its size in the layout
    // is unchanged.
    b->transform().SetLocalScale(Vec3(0.5f, 0.5f, 1));
    UiDrawList up = f.Collect(1080, 1920);
    // No release follows, so the button is still pressed when the second list is collected.
    button->OnPointerDown({});
    UiDrawList down = f.Collect(1080, 1920);
    ASSERT_EQ(up.commands().size(), 1u);
    EXPECT_NEAR(up.rect(0).rect.z, 100, 1e-3f);
    EXPECT_EQ(up.rect(0).color.x, 1.0f);
    EXPECT_LT(down.rect(0).color.x, 0.95f);
}

TEST(UiCollector, ADimImageBecomesADimCommand) {
    UiFixture f;
    f.Widget(Vec2(0), Vec2(1080, 1920))->AddComponent<Image>()->dim = true;
    f.Widget(Vec2(10), Vec2(100))->AddComponent<Image>();
    UiDrawList list = f.Collect(1080, 1920);
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(list.commands()[0].kind, UiDrawList::Kind::Dim);
    // A dim command keeps its area among the rects, so it is reached through the index the command
    // carries. Covering the whole screen, it must come before the image that is drawn over it.
    EXPECT_EQ(list.rect(list.commands()[0].index).rect, Vec4(0, 0, 1080, 1920));
    EXPECT_EQ(list.commands()[1].kind, UiDrawList::Kind::Rect);
}

TEST(UiDrawList, ReusesItsStorageAcrossFrames) {
    UiDrawList list;
    for (int frame = 0; frame < 3; ++frame) {
        // Under sanitizers nothing is counted and the check holds trivially.
        const std::size_t before = support::CountedAllocations();
        list.Clear();
        list.AddRect({});
        // Long enough that a separate string for each item would have to allocate.
        list.AddText("a longer text than fits in place", {});
        list.AddText("", {});  // nothing to draw
        list.AddText("x", {});
        const std::size_t allocations = support::CountedAllocations() - before;
        // The first frame may grow the buffers. Later frames add the same items, so Clear() must
        // keep the capacity for the count to be 0.
        if (frame > 0) {
            EXPECT_EQ(allocations, 0u) << "frame " << frame;
        }
        // Four items were added but the empty text leaves no command and takes no number, which
        // makes "x" text 1.
        ASSERT_EQ(list.commands().size(), 3u);
        EXPECT_EQ(list.text(0), "a longer text than fits in place");
        EXPECT_EQ(list.text(1), "x");
    }
}

}  // namespace
}  // namespace engine::render
