/*
 * Checks rotation conventions, world and local placement under a parent, and the order of
 * component callbacks. The rotation test uses the math functions alone, while the others build a
 * scene in an Engine of their own. Placement is read back straight after each change, without
 * running a frame; the callback test steps frames by hand and compares a log of names.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_transform {

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, EulerOrderAndHeading) {
    // (0, 90, 0) turns +z into +x; headings are yaw in [0, 360).
    ExpectNear(Euler(0, 90, 0) * kForward, {1, 0, 0});
    ExpectNear(Euler(0, -90, 0) * kForward, {-1, 0, 0});
    // A yaw of -45 is reported as 360 - 45 = 315.
    EXPECT_NEAR(Heading(Euler(0, -45, 0)), 315.f, 1e-3f);
    EXPECT_NEAR(Heading(Euler(0, 180, 0)), 180.f, 1e-3f);
    // Ry * Rx * Rz: pitch is applied before yaw.
    ExpectNear(Euler(90, 90, 0) * kForward, {0, -1, 0});
    // Roll comes first: up is turned 90 degrees about forward, and the result is then turned by
    // the yaw.
    ExpectNear(Euler(0, 90, 90) * kUp, Euler(0, 90, 0) * (AngleAxis(90, kForward) * kUp));
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 315, 0), Vec3(350, 135, 5)}) {
        Quat q = Euler(e);
        Quat back = Euler(ToEuler(q));
        // Different angles can describe one rotation, so the quaternions are compared instead. q
        // and -q are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Transform, WorldLocalRoundTripAndReparenting) {
    Engine engine;
    Scene& s = engine.scene();
    SceneObject* parent = s.CreateObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    SceneObject* child = s.CreateObject("child", &parent->transform());
    child->transform().SetLocalPosition({0, 0, 1});
    // Local +z of a parent turned 90 degrees points to world +x, scaled by 2.
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().forward(), {1, 0, 0});

    // Sets the world position, so the parent has to be undone: (5, 1, 5) less (10, 0, 0) is (-5,
    // 1, 5), turned back (-5, 1, -5), and halved (-2.5, 0.5, -2.5) as the local value.
    child->transform().SetPosition({5, 1, 5});
    ExpectNear(child->transform().position(), {5, 1, 5});

    // Keep world placement when detaching...
    child->transform().SetParent(nullptr, true);
    ExpectNear(child->transform().position(), {5, 1, 5});
    ExpectNear(child->transform().forward(), {1, 0, 0});
    // The child's own scale was 1; on leaving the parent it takes over the factor 2 to keep its
    // world size.
    ExpectNear(child->transform().localScale(), {2, 2, 2});
    // ...or keep local values when attaching without it.
    child->transform().SetLocalPosition({0, 0, 1});
    child->transform().SetLocalRotation(Identity());
    child->transform().SetLocalScale({1, 1, 1});
    // The local (0, 0, 1) is kept and read in the parent's space again, which gives x = 10 + 2 =
    // 12.
    child->transform().SetParent(&parent->transform(), false);
    ExpectNear(child->transform().position(), {12, 0, 0});
    EXPECT_EQ(s.FindPath("parent/child"), child);
    EXPECT_EQ(child->Path(), "parent/child");
}

namespace {
// Writes to a log owned by the test, so the entry from OnDestroy can still be read after the
// engine is gone.
struct Hooks : Component {
    std::vector<std::string>* log;
    explicit Hooks(std::vector<std::string>* l) : log(l) {}
    void Awake() override { log->push_back("Awake"); }
    void OnEnable() override { log->push_back("OnEnable"); }
    void Start() override { log->push_back("Start"); }
    void Update() override { log->push_back("Update"); }
    void OnDisable() override { log->push_back("OnDisable"); }
    void OnDestroy() override { log->push_back("OnDestroy"); }
};
}  // namespace

TEST(SceneObject, LifecycleOrderAndActiveHierarchy) {
    std::vector<std::string> log;
    {
        Engine engine;
        SceneObject* root = engine.scene().CreateObject("root");
        // Created inactive by the last argument, so adding the component calls nothing yet.
        SceneObject* child = engine.scene().CreateObject("child", &root->transform(), false);
        child->AddComponent<Hooks>(&log);
        EXPECT_TRUE(log.empty()) << "an inactive object's component wakes on activation";
        child->SetActive(true);
        EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
        engine.Frame(1 / 60.f);
        // Start comes in the first frame, just before that frame's Update; the second frame adds
        // only an Update.
        engine.Frame(1 / 60.f);
        EXPECT_EQ(log,
                  (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "Update"}));
        log.clear();
        root->SetActive(false);
        EXPECT_FALSE(child->activeInHierarchy());
        EXPECT_TRUE(child->activeSelf());
        // The child is still active itself but not through its root, so this frame adds no Update.
        engine.Frame(1 / 60.f);
        root->SetActive(true);
        engine.Frame(1 / 60.f);
        // Switching back on repeats OnEnable but neither Awake nor Start.
        EXPECT_EQ(log, (std::vector<std::string>{"OnDisable", "OnEnable", "Update"}))
            << "Start runs once";
        log.clear();
    }
    // Tearing down the engine calls OnDestroy on the active component without an OnDisable before
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"OnDestroy"}));
}

}  // namespace test_transform
