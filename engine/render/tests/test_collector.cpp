/*
 * Checks how SceneCollector sorts a scene into draw lists and what EmitParticles produces for each
 * style. The collector tests build a real Engine scene through Fixture, run Collect and then read
 * the list by mesh id, since the solid, ground and above-dim lists are indexed by what meshes.Find
 * returns. Table tests make a new Fixture for each row, so no row sees another's objects. The two
 * Particles tests need no scene and call EmitParticles directly with a camera.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/ParticleEffect.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Particles.h"
#include "engine/render/SceneCollector.h"

namespace engine::render {
namespace {

// Collector, mesh library and list live as long as the fixture, so a second Collect in one test
// runs against whatever the collector kept from the first. The tests that rename, unmark or stop
// something depend on that.
struct Fixture {
    Engine engine;
    MeshLibrary meshes;
    SceneCollector collector;
    DrawList list;
    CollectSettings settings;
    // Looking up the board (+z) from the origin.
    CameraView camera = CameraView::LookAt(Vec3(0, 0, 0), Vec3(0, 0, 10), 60, {0, 0, 720, 1280});

    // The mesh name also names the object. The position is local to the parent when one is given;
    // without one the default lies 5 units ahead on the camera's axis.
    SceneObject* Add(const char* mesh, Vec3 pos = Vec3(0, 0, 5), Vec3 scale = Vec3(1),
                     Transform* parent = nullptr) {
        SceneObject* o = engine.scene().CreateObject(mesh, parent);
        o->transform().SetLocalPosition(pos);
        o->transform().SetLocalScale(scale);
        Material m;
        m.color = Vec3(0.9f, 0.2f, 0.1f);
        o->AddComponent<MeshRenderer>(mesh, m);
        return o;
    }
    void Collect(double time = 0) {
        collector.Collect(engine.scene(), camera, time, meshes, nullptr, settings, list);
    }
    // The id indexes the list directly, so ask only for names the library holds, and only after a
    // Collect.
    size_t Solid(const char* mesh) const { return list.solid[size_t(meshes.Find(mesh))].size(); }
    size_t Ground(const char* mesh) const { return list.ground[size_t(meshes.Find(mesh))].size(); }
    // Transparent instances count too, so an object that merely changed lists is not taken for a
    // hidden one. Shadows, sprites and the above-dim copies are left out, as they would count an
    // object twice.
    size_t AllMeshes() const {
        size_t n = list.transparent.size();
        for (const auto& b : list.solid) n += b.size();
        for (const auto& b : list.ground) n += b.size();
        return n;
    }
};

TEST(SceneCollector, DrawsOnlyActiveVisibleRenderers) {
    struct Case {
        const char* what;
        std::function<void(SceneObject*)> change;
        size_t drawn;
    };
    const Case cases[] = {
        {"plain", [](SceneObject*) {}, 1},
        {"inactive", [](SceneObject* o) { o->SetActive(false); }, 0},
        {"parent inactive",
         [](SceneObject* o) { o->transform().parent()->gameObject()->SetActive(false); }, 0},
        {"not visible", [](SceneObject* o) { o->GetComponent<MeshRenderer>()->visible = false; },
         0},
        {"renderer disabled",
         [](SceneObject* o) { o->GetComponent<MeshRenderer>()->SetEnabled(false); }, 0},
        {"fully faded",
         [](SceneObject* o) { o->GetComponent<MeshRenderer>()->material().alpha = 0; }, 0},
        {"layer culled", [](SceneObject* o) { o->SetLayer(Layers::UI); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // The mask shuts out the UI layer in every row, but only the last row moves its object
        // there; the plain row shows that the same mask lets other layers through.
        f.settings.layerMask = ~Layers::Mask(Layers::UI);
        SceneObject* parent = f.engine.scene().CreateObject("parent");
        // The object hangs under a parent in every row because the "parent inactive" change
        // reaches it through parent().
        SceneObject* o = f.Add("car_body", Vec3(0, 0, 5), Vec3(1), &parent->transform());
        c.change(o);
        f.Collect();
        EXPECT_EQ(f.AllMeshes(), c.drawn);
    }
}

TEST(SceneCollector, GroupsInstancesPerMeshWithWorldMatricesAndMaterials) {
    Fixture f;
    SceneObject* root = f.engine.scene().CreateObject("car");
    root->transform().SetLocalPosition(Vec3(2, 0, 6));
    for (int i = 0; i < 4; ++i)
        f.Add("wheel", Vec3(float(i), 0.2f, 0), Vec3(0.3f), &root->transform());
    SceneObject* cabin = f.Add("car_cabin", Vec3(0, 0.5f, 0), Vec3(1), &root->transform());
    auto* r = cabin->GetComponent<MeshRenderer>();
    Material glass;
    glass.color = Vec3(0.1f, 0.2f, 0.3f);
    r->SetMaterial(1, glass);
    r->textureOffset = Vec2(0.25f, 0.5f);
    f.Add("unknown_thing");
    f.Collect();
    EXPECT_EQ(f.Solid("wheel"), 4u);
    EXPECT_EQ(f.Solid("car_cabin"), 1u);
    EXPECT_EQ(f.Solid("cube"), 1u);  // unknown names draw the cube
    // The wheels share one z, so they stay in the order they were added and index 3 is the one at
    // local x 3.
    const MeshInstance& w = f.list.solid[size_t(f.meshes.Find("wheel"))][3];
    EXPECT_NEAR(w.model[3].x, 5.0f, 1e-5f);  // parent x 2 + local 3
    EXPECT_NEAR(w.model[3].z, 6.0f, 1e-5f);
    // The matrices are column-major: column 3 holds the position, and the length of column 0 is
    // the x scale.
    EXPECT_NEAR(w.model[0].x, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(w.color0.x, 0.9f);
    // A negative w in color1 stands for a missing second material, while the cabin's glass below
    // carries its alpha of 1 there.
    EXPECT_LT(w.color1.w, 0);  // no second material
    const MeshInstance& c = f.list.solid[size_t(f.meshes.Find("car_cabin"))][0];
    EXPECT_EQ(c.color1, Vec4(0.1f, 0.2f, 0.3f, 1));
    // The texture offset travels in y and z; x is the unlit flag, 0 for this lit material.
    EXPECT_EQ(c.params, Vec4(0, 0.25f, 0.5f, 0));
}

// A marked object and its subtree are gathered a second time for the dim,
// and still drawn in their place; unmarking takes them out again.
TEST(SceneCollector, MarkedSubtreesAreGatheredAgainAboveTheDim) {
    Fixture f;
    SceneObject* car = f.engine.scene().CreateObject("car");
    f.Add("car_body", Vec3(0, 0, 5), Vec3(1), &car->transform());
    for (int i = 0; i < 4; ++i)
        f.Add("wheel", Vec3(float(i), 0.2f, 0), Vec3(0.3f), &car->transform());
    f.Add("car_body", Vec3(3, 0, 5));  // another car, not marked
    auto aboveDim = [&f](const char* mesh) {
        return f.list.aboveDim[size_t(f.meshes.Find(mesh))].size();
    };
    // The mark goes on the root, which has no renderer of its own, so the counts below hold only
    // if it reaches the children. The second car keeps the body count at 1 above the dim against 2
    // in the solid list.
    car->SetAboveDim(true);
    f.Collect();
    EXPECT_EQ(aboveDim("car_body"), 1u);
    EXPECT_EQ(aboveDim("wheel"), 4u);
    EXPECT_EQ(f.Solid("car_body"), 2u) << "both still drawn in their place";
    EXPECT_EQ(f.Solid("wheel"), 4u);
    car->SetAboveDim(false);
    // Collecting again into the same list also shows that the above-dim lists are rebuilt each
    // time and not added to.
    f.Collect();
    EXPECT_EQ(aboveDim("car_body"), 0u);
    EXPECT_EQ(aboveDim("wheel"), 0u);
}

// The collector keeps each renderer's mesh id between frames; a new name or a
// library that changed must still be drawn as what it now is.
TEST(SceneCollector, ARenamedMeshOrANewLibraryMeshIsDrawnAsItIsNow) {
    Fixture f;
    SceneObject* o = f.Add("cube");
    f.Add("tower");  // not built in: a cube until it is added
    f.Collect();
    EXPECT_EQ(f.Solid("cube"), 2u);

    o->GetComponent<MeshRenderer>()->SetMesh("sphere");
    f.Collect();
    EXPECT_EQ(f.Solid("sphere"), 1u);
    EXPECT_EQ(f.Solid("cube"), 1u);

    MeshData tower;
    // Borrows the cone's geometry; the name has to be changed before Add, since meshes are looked
    // up by name.
    ASSERT_TRUE(BuildBuiltInMesh("cone", tower));
    tower.name = "tower";
    f.meshes.Add(tower);
    // No renderer was touched since the last Collect, only the library, so the id kept for the
    // tower must be dropped for that reason alone.
    f.Collect();
    EXPECT_EQ(f.Solid("tower"), 1u);
    EXPECT_EQ(f.Solid("cube"), 0u);
}

// The flag arrives as 1 in params.x from either source: the emoji gets it from its mesh, the
// sphere from its material, and the cube has neither.
TEST(SceneCollector, UnlitComesFromMaterialOrMesh) {
    Fixture f;
    f.Add("emoji_happy");
    SceneObject* o = f.Add("sphere");
    o->GetComponent<MeshRenderer>()->material().unlit = true;
    f.Add("cube");
    f.Collect();
    EXPECT_EQ(f.list.solid[size_t(f.meshes.Find("emoji_happy"))][0].params.x, 1);
    EXPECT_EQ(f.list.solid[size_t(f.meshes.Find("sphere"))][0].params.x, 1);
    EXPECT_EQ(f.list.solid[size_t(f.meshes.Find("cube"))][0].params.x, 0);
}

// Blending needs what lies behind to be drawn first, so this order is the reverse of the opaque
// lists.
TEST(SceneCollector, SortsTransparentFarToNear) {
    Fixture f;
    // The depths are mixed so that neither the order of adding nor its reverse gives the expected
    // 9, 7, 5, 3.
    for (float z : {3.0f, 9.0f, 5.0f, 7.0f})
        f.Add("cube", Vec3(0, 0, z))->GetComponent<MeshRenderer>()->material().alpha = 0.5f;
    f.Add("cube", Vec3(0, 0, 4));  // opaque: not in the transparent list
    f.Collect();
    ASSERT_EQ(f.list.transparent.size(), 4u);
    float zs[4];
    for (int i = 0; i < 4; ++i) zs[i] = f.list.transparent[size_t(i)].instance.model[3].z;
    EXPECT_EQ(zs[0], 9.0f);
    EXPECT_EQ(zs[1], 7.0f);
    EXPECT_EQ(zs[2], 5.0f);
    EXPECT_EQ(zs[3], 3.0f);
    EXPECT_EQ(f.list.transparent[0].instance.color0.w, 0.5f);
    EXPECT_EQ(f.Solid("cube"), 1u);
}

// Each row says which list the mesh lands in and whether it gets a shadow blob. The slab and the
// standing cube share a mesh, so their world shape alone separates them: 8 by 0.2 by 8 is ground,
// 1 by 1 by 1 is not. The ground and unlit rows ask for a shadow and still get none.
TEST(SceneCollector, GroundPiecesReceiveAndStandingObjectsCastShadows) {
    struct Case {
        const char* what;
        const char* mesh;
        Vec3 scale;
        bool castShadow;
        bool ground;
        bool blob;
    };
    const Case cases[] = {
        {"flat mesh", "road", Vec3(4, 1, 1), true, true, false},
        {"thin wide slab", "cube", Vec3(8, 0.2f, 8), true, true, false},
        {"standing cube", "cube", Vec3(1), true, false, true},
        {"car body", "car_body", Vec3(1, 0.4f, 1.6f), true, false, true},
        {"no shadow asked", "car_body", Vec3(1, 0.4f, 1.6f), false, false, false},
        {"unlit face", "emoji_happy", Vec3(1), true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // Lifts the object by half its y scale, 0.1 for the slab and 0.5 for the cube, so that a
        // unit-high mesh centred on its origin rests at y = 0. Shadows fade with height, so a
        // floating object could lose its blob for the wrong reason.
        f.Add(c.mesh, Vec3(0, 0.5f * c.scale.y, 5), c.scale)
            ->GetComponent<MeshRenderer>()
            ->castShadow = c.castShadow;
        f.Collect();
        EXPECT_EQ(f.Ground(c.mesh), c.ground ? 1u : 0u);
        EXPECT_EQ(f.Solid(c.mesh), c.ground ? 0u : 1u);
        EXPECT_EQ(f.list.blobs.size(), c.blob ? 1u : 0u);
    }
}

// The depth test can only skip a hidden pixel drawn after what hides it:
// standing objects go near to far, the stacked ground top layer first.
TEST(SceneCollector, OpaqueListsRunNearToFarAndTheGroundTopLayerFirst) {
    Fixture f;  // looking along +z from the origin
    f.Add("cube", Vec3(0, 0, 9));
    f.Add("wheel", Vec3(0, 0, 7));
    f.Add("cube", Vec3(1, 0, 3));
    f.Add("cube", Vec3(-1, 0, 3));  // as near as the one before: stays after it
    f.Add("cube", Vec3(0, 0, 6));
    // The grass is added before the board and is nearer, 4 against 8, so only its lower height can
    // put it second.
    f.Add("plane", Vec3(0, -0.02f, 4), Vec3(20, 1, 20));  // grass
    f.Add("road", Vec3(0, 0, 12), Vec3(4, 1, 1));
    f.Add("plane", Vec3(0, 0, 8), Vec3(4, 1, 4));  // board, above the grass
    f.Collect();
    const auto& cubes = f.list.solid[size_t(f.meshes.Find("cube"))];
    std::vector<Vec2> xz;
    for (const MeshInstance& m : cubes) xz.push_back(Vec2(m.model[3].x, m.model[3].z));
    EXPECT_EQ(xz, (std::vector<Vec2>{{1, 3}, {-1, 3}, {0, 6}, {0, 9}}));
    const int cube = f.meshes.Find("cube"), wheel = f.meshes.Find("wheel");
    // A whole list is placed by its nearest instance: the cubes start at 3 and the wheel is at 7,
    // so cubes go first even though one of them stands at 9.
    EXPECT_EQ(f.list.solidOrder, (std::vector<int>{cube, wheel}));  // by their nearest
    const auto& planes = f.list.ground[size_t(f.meshes.Find("plane"))];
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_FLOAT_EQ(planes[0].model[3].y, 0);  // the board before the grass under it
    // Same height: the nearer list first (the board, not the road beyond it).
    EXPECT_EQ(f.list.groundOrder, (std::vector<int>{f.meshes.Find("plane"), f.meshes.Find("road")}));
}

TEST(SceneCollector, ShadowsFadeWithHeightAndMatchTheFootprint) {
    Fixture f;
    // With slide and margin at zero the blob has exactly the object's position and footprint,
    // which the numbers below rely on.
    f.settings.shadowSlide = 0;
    f.settings.shadowMargin = 0;
    for (float y : {0.0f, 0.3f, 0.8f, 5.0f}) f.Add("car_body", Vec3(0, y, 5), Vec3(1, 0.4f, 2));
    SceneObject* turned = f.Add("car_body", Vec3(3, 0, 5), Vec3(1, 0.4f, 2));
    turned->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    f.Collect();
    // Five bodies give four blobs. The one at y = 5 leaves no gap, so the turned body, added last,
    // is at index 3.
    ASSERT_EQ(f.list.blobs.size(), 4u);  // the one high above the ground casts none
    EXPECT_GT(f.list.blobs[0].center.w, f.list.blobs[1].center.w);
    EXPECT_GT(f.list.blobs[1].center.w, f.list.blobs[2].center.w);
    EXPECT_NEAR(f.list.blobs[0].center.w, f.settings.shadowStrength, 1e-4f);
    // The half sizes sit in z and w: scales of 1 and 2 give 0.5 and 1.
    EXPECT_NEAR(f.list.blobs[0].axes.z, 0.5f, 1e-4f);  // half width
    EXPECT_NEAR(f.list.blobs[0].axes.w, 1.0f, 1e-4f);  // half length
    // Turned 90 degrees: its x axis runs along world -z.
    const BlobInstance& t = f.list.blobs[3];
    EXPECT_NEAR(t.axes.x, 0, 1e-4f);
    // Either sign is accepted, since an axis and its opposite span the same footprint.
    EXPECT_NEAR(std::abs(t.axes.y), 1, 1e-4f);
    EXPECT_NEAR(t.center.x, 3, 1e-4f);
}

TEST(SceneCollector, PlayingParticleEffectsBecomeSprites) {
    Fixture f;
    SceneObject* o = f.engine.scene().CreateObject("fx");
    auto* fx = o->AddComponent<ParticleEffect>();
    fx->style = "confetti";
    // The effect exists but has not been played, so it must add nothing.
    f.Collect(0.1);
    EXPECT_TRUE(f.list.sprites.empty());
    fx->Play();
    // Nothing here advances the engine clock, so the time passed in is set a little ahead of it to
    // catch the burst under way.
    f.Collect(f.engine.time().time + 0.2);
    EXPECT_GT(f.list.sprites.size(), 10u);
    fx->Stop();
    // Only 0.1 later than the burst just seen, so it is Stop that empties the list, not the effect
    // running out.
    f.Collect(f.engine.time().time + 0.3);
    EXPECT_TRUE(f.list.sprites.empty());
}

TEST(Particles, BurstsEndAndSmokeLoopsDeterministically) {
    const CameraView cam = CameraView::LookAt(Vec3(0, 5, -5), Vec3(0), 60, {0, 0, 720, 1280});
    struct Case {
        const char* style;
        bool loops;
    };
    const Case cases[] = {{"smoke", true},
                          {"confetti", false},
                          {"tap", false},
                          {"collide", false},
                          {"sparkle", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        ParticleEmitter e;
        e.style = c.style;
        e.position = Vec3(1, 1, 1);
        std::vector<SpriteInstance> a, b;
        // Early enough that even the short bursts still have particles.
        e.elapsed = 0.1f;
        EXPECT_GT(EmitParticles(e, cam, a), 0);
        // A second run with the same emitter and camera must match the first position for
        // position, so particles have to follow from the emitter's fields and not from state kept
        // between calls.
        EmitParticles(e, cam, b);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
        for (const auto& s : a) {
            EXPECT_GT(s.position.w, 0);
            EXPECT_GE(s.color.w, 0);
            EXPECT_LE(s.color.w, 1);
        }
        a.clear();
        // Five seconds is past the end of every burst, while smoke still emits. A looping style
        // also reports a negative duration, so callers can tell it from a timed one.
        e.elapsed = 5;
        EXPECT_EQ(EmitParticles(e, cam, a) > 0, c.loops);
        EXPECT_EQ(ParticleDuration(c.style) < 0, c.loops);
    }
}

TEST(Particles, TapStaysInFrontOfTheNearPlaneAndKeepsItsScreenSpot) {
    CameraView cam = CameraView::LookAt(Vec3(0, 10, -10), Vec3(0), 60, {0, 0, 720, 1280});
    ParticleEmitter e;
    e.style = "tap";
    // The ray is tilted off the view axis on purpose: pushing the tap straight along forward would
    // change its direction from the camera and fail the last check.
    const Vec3 dir = glm::normalize(Vec3(0.1f, -0.05f, 0) + cam.forward());
    // Dividing by the cosine makes the depth along forward, not the distance along the ray, equal
    // to nearClip: with a near plane at 1 and a cosine of 0.5 the point lies 2 along the ray.
    e.position =
        cam.position + dir * (cam.nearClip / glm::dot(dir, cam.forward()));  // on the near plane
    e.elapsed = 0.05f;
    std::vector<SpriteInstance> out;
    ASSERT_GT(EmitParticles(e, cam, out), 0);
    Vec3 p(out[0].position);
    EXPECT_GT(glm::dot(p - cam.position, cam.forward()), cam.nearClip * 1.5f);
    // A point moved along its own ray from the camera projects to the same pixel, so the direction
    // must be unchanged, a cosine of 1.
    EXPECT_NEAR(glm::dot(glm::normalize(p - cam.position), dir), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::render
