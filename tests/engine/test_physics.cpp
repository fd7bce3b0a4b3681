#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_physics {

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class PhysicsTest : public ::testing::Test {
  protected:
    // The position is local, so under a parent it is subject to the parent's rotation and scale.
    // Without a parent it is the world position.
    BoxCollider* Box(const char* name, Vec3 position, int layer = Layers::Default,
                     Transform* parent = nullptr) {
        SceneObject* o = engine.scene().CreateObject(name, parent);
        o->transform().SetLocalPosition(position);
        o->SetLayer(layer);
        return o->AddComponent<BoxCollider>();
    }
    // Turns a cast along +z into the object it found, with nullptr for a miss, so a test can
    // compare both outcomes in one expression. hit is read only after Raycast returned true.
    SceneObject* CastZ(Vec3 origin, float maxDistance = 100, LayerMask mask = Layers::All) {
        RaycastHit hit;
        return engine.physics().Raycast(origin, {0, 0, 1}, maxDistance, mask, &hit) ? hit.object
                                                                                    : nullptr;
    }

    Engine engine;
};

}  // namespace

TEST_F(PhysicsTest, NearestHitWinsAndRaycastAllSortsNearestFirst) {
    // Made far first so that registration order is not distance order.
    BoxCollider* far = Box("far", {0, 0, 10});
    BoxCollider* near = Box("near", {0, 0, 5});
    // This box covers x from 2.5 to 3.5, so a ray along x = 0 passes it. It must not appear in the
    // RaycastAll count either.
    Box("aside", {3, 0, 7});

    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast({0, 0, 0}, {0, 0, 2}, 100, Layers::All,
                                         &hit));  // unnormalised on purpose
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(hit.object, near->gameObject());
    // The direction has length 2, but the distance is still in world units: 5 - 0.5 = 4.5, not
    // 2.25.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ExpectNear(hit.point, {0, 0, 4.5f});
    ExpectNear(hit.normal, {0, 0, -1});

    std::vector<RaycastHit> all;
    // The count is asserted, not just expected, because the next lines index the vector.
    ASSERT_EQ(engine.physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Layers::All, all), 2);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, far);
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-4f);

    // The free helpers answer for the current engine.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Layers::All, &hit));
    EXPECT_EQ(hit.collider, near);
    // A ray pointing away hits nothing behind it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}));
}

TEST_F(PhysicsTest, LayerMaskSelectsObjects) {
    SceneObject* car = Box("car", {0, 0, 5}, Layers::Car)->gameObject();
    SceneObject* road = Box("road", {0, 0, 10}, Layers::Road)->gameObject();
    struct Case {
        LayerMask mask;
        SceneObject* expected;
    };
    // When a mask admits both boxes the nearer car wins; taking the car out of Layers::All lets
    // the ray reach the road behind it. The last mask names layers on which no box lies, so the
    // cast finds nothing.
    const Case cases[] = {
        {Layers::Mask(Layers::Car), car},
        {Layers::Mask(Layers::Road), road},
        {Layers::Mask(Layers::Car) | Layers::Mask(Layers::Road), car},
        {Layers::All & ~Layers::Mask(Layers::Car), road},
        {Layers::Mask(Layers::Default) | Layers::Mask(Layers::UI), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CastZ({0, 0, 0}, 100, c.mask), c.expected) << "mask " << c.mask;
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersAreIgnored) {
    SceneObject* group = engine.scene().CreateObject("group");
    BoxCollider* a = Box("a", {0, 0, 5}, Layers::Default, &group->transform());
    BoxCollider* b = Box("b", {0, 0, 10});
    BoxCollider* c = Box("c", {0, 0, 15});

    a->SetEnabled(false);
    EXPECT_EQ(CastZ({0, 0, 0}), b->gameObject());
    // The component is enabled again before its parent goes inactive, so only the parent can
    // explain why the next cast skips it.
    a->SetEnabled(true);
    group->SetActive(false);  // inactive through its parent
    EXPECT_EQ(CastZ({0, 0, 0}), b->gameObject());
    b->gameObject()->SetActive(false);
    EXPECT_EQ(CastZ({0, 0, 0}), c->gameObject());

    // Leaving swaps the last collider into the freed slot: every later
    // removal must still take out the right one.
    c->SetEnabled(false);
    EXPECT_EQ(CastZ({0, 0, 0}), nullptr);
    EXPECT_TRUE(engine.physics().colliders().empty());
    group->SetActive(true);
    b->gameObject()->SetActive(true);
    c->SetEnabled(true);
    EXPECT_EQ(CastZ({0, 0, 0}), a->gameObject());
    // The colliders came back in the order a, b, c. Removing b moves c into the second slot, and
    // removing a then moves c into the first. If c's recorded slot were not updated on a move, a
    // later removal could drop the wrong collider.
    b->SetEnabled(false);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(CastZ({0, 0, 0}), c->gameObject());
    EXPECT_EQ(engine.physics().colliders().size(), 1u);
}

TEST_F(PhysicsTest, RotatedScaledAndOffsetBoxes) {
    // Parent scales local x by 4 and turns 90 degrees (local +x -> world -z),
    // so a unit box centred at local x = 0.25 spans world z [-3, 1], x [-0.5, 0.5].
    SceneObject* parent = engine.scene().CreateObject("parent");
    parent->transform().SetRotation(Euler(0, 90, 0));
    parent->transform().SetLocalScale({4, 1, 1});
    BoxCollider* box = Box("box", {0, 0, 0}, Layers::Default, &parent->transform());
    // The centre is in local units and is scaled with the box: local x from -0.25 to 0.75 becomes
    // -1 to 3, and the turn maps that to world z from 1 down to -3.
    box->center = {0.25f, 0, 0};

    struct Case {
        Vec3 origin, direction;
        bool hits;
        float distance;
        Vec3 normal;
    };
    // Distances follow from the spans above: from z = -10 to -3 is 7, from z = 10 to 1 is 9, and
    // from x = -10 to -0.5 is 9.5. The pairs at z 0.9 and 1.1, and at -2.9 and -3.1, straddle the
    // two ends to pin them down within 0.1.
    const Case cases[] = {
        {{0, 0, -10}, {0, 0, 1}, true, 7.0f, {0, 0, -1}},
        {{0, 0, 10}, {0, 0, -1}, true, 9.0f, {0, 0, 1}},
        {{-10, 0, 0.9f}, {1, 0, 0}, true, 9.5f, {-1, 0, 0}},
        {{-10, 0, 1.1f}, {1, 0, 0}, false, 0, {}},
        {{-10, 0, -2.9f}, {1, 0, 0}, true, 9.5f, {-1, 0, 0}},
        {{-10, 0, -3.1f}, {1, 0, 0}, false, 0, {}},
        {{0, 10, 0}, {0, -1, 0}, true, 9.5f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool hits = engine.physics().Raycast(c.origin, c.direction, 100, Layers::All, &hit);
        EXPECT_EQ(hits, c.hits) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        // A miss has no distance or normal to compare. If the two flags disagree, the check above
        // has already failed.
        if (!hits || !c.hits) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        ExpectNear(hit.normal, c.normal);
        ExpectNear(hit.point, c.origin + c.direction * c.distance);
    }

    // Turned 45 degrees, a 2 x 2 box shows its corner at sqrt(2) from its centre.
    BoxCollider* diamond = Box("diamond", {20, 0, 0});
    diamond->size = {2, 2, 2};
    diamond->transform()->SetRotation(Euler(0, 45, 0));
    RaycastHit hit;
    // The ray starts at x = 10, past the first box, which therefore cannot be hit. The corner is
    // at 20 - 1.414, so the distance is about 8.586.
    ASSERT_TRUE(engine.physics().Raycast({10, 0, 0}, {1, 0, 0}, 100, Layers::All, &hit));
    EXPECT_EQ(hit.collider, diamond);
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-4f);
}

TEST_F(PhysicsTest, RayStartingInsideABoxDoesNotHitIt) {
    // A car's own ray starts inside (or on the front face of) its own box.
    BoxCollider* self = Box("self", {0, 0, 0});
    // The box reaches 1 to each side, 0.5 up and down and 2 forward and back, which makes (1, 0.5,
    // 2) its front corner. The box ahead is wide and high enough to catch a ray from that corner
    // too.
    self->size = {2, 1, 4};
    BoxCollider* ahead = Box("ahead", {0, 0, 6});
    ahead->size = {4, 2, 1};

    EXPECT_EQ(CastZ({0, 0, 0}), ahead->gameObject());
    EXPECT_EQ(CastZ({0.9f, 0, 1.9f}), ahead->gameObject());  // near a front corner, inside
    EXPECT_EQ(CastZ({1, 0.5f, 2}), ahead->gameObject());     // exactly on the corner
    // With nothing else in the way, a null result shows that the box around the origin is really
    // left out and not merely beaten by a nearer hit.
    ahead->SetEnabled(false);
    EXPECT_EQ(CastZ({0, 0, 0}), nullptr);
    // On the surface pointing in counts as entering, at distance 0.
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().Raycast({0, 0, -2}, {0, 0, 1}, 10, Layers::All, &hit));
    EXPECT_EQ(hit.collider, self);
    EXPECT_NEAR(hit.distance, 0, 1e-6f);
}

TEST_F(PhysicsTest, MaxDistanceLimitsHits) {
    Box("near", {0, 0, 5.5f});  // face at 5
    Box("far", {0, 0, 10.5f});  // face at 10
    struct Case {
        float maxDistance;
        int hits;
    };
    // The limits sit just below and above the faces at 5 and 10. Infinity sets no limit, and a
    // negative length finds nothing.
    const Case cases[] = {{4.99f, 0}, {5.01f, 1}, {9.99f, 1}, {10.01f, 2}, {kInfinity, 2}, {-1, 0}};
    std::vector<RaycastHit> all;
    for (const Case& c : cases) {
        EXPECT_EQ(
            engine.physics().RaycastAll({0, 0, 0}, {0, 0, 1}, c.maxDistance, Layers::All, all),
            c.hits)
            << "max " << c.maxDistance;
        // The hit pointer may be null when the caller wants just a yes or no. The answer must
        // agree with the RaycastAll count for the same limit.
        EXPECT_EQ(
            engine.physics().Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, Layers::All, nullptr),
            c.hits > 0)
            << "max " << c.maxDistance;
    }
}

}  // namespace test_physics
