/*
 * Checks how the camera maps between world and screen, and how pointer input finds objects and
 * calls their hooks. The camera tests build their own engines and compare projected points with
 * values worked out by hand on a 1080 by 1920 screen. The pointer tests share a fixture whose
 * camera looks at the origin from 10 units away. They queue presses and releases, run a frame to
 * dispatch them, then read the counters that Recorder components keep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/BoxCollider.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The scene owns the camera, so the returned pointer is good only while the engine lives.
Camera* MakeCamera(Engine& engine, Vec3 position, Vec3 lookAt) {
    SceneObject* o = engine.scene().CreateObject("camera");
    o->transform().SetPosition(position);
    o->transform().LookAt(lookAt);
    return o->AddComponent<Camera>();
}

// Records the pointer hooks an object receives.
struct Recorder : Component {
    int down = 0, up = 0, click = 0;
    Vec3 lastPoint{0};
    // Makes the object switch itself off in the middle of its own press, before a release queued
    // for the same frame is handled.
    bool deactivateOnDown = false;
    void OnPointerDown(const PointerEvent& e) override {
        ++down;
        lastPoint = e.worldPoint;
        if (deactivateOnDown) gameObject()->SetActive(false);
    }
    void OnPointerUp(const PointerEvent& e) override {
        ++up;
        lastPoint = e.worldPoint;
    }
    void OnPointerClick(const PointerEvent&) override { ++click; }
};

}  // namespace

// ---- Camera ----------------------------------------------------------------

TEST(Camera, PointAheadProjectsToTheCentre) {
    Engine engine;
    Camera* cam = MakeCamera(engine, {0, 10, -10}, {0, 0, 0});
    Vec3 s = cam->WorldToScreenPoint({0, 0, 0});
    // The third component is the depth along the camera's forward axis: from (0, 10, -10) to the
    // origin that is the root of 100 + 100, about 14.14.
    ExpectNear(s, {540, 960, std::sqrt(200.0f)});
    // The centre's ray goes straight at the target from the near plane.
    Ray r = cam->ScreenPointToRay({540, 960});
    ExpectNear(r.direction, glm::normalize(Vec3(0, -10, 10)));
    // Projecting the ray's origin back gives a depth equal to nearClip, which shows that rays
    // start on the near plane and not at the camera.
    EXPECT_NEAR(cam->WorldToScreenPoint(r.origin).z, cam->nearClip, 1e-4f);
}

TEST(Camera, RightIsRightAndUpIsUp) {
    // Screen y grows downwards, so "up" means a smaller y.
    struct Case {
        float yaw;
        Vec3 right, up;  // world offsets that must show right of / above the centre
    };
    const Case cases[] = {
        {0, {1, 0, 0}, {0, 1, 0}},
        {90, {0, 0, -1}, {0, 1, 0}},
        {180, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Engine engine;
        SceneObject* o = engine.scene().CreateObject("camera");
        o->transform().SetRotation(Euler(0, c.yaw, 0));
        Camera* cam = o->AddComponent<Camera>();
        // The camera stands at the origin, so this point is dead centre at every yaw. A one-unit
        // offset from it must then move the pixel along one axis and leave the other alone.
        const Vec3 ahead = o->transform().forward() * 10.0f;
        Vec3 right = cam->WorldToScreenPoint(ahead + c.right);
        Vec3 up = cam->WorldToScreenPoint(ahead + c.up);
        EXPECT_GT(right.x, 540 + 1) << "yaw " << c.yaw;
        EXPECT_NEAR(right.y, 960, 1e-2f) << "yaw " << c.yaw;
        EXPECT_LT(up.y, 960 - 1) << "yaw " << c.yaw;
        EXPECT_NEAR(up.x, 540, 1e-2f) << "yaw " << c.yaw;
    }
}

TEST(Camera, ScreenRaysWorldPointsAndMatricesAgree) {
    Engine engine;
    Camera* cam = MakeCamera(engine, {3, 12, -8}, {0, 0, 2});
    cam->fieldOfView = 45;
    // Taken after the field of view is set and used for every point below; moving or changing the
    // camera later would leave it out of date.
    const Mat4 clip = cam->ProjectionMatrix() * cam->ViewMatrix();
    for (Vec2 p : {Vec2(540, 960), Vec2(0, 0), Vec2(1079, 1919), Vec2(100, 1500), Vec2(900, 300)}) {
        const Ray ray = cam->ScreenPointToRay(p);
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        // Near, middling and far depths along the same ray must all come back to the pixel it
        // started from.
        for (float d : {1.0f, 15.0f, 300.0f}) {
            const Vec3 world = ray.GetPoint(d);
            const Vec3 back = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, p.x, 1e-2f);
            EXPECT_NEAR(back.y, p.y, 1e-2f);
            // The depth in back.z is what lets the pixel be turned back into a single world point.
            ExpectNear(cam->ScreenToWorldPoint(back), world, 1e-2f);
            // The renderer's matrices put the point at the same pixel.
            const Vec4 c = clip * Vec4(world, 1);
            // Clip x from -1 to 1 maps to 0 to 1080. The y below is flipped, since clip y grows
            // upwards and screen y downwards: 1 maps to 0 and -1 to 1920.
            EXPECT_NEAR((c.x / c.w + 1) * 0.5f * 1080, p.x, 1e-1f);
            EXPECT_NEAR((1 - c.y / c.w) * 0.5f * 1920, p.y, 1e-1f);
        }
    }
    // Depth along forward maps to the clip range ends at the near and far planes.
    const Vec3 f = cam->transform()->forward();
    const Vec3 o = cam->transform()->position();
    Vec4 n = clip * Vec4(o + f * cam->nearClip, 1);
    Vec4 fa = clip * Vec4(o + f * cam->farClip, 1);
    EXPECT_NEAR(n.z / n.w, -1, 1e-4f);
    EXPECT_NEAR(fa.z / fa.w, 1, 1e-3f);
}

TEST(Camera, ViewportDrawsIntoASubRectangle) {
    Engine engine;
    Camera* cam = MakeCamera(engine, {0, 0, -10}, {0, 0, 0});
    // Viewport y counts from the bottom: this is the middle of the top half.
    cam->viewport = {0.25f, 0.5f, 0.5f, 0.5f};
    // The left edge is 0.25 * 1080 = 270. The rectangle reaches from half the height to the very
    // top, so its y counted from the top is 0.
    const Rect px = cam->PixelRect();
    EXPECT_FLOAT_EQ(px.x, 270);
    EXPECT_FLOAT_EQ(px.y, 0);
    EXPECT_FLOAT_EQ(px.width, 540);
    EXPECT_FLOAT_EQ(px.height, 960);
    EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);

    // The middle of the rectangle is 270 + 270 = 540 across and 0 + 480 = 480 down, at a depth of
    // 10.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {540, 480, 10});
    // The top of the field of view lands on the viewport's top edge.
    const float top = 10 * std::tan(30 * kDeg2Rad);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 0}).y, 0, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, -top, 0}).y, 960, 1e-2f);
    const Ray r = cam->ScreenPointToRay({810, 480});  // right edge, halfway down
    // The sideways slope is the vertical one times the aspect: 0.577 * 0.5625, about 0.325.
    EXPECT_NEAR(r.direction.x / r.direction.z, std::tan(30 * kDeg2Rad) * cam->aspect(), 1e-4f);
}

TEST(Camera, MainIsTheFirstEnabledCamera) {
    Engine engine;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera(engine, {0, 0, 0}, {0, 0, 1});
    Camera* b = MakeCamera(engine, {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), b);
    // Coming back puts a behind b in the order, so b stays the main camera until it is disabled
    // itself.
    a->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
}

TEST(Camera, MainBelongsToEachEngine) {
    Engine a;
    Camera* ca = MakeCamera(a, {0, 0, 0}, {0, 0, 1});
    const Camera* seen = nullptr;
    // Runs inside a's own frame, so it records which camera is main while a is the engine at work.
    a.onRender = [&seen] { seen = Camera::main(); };
    {
        Engine b;
        EXPECT_EQ(Camera::main(), nullptr) << "a new engine has no camera yet";
        Camera* cb = MakeCamera(b, {0, 0, 0}, {0, 0, 1});
        EXPECT_EQ(Camera::main(), cb);
        // The newer engine b is current out here, yet the frame must look up cameras in a for as
        // long as it runs.
        a.Frame(1.0f / 60);
        EXPECT_EQ(seen, ca) << "a's frame sees a's camera";
    }
    EXPECT_EQ(Camera::main(), ca) << "b's teardown leaves a's cameras alone";
}

TEST(Camera, MainIsClearedWhenTheSceneGoes) {
    {
        Engine engine;
        MakeCamera(engine, {0, 0, 0}, {0, 0, 1});
        // Without this check the null expected at the end would also pass if no camera had ever
        // been registered.
        ASSERT_NE(Camera::main(), nullptr);
    }
    EXPECT_EQ(Camera::main(), nullptr);
}

// ---- Pointer ----------------------------------------------------------------

class PointerTest : public ::testing::Test {
  protected:
    // The engine member is declared first, so it already exists here. The camera's axis runs
    // through the origin, which puts an object placed there under the centre pixel.
    PointerTest() { camera = MakeCamera(engine, {0, 0, -10}, {0, 0, 0}); }

    Recorder* Target(const char* name, Vec3 position, int layer = Layers::Car) {
        SceneObject* o = engine.scene().CreateObject(name);
        o->transform().SetPosition(position);
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>();
        // The recorder starts on the same object as the collider, because a hit on the collider is
        // reported to the components of its object.
        return o->AddComponent<Recorder>();
    }
    PointerInput& pointer() { return engine.pointer(); }

    Engine engine;
    Camera* camera;
    const Vec2 centre{540, 960};
};

TEST_F(PointerTest, TapOnColliderSendsDownUpClickAndFrameFlags) {
    Recorder* car = Target("car", {0, 0, 0});
    pointer().Press(centre);
    EXPECT_FALSE(pointer().GetButtonDown());  // queued until the next frame
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(pointer().GetButtonDown());
    EXPECT_TRUE(pointer().IsPressed());
    EXPECT_EQ(pointer().pressedObject(), car->gameObject());
    EXPECT_EQ(car->down, 1);
    // The ray meets the front face of a unit box, half a unit nearer the camera than the box's
    // centre.
    ExpectNear(car->lastPoint, {0, 0, -0.5f});

    engine.Frame(1 / 60.f);
    EXPECT_FALSE(pointer().GetButtonDown());
    EXPECT_TRUE(pointer().IsPressed());

    pointer().Release(centre);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(pointer().GetButtonUp());
    EXPECT_FALSE(pointer().IsPressed());
    EXPECT_EQ(car->up, 1);
    EXPECT_EQ(car->click, 1);

    // Press and release within one frame: both flags, both dispatched, in order.
    pointer().Press(centre);
    // Neither event may swallow the other when both wait for the same frame, as happens with a
    // quick tap on a slow display.
    pointer().Release(centre);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(pointer().GetButtonDown());
    EXPECT_TRUE(pointer().GetButtonUp());
    EXPECT_FALSE(pointer().IsPressed());
    EXPECT_EQ(car->down, 2);
    EXPECT_EQ(car->click, 2);
}

TEST_F(PointerTest, ReleaseAwayFromThePressedObjectIsNoClick) {
    Recorder* car = Target("car", {0, 0, 0});
    Recorder* other = Target("other", {3, 0, 0});
    pointer().Press(centre);
    engine.Frame(1 / 60.f);
    // Converting to Vec2 drops the depth and keeps only the pixel.
    const Vec2 overOther = Vec2(camera->WorldToScreenPoint({3, 0, 0}));
    pointer().Move(overOther);
    pointer().Release(overOther);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(car->up, 1);  // the pressed object always hears the release
    EXPECT_EQ(car->click, 0);
    // The counters only grow, so a sum of zero means that none of the three hooks was called.
    EXPECT_EQ(other->down + other->up + other->click, 0);
    EXPECT_EQ(pointer().position(), overOther);
}

TEST_F(PointerTest, PicksTheNearestColliderOutsideTheUILayer) {
    // Stands closest to the camera on the same ray, so it would take the press if the UI layer
    // were not left out of the world pick.
    Recorder* uiLayer = Target("onUILayer", {0, 0, -5}, Layers::UI);
    Recorder* nearCar = Target("near", {0, 0, 0});
    Recorder* farCar = Target("far", {0, 0, 5});
    pointer().Press(centre);
    pointer().Release(centre);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(uiLayer->down, 0);
    EXPECT_EQ(nearCar->click, 1);
    EXPECT_EQ(farCar->down, 0);

    // Every component of the picked object hears it.
    Recorder* second = nearCar->gameObject()->AddComponent<Recorder>();
    pointer().Press(centre);
    pointer().Release(centre);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(nearCar->click, 2);
    EXPECT_EQ(second->click, 1);
}

TEST_F(PointerTest, NoWorldPickWithoutACameraOrInItsBars) {
    camera->viewport = {0, 0, 1, 0.5f};  // bottom half
    // The view is 2 * 10 * tan(30 degrees), about 11.55 units high at this depth, and fills 960
    // px. One view height above the centre at y = 1440 is therefore y = 480, exactly where the
    // first press lands.
    const float up = 2 * 10 * std::tan(30 * kDeg2Rad);
    // Where a press in the top bar would land if the picture went on.
    Recorder* aboveView = Target("above", {0, up, 0});
    Recorder* inView = Target("inView", {0, 0, 0});
    pointer().Press({540, 480});
    pointer().Release({540, 480});
    engine.Frame(1 / 60.f);
    EXPECT_EQ(aboveView->down, 0);
    pointer().Press({540, 1440});
    pointer().Release({540, 1440});
    engine.Frame(1 / 60.f);
    EXPECT_EQ(inView->click, 1);

    camera->SetEnabled(false);
    pointer().Press({540, 1440});
    engine.Frame(1 / 60.f);
    // Still the one press from before: with no enabled camera nothing in the world is picked,
    // though the button state goes on following the pointer.
    EXPECT_EQ(inView->down, 1);
    EXPECT_TRUE(pointer().IsPressed());
}

TEST_F(PointerTest, ObjectDeactivatedByItsOwnPressHearsNothingMore) {
    Recorder* car = Target("car", {0, 0, 0});
    car->deactivateOnDown = true;
    pointer().Press(centre);
    pointer().Release(centre);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(car->down, 1);
    // The release was already queued when the press switched the object off, and it still sets the
    // frame's button flag below, but neither hook may reach the object.
    EXPECT_EQ(car->up + car->click, 0);
    EXPECT_TRUE(pointer().GetButtonUp());
}

// A thumb-wide tap beside a small car still lands: only where the ray reaches
// nothing that takes taps, and only on the nearest car within reach.
TEST_F(PointerTest, ANearMissGoesToTheNearestTappableColliderWithinReach) {
    struct Tappable : Recorder {
        // Marks the component as one that takes taps. The road uses a plain Recorder, which lacks
        // this override, so a ray that hits it still counts as a near miss.
        bool HandlesPointer() const override { return true; }
    };
    auto make = [&](const char* name, Vec3 at, int layer) {
        SceneObject* o = engine.scene().CreateObject(name);
        o->transform().SetPosition(at);
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>();
        return o->AddComponent<Tappable>();
    };
    // Unit boxes 10 units away, about 170 px wide: a 300-px minimum and 60 px
    // of slack reach 125 px past them.
    Tappable* left = make("left", {-1, 0, 0}, Layers::Car);
    Tappable* right = make("right", {1, 0, 0}, Layers::Car);
    Tappable* offMask = make("offMask", {0, 4, 0}, Layers::Default);
    Recorder* road = Target("road", {1, -1.05f, 0}, Layers::Road);  // scenery: takes no taps
    pointer().nearMiss = {Layers::Mask(Layers::Car), 300, 60};
    auto at = [&](Vec3 world) { return Vec2(camera->WorldToScreenPoint(world)); };
    struct Case {
        const char* what;
        Vec2 at;
        Recorder* expect;
    };
    // Reach is about (300 - 170) / 2 + 60 = 125 px, so 60 px beside the car lands and 150 px does
    // not. In the gap, 20 px right of centre, both cars are within reach and the shorter distance
    // decides. The collider off the mask is only 40 px away, so it is the mask that rules it out
    // and not the distance.
    const Case cases[] = {
        {"60 px left of the left car", at({-1.5f, 0, -0.5f}) - Vec2(60, 0), left},
        {"150 px left of the left car", at({-1.5f, 0, -0.5f}) - Vec2(150, 0), nullptr},
        {"in the gap, nearer the right car", centre + Vec2(20, 0), right},
        {"on the road, 40 px below the right car", at({1, -0.5f, -0.5f}) + Vec2(0, 40), right},
        {"beside a collider off the mask", at({0, 4.5f, -0.5f}) - Vec2(0, 40), nullptr},
        {"on the right car's own box, by its left edge", at({0.55f, 0, -0.5f}), right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder* all[] = {left, right, offMask, road};
        // The same objects serve every case, so counts left from the one before have to go.
        for (Recorder* r : all) r->click = 0;
        pointer().Press(c.at);
        pointer().Release(c.at);
        engine.Frame(1 / 60.f);
        // Checks all four, so a case that expects nullptr demands that nobody was clicked, and the
        // others that nobody else was.
        for (Recorder* r : all)
            EXPECT_EQ(r->click, r == c.expect ? 1 : 0) << r->gameObject()->name();
    }

    // The target the page reports: the outline grown to the minimum across
    // its narrow side, then the slack.
    const Rect t = PointerInput::TapTarget(*left->gameObject()->GetComponent<BoxCollider>(),
                                           pointer().nearMiss);
    // The narrow side grows to the 300 px minimum and then gains 60 px of slack at each end, 420
    // px in all.
    EXPECT_NEAR(std::min(t.width, t.height), 300 + 2 * 60, 1);
}
