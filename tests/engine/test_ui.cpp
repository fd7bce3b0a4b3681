/*
 * Drives UI layout, hit testing and pointer dispatch through a whole Engine that runs without a
 * window. Fixture helpers put canvases and pinned rects into the engine's scene, and the tests
 * read back rects, the draw list or the raycast hits. Layout and hits are read straight after a
 * change, save for a new sort order, which needs a frame first. Pointer tests feed in press, move
 * and release events, run a frame and then look at the button and at a collider behind it, to see
 * which of the two got the press.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_ui {

using namespace engine;

namespace {

// Layout goes through float maths, so the fields are compared within 0.001. The checks are
// non-fatal: a wrong rect reports each field that is off, and `what` tells which table row it came
// from.
void ExpectRect(Rect r, Rect e, const std::string& what = "") {
    EXPECT_NEAR(r.x, e.x, 1e-3f) << what;
    EXPECT_NEAR(r.y, e.y, 1e-3f) << what;
    EXPECT_NEAR(r.width, e.width, 1e-3f) << what;
    EXPECT_NEAR(r.height, e.height, 1e-3f) << what;
}

struct Recorder : Component {
    int down = 0, up = 0, click = 0;
    void OnPointerDown(const PointerEvent&) override { ++down; }
    void OnPointerUp(const PointerEvent&) override { ++up; }
    void OnPointerClick(const PointerEvent&) override { ++click; }
};

// gtest builds a new fixture for each test, so the engine, its scene and `hits` start afresh and
// creation order inside one test is the full creation order.
class UITest : public ::testing::Test {
  protected:
    // Creation order matters to callers: two canvases with the same sortOrder are drawn in the
    // order they were made.
    Canvas* MakeCanvas(const char* name, int sortOrder = 0) {
        SceneObject* o = engine.scene().CreateObject(name);
        o->AddComponent<RectTransform>();
        Canvas* c = o->AddComponent<Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }
    // An object pinned by its top-left corner at `r`, relative to the parent's top-left.
    RectTransform* MakeRect(Component* parent, const char* name, Rect r) {
        // Just the parent's transform is used, so an Image can serve as parent as well as a
        // Canvas.
        SceneObject* o = engine.scene().CreateObject(name, parent->transform());
        RectTransform* rt = o->AddComponent<RectTransform>();
        rt->SetPinned({0, 0}, r.min(), r.size());
        return rt;
    }
    Image* MakeImage(Component* parent, const char* name, Rect r) {
        return MakeRect(parent, name, r)->gameObject()->AddComponent<Image>();
    }
    // RaycastAll refills the shared `hits` with the topmost graphic first, so the front is the one
    // a press would meet. With no hit the vector must not be read, hence the nullptr. A later call
    // overwrites the earlier list.
    Graphic* Top(Vec2 p) { return ui().RaycastAll(p, hits) > 0 ? hits.front() : nullptr; }
    // Press and release both arrive before the one frame, so a full tap, click included, has to be
    // handled within it.
    void Tap(Vec2 p) {
        engine.pointer().Press(p);
        engine.pointer().Release(p);
        engine.Frame(1 / 60.f);
    }
    UISystem& ui() { return engine.ui(); }

    Engine engine;
    std::vector<Graphic*> hits;
};

}  // namespace

// ---- Layout ------------------------------------------------------------------

TEST_F(UITest, AnchorsPivotAndSizeLayOutInTheParentRect) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* panel = MakeRect(canvas, "panel", {100, 200, 400, 600});
    ExpectRect(panel->CanvasRect(), {100, 200, 400, 600});
    // A plain object in between does not change the parent rect.
    SceneObject* plain = engine.scene().CreateObject("plain", panel->transform());

    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    // Expected rects are in canvas space, y down, inside the panel at (100, 200) sized 400x600.
    // For the bottom-right inset the anchor is (500, 800), the offset moves it to (490, 790), and
    // as the pivot is the rect's own bottom-right corner, a 40x40 rect starts at (450, 750). With
    // stretched anchors sizeDelta is added to the anchored span: 400 - 20 = 380 and 600 - 20 =
    // 580.
    const Case cases[] = {
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {110, 220, 50, 60}},
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {250, 450, 100, 100}},
        {"bottom-right inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 40}, {450, 750, 40, 40}},
        {"stretched, inset 10",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -20},
         {110, 210, 380, 580}},
        {"bottom bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -5}, {0, 80}, {100, 715, 400, 80}},
        {"hangs below top centre",
         {.5f, 0},
         {.5f, 0},
         {0, 1},
         {0, 30},
         {60, 20},
         {300, 210, 60, 20}},
    };
    for (const Case& c : cases) {
        // Both parents must give the same rect, because `plain` has no RectTransform and the panel
        // above it still counts as the parent rect.
        for (Transform* parent : {panel->transform(), &plain->transform()}) {
            SceneObject* o = engine.scene().CreateObject(c.what, parent);
            RectTransform* rt = o->AddComponent<RectTransform>();
            rt->anchorMin = c.anchorMin;
            rt->anchorMax = c.anchorMax;
            rt->pivot = c.pivot;
            rt->anchoredPosition = c.position;
            rt->sizeDelta = c.sizeDelta;
            ExpectRect(rt->CanvasRect(), c.expected, c.what);
        }
    }

    // Without a parent rect, or on the canvas itself, the whole reference rect.
    ExpectRect(canvas->gameObject()->GetComponent<RectTransform>()->CanvasRect(),
               {0, 0, 1080, 1920});
    RectTransform* loose = engine.scene().CreateObject("loose")->AddComponent<RectTransform>();
    // An inset of 40 on both sides leaves 1080 - 80 = 1000 by 1920 - 80 = 1840.
    loose->SetStretched(40);
    ExpectRect(loose->CanvasRect(), {40, 40, 1000, 1840});
}

TEST_F(UITest, LocalScaleScalesTheSubtreeAboutEachPivot) {
    Canvas* canvas = MakeCanvas("canvas");
    RectTransform* popup = MakeRect(canvas, "popup", {100, 200, 400, 600});  // pivot top-left
    RectTransform* child =
        engine.scene().CreateObject("child", popup->transform())->AddComponent<RectTransform>();
    child->sizeDelta = {100, 100};  // centred in the popup: (250, 450)
    // Halving about the popup's top-left pivot (100, 200) also moves the child: its left edge goes
    // from 250 to 100 + 150 / 2 = 175 and its top from 450 to 200 + 250 / 2 = 325.
    popup->transform()->SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(popup->CanvasRect(), {100, 200, 200, 300});
    ExpectRect(child->CanvasRect(), {175, 325, 50, 50});
    child->transform()->SetLocalScale({2, 2, 1});  // about its own centre
    ExpectRect(child->CanvasRect(), {150, 300, 100, 100});
    // Scales multiply down the hierarchy: 0.5 from the popup times 2 on the child.
    EXPECT_EQ(child->CanvasScale(), Vec2(1, 1));
    // A popup scaled to nothing takes no presses.
    Image* img = child->gameObject()->AddComponent<Image>();
    EXPECT_EQ(Top({200, 350}), img);
    popup->transform()->SetLocalScale({0, 0, 1});
    EXPECT_EQ(Top({200, 350}), nullptr);
}

TEST_F(UITest, ScreenRectMapsCanvasSpace) {
    Canvas* canvas = MakeCanvas("canvas");
    Image* img = MakeImage(canvas, "img", {100, 200, 200, 100});
    // Headless: the screen is the reference size, so canvas == screen.
    EXPECT_EQ(ui().ScreenToCanvas({150, 250}), Vec2(150, 250));
    EXPECT_EQ(Top({150, 250}), img);

    // A half-size column centred on a wide window.
    ui().SetScreenRect({400, 0, 540, 960});
    // The 540x960 column is half the 1080x1920 reference, so canvas (100, 200) lands at 400 + 50 =
    // 450 and 0 + 100 = 100, and sizes halve too.
    ExpectRect(ui().CanvasToScreen(img->rectTransform()->CanvasRect()), {450, 100, 100, 50});
    const Vec2 c = ui().ScreenToCanvas({450, 100});
    EXPECT_NEAR(c.x, 100, 1e-3f);
    EXPECT_NEAR(c.y, 200, 1e-3f);
    // Hits take screen points: (460, 110) is canvas (120, 220), inside the image. The old point
    // (150, 250) now lies left of the column.
    EXPECT_EQ(Top({460, 110}), img);
    EXPECT_EQ(Top({150, 250}), nullptr);
    ui().UseWholeScreen();
    EXPECT_EQ(Top({150, 250}), img);
}

// ---- Draw order and hits ---------------------------------------------------------

TEST_F(UITest, DrawOrderIsSortOrderThenDepthFirstHierarchy) {
    Canvas* a = MakeCanvas("a", 0);
    Image* bg = MakeImage(a, "bg", {0, 0, 1080, 1920});
    Image* panel = MakeImage(a, "panel", {100, 100, 500, 500});
    Image* icon = MakeImage(panel, "icon", {50, 50, 100, 100});
    Text* label = MakeRect(a, "label", {100, 100, 500, 100})->gameObject()->AddComponent<Text>();
    Canvas* below = MakeCanvas("below", -1);  // made later, drawn first
    Image* under = MakeImage(below, "under", {0, 0, 1080, 1920});
    Canvas* tie = MakeCanvas("tie", 0);  // same order as a: made later, on top
    Image* over = MakeImage(tie, "over", {900, 900, 100, 100});

    // A child is drawn right after its parent and before the parent's next sibling, which puts
    // icon between panel and label.
    const std::vector<Graphic*> expected = {under, bg, panel, icon, label, over};
    EXPECT_EQ(ui().DrawList(), expected);

    // Topmost first, only what contains the point.
    ui().RaycastAll({160, 160}, hits);
    // The icon's rect is relative to the panel, so on the canvas it covers 150 to 250 both ways
    // and contains (160, 160).
    EXPECT_EQ(hits, (std::vector<Graphic*>{label, icon, panel, bg, under}));
    ui().RaycastAll({950, 950}, hits);
    EXPECT_EQ(hits, (std::vector<Graphic*>{over, bg, under}));

    // Sort order changes are picked up on the next frame.
    below->sortOrder = 5;
    engine.Frame(1 / 60.f);
    EXPECT_EQ(Top({10, 10}), under);
}

TEST_F(UITest, InactiveDisabledAndNonRaycastGraphicsAreSkipped) {
    Canvas* canvas = MakeCanvas("canvas");
    const Rect r{100, 100, 200, 200};
    Image* bottom = MakeImage(canvas, "bottom", r);
    Image* middle = MakeImage(canvas, "middle", r);
    // Nested at offset (0, 0), so it covers the same canvas area as its parent and the two others;
    // order alone decides the hit.
    Image* top = MakeImage(middle, "top", {0, 0, 200, 200});
    const Vec2 p{150, 150};
    ASSERT_EQ(Top(p), top);

    // No frame between the steps: changes must show at once.
    top->raycastTarget = false;
    EXPECT_EQ(Top(p), middle);
    top->raycastTarget = true;
    middle->SetEnabled(false);  // its child still counts
    EXPECT_EQ(Top(p), top);
    middle->gameObject()->SetActive(false);  // takes the child with it
    EXPECT_EQ(Top(p), bottom);
    EXPECT_EQ(ui().DrawList().size(), 1u);
    bottom->SetAlpha(0);  // invisible blockers still block
    EXPECT_EQ(Top(p), bottom);
    canvas->SetEnabled(false);
    EXPECT_EQ(Top(p), nullptr);
    EXPECT_TRUE(ui().DrawList().empty());
    canvas->SetEnabled(true);
    // The middle Image component was disabled above and is not enabled again here; the hit comes
    // from its child.
    middle->gameObject()->SetActive(true);
    EXPECT_EQ(Top(p), top);
}

// ---- Pointer dispatch --------------------------------------------------------

class UIPointerTest : public UITest {
  protected:
    // The car sits at the origin in front of the camera at z = -10, which puts it at the screen
    // centre. The button spans 440 to 640 by 860 to 1060, so `centre` is over both and a press
    // there shows which side wins.
    UIPointerTest() {
        SceneObject* cam = engine.scene().CreateObject("camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        SceneObject* car = engine.scene().CreateObject("car");
        car->AddComponent<BoxCollider>();
        world = car->AddComponent<Recorder>();
        canvas = MakeCanvas("canvas");
        buttonImage = MakeImage(canvas, "button", {440, 860, 200, 200});  // over the car
        button = buttonImage->gameObject()->AddComponent<Button>();
        button->AddListener([this] { ++clicks; });
    }

    Recorder* world;
    Canvas* canvas;
    Image* buttonImage;
    Button* button;
    int clicks = 0;
    const Vec2 centre{540, 960};
};

TEST_F(UIPointerTest, UIGetsThePressBeforeTheWorld) {
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->down + world->up + world->click, 0);

    button->gameObject()->SetActive(false);
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->click, 1);

    // A graphic with no handler above it still swallows the press.
    button->gameObject()->SetActive(true);
    // Made after the button under the same canvas, so it is drawn and hit first. Neither it nor
    // its canvas has a listener, yet the car's count stays at the 1 left by the tap before.
    Image* blocker = MakeImage(canvas, "blocker", {0, 0, 1080, 1920});
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->down, 1);
    blocker->raycastTarget = false;
    Tap(centre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIPointerTest, PressesBubbleUpToTheFirstHandler) {
    Image* icon = MakeImage(buttonImage, "icon", {60, 40, 50, 50});  // (500, 900) on the canvas
    Recorder* iconRecorder =
        icon->gameObject()->AddComponent<Recorder>();  // does not handle pointers
    // The hit is the icon, but the click is counted by the Button on its parent: the search for a
    // handler passes over the icon's own object.
    Tap({510, 910});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(iconRecorder->down, 0);

    // Pressed on the button, released off it: up but no click.
    engine.pointer().Press(centre);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(button->pressed());
    // The press belongs to the component that handled it, the Button, and not to the Image that
    // was hit. It stays held over frames that bring no new event.
    EXPECT_EQ(engine.pointer().pressedUI(), button);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(button->pressed());
    // The release point is off the button, yet the button must still hear of it, or it would stay
    // pressed. The 1 in `clicks` is from the earlier tap.
    engine.pointer().Release({10, 10});
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIPointerTest, NonInteractableButtonBlocksButIgnoresPresses) {
    button->interactable = false;
    engine.pointer().Press(centre);
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(button->pressed());
    engine.pointer().Release(centre);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(clicks, 0);
    // A button that refuses the press must still keep it from the car behind.
    EXPECT_EQ(world->down, 0);
}

TEST_F(UIPointerTest, IsPointerOverUIFollowsThePointer) {
    PointerInput& pointer = engine.pointer();
    pointer.Move(centre);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(pointer.IsPointerOverUI());
    pointer.Move({10, 10});
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(pointer.IsPointerOverUI());
    pointer.Move(centre);
    engine.Frame(1 / 60.f);
    buttonImage->raycastTarget = false;
    // No frame runs after the flag is cleared, so the answer has to reflect the current graphics
    // and not a result kept from the last frame.
    EXPECT_FALSE(pointer.IsPointerOverUI());
}

TEST_F(UIPointerTest, ListenersRunInOrderAndMayChangeTheButton) {
    std::string log;
    // Drops the fixture's counting listener, so that `log` and listenerCount see just the ones
    // added here.
    button->RemoveAllListeners();
    button->AddListener([&] { log += "a"; });
    button->AddListener([&] {
        log += "b";
        // Rebind and hide mid-click: the rest of this click still runs.
        button->RemoveAllListeners();
        button->AddListener([&] { log += "n"; });
        button->gameObject()->SetActive(false);
    });
    button->AddListener([&] { log += "c"; });
    Tap(centre);
    EXPECT_EQ(log, "abc");
    // The one left is "n", added during the click. It must not run in that same click, which is
    // why the log has no "n" until the second tap.
    EXPECT_EQ(button->listenerCount(), 1u);
    EXPECT_FALSE(button->pressed());

    button->gameObject()->SetActive(true);
    Tap(centre);
    EXPECT_EQ(log, "abcn");
    EXPECT_EQ(world->down, 0);
}

}  // namespace test_ui
