/*
 * Checks the built-in meshes, and the builder's hidden-triangle removal and polygon splitting,
 * against rules that drawing and placement rely on. Most mesh tests walk a table or a list of
 * names, turn each name into an id with Find, and inspect the stored geometry in one shared
 * read-only library. The builder tests construct fresh input for each case and compare the result
 * with counts or areas worked out by hand. The unknown-name test makes its own library, so no
 * lookup made elsewhere can affect the log lines it counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/platform/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshLibrary.h"

namespace engine::render {
namespace {

// Built on the first call and kept for the whole run, so the tests pay for the meshes once.
// Handing it out as const keeps one test from changing what another sees.
const MeshLibrary& Library() {
    static const MeshLibrary lib;
    return lib;
}

struct BoundsCase {
    const char* mesh;
    Vec3 min, max;  // the box the mesh must fit and fill
};

// Game code places and scales parts by these boxes, so they are contracts.
const BoundsCase kBounds[] = {
    {"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"rounded_cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"cylinder", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
    {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"cone", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
    {"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    {"disc", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    {"car_body", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
    {"car_cabin", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
    {"wheel", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"seat", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
    {"person_body", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
    {"person_head", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
    {"arrow", {-0.5f, 0, -0.5f}, {0.5f, 0.04f, 0.5f}},
    {"coin", {-0.5f, 0, -0.07f}, {0.5f, 1, 0.07f}},
    {"road", {-0.5f, 0, -0.5f}, {0.5f, 0.05f, 0.5f}},
    {"road_marking", {-0.5f, 0.003f, -0.43f}, {0.5f, 0.003f, 0.43f}},
    {"slot_pad", {-0.5f, 0, -0.5f}, {0.5f, 0.025f, 0.5f}},
    {"belt", {-0.5f, 0, -0.5f}, {0.5f, 0.12f, 0.5f}},
    {"garage", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
    {"emoji_happy", {-0.5f, 0, -0.045f}, {0.5f, 1, 0.06f}},
    {"emoji_angry", {-0.5f, 0, -0.045f}, {0.5f, 1, 0.06f}},
};

TEST(MeshLibrary, BuiltInMeshesFitAndFillTheirBoxes) {
    for (const auto& c : kBounds) {
        SCOPED_TRACE(c.mesh);
        int id = Library().Find(c.mesh);
        // The id is used as an index on the next line, so a name that is not found has to end the
        // test here.
        ASSERT_GE(id, 0);
        const Bounds& b = Library().mesh(id).bounds;
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(b.min[a], c.min[a] - 1e-3f) << "axis " << a;
            EXPECT_LE(b.max[a], c.max[a] + 1e-3f) << "axis " << a;
            // Round meshes touch their box only at sample points: allow a few percent.
            float want = c.max[a] - c.min[a];
            // On an axis of length 1 the mesh must span at least 0.9499. On a flat axis, such as
            // the plane's y, the wanted length is 0 and the limit becomes -0.0001, so an extent of
            // exactly 0 still passes.
            EXPECT_GE(b.max[a] - b.min[a], want * 0.95f - 1e-4f) << "axis " << a;
        }
    }
}

TEST(MeshLibrary, EveryMeshFitsTheUnitBox) {
    for (const std::string& name : MeshLibrary::BuiltInNames()) {
        SCOPED_TRACE(name);
        int id = Library().Find(name);
        ASSERT_GE(id, 0);
        const Bounds& b = Library().mesh(id).bounds;
        // The y range runs from -0.5 to 1 because two conventions share this check: meshes centred
        // on the origin reach down to -0.5, while those standing on the ground start at 0 and
        // reach 1. In x and z both kinds are centred.
        EXPECT_GE(b.min.y, -0.5f - 1e-3f);
        EXPECT_LE(b.max.y, 1.0f + 1e-3f);
        for (int a : {0, 2}) {
            EXPECT_GE(b.min[a], -0.5f - 1e-3f);
            EXPECT_LE(b.max[a], 0.5f + 1e-3f);
        }
    }
}

// Back faces are culled: a triangle wound against its normals disappears on screen.
TEST(MeshLibrary, TrianglesAreWoundOutwardWithUnitNormals) {
    for (const std::string& name : MeshLibrary::BuiltInNames()) {
        SCOPED_TRACE(name);
        const MeshData& m = Library().mesh(Library().Find(name));
        ASSERT_GT(m.triangleCount(), 0);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (const auto& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        int wrong = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                       &c = m.vertices[m.indices[i + 2]];
            // The cross product points to the side from which a, b, c run counter-clockwise. For
            // (0,0,0), (1,0,0), (0,1,0) it is (0,0,1); with three normals of +z the dot product is
            // 3. Swapping b and c gives -3, which counts as wrong.
            Vec3 g = glm::cross(b.position - a.position, c.position - a.position);
            // Zero counts as wrong too, so a triangle with no area, whose cross product is zero,
            // fails here.
            if (glm::dot(g, a.normal + b.normal + c.normal) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Consistent winding is not enough: a part turned inside out is wound
// consistently too. Meshes that every ray from their centre leaves once must
// face away from it everywhere.
TEST(MeshLibrary, StarShapedMeshesFaceOutwards) {
    for (const char* name : {"cube", "rounded_cube", "cylinder", "sphere", "cone", "wheel",
                             "person_body", "person_head"}) {
        SCOPED_TRACE(name);
        const MeshData& m = Library().mesh(Library().Find(name));
        const Vec3 c = m.bounds.center();
        int inward = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vec3 a = m.vertices[m.indices[i]].position,
                       b = m.vertices[m.indices[i + 1]].position,
                       d = m.vertices[m.indices[i + 2]].position;
            // Uses positions alone, so wrong stored normals cannot hide an inverted part. The
            // vector from the box centre to the triangle's middle must not oppose the face
            // direction; a zero result is let through.
            if (glm::dot(glm::cross(b - a, d - a), (a + b + d) / 3.0f - c) < 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

// Only a triangle wholly inside another box is hidden from every camera.
TEST(MeshBuilder, DropHiddenDropsWhatAnotherBoxEncloses) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*build)(MeshBuilder&);
        int dropped;
    };
    const Case cases[] = {
        {"a box inside a rounded box",
         [](MeshBuilder& b) {
             // The second argument is a half size: this shape spans -0.5 to 0.5 and the inner box
             // -0.2 to 0.2. All six inner faces are enclosed, two triangles each, hence 12.
             b.RoundedBox(Vec3(0), Vec3(0.5f), 0.1f, 2);
             b.Box(Vec3(0), Vec3(0.2f));
         },
         12},
        {"a box sticking out loses its inner face",
         [](MeshBuilder& b) {
             b.Box(Vec3(0), Vec3(0.5f));
             // Spans x from 0.3 to 0.7. Only the face at x = 0.3 lies wholly inside the first box,
             // so its 2 triangles go; the side faces cross x = 0.5 and must stay.
             b.Box(Vec3(0.5f, 0, 0), Vec3(0.2f));
         },
         2},
        {"a box standing on another's face",
         [](MeshBuilder& b) {
             b.Box(Vec3(0), Vec3(0.5f));
             // Its underside is at y = 0.7 - 0.2 = 0.5, level with the top of the first box.
             // Touching does not count as enclosed, so nothing goes.
             b.Box(Vec3(0, 0.7f, 0), Vec3(0.2f));
         },
         0},
        {"a box moved away after it was built",
         [](MeshBuilder& b) {
             b.Box(Vec3(0), Vec3(0.2f));
             auto m = b.Here();
             b.Box(Vec3(0), Vec3(0.5f));
             // Moves what was built after the mark, so the large box ends up spanning x from 2.5
             // to 3.5. The small box stays at the origin and would be dropped wrongly if the large
             // one were still judged by where it was built.
             b.TransformSince(m, glm::translate(Mat4(1), Vec3(3, 0, 0)));
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshData mesh;
        MeshBuilder b(mesh);
        c.build(b);
        mesh.ComputeBounds();
        // Copied before the drop, since the mesh is changed in place and the old box is compared
        // below.
        const Bounds before = mesh.bounds;
        const int triangles = mesh.triangleCount();
        EXPECT_EQ(b.DropHidden(), c.dropped);
        EXPECT_EQ(mesh.triangleCount(), triangles - c.dropped);
        // Every vertex left is used, and the bounds are the whole shape's.
        std::set<std::uint16_t> used(mesh.indices.begin(), mesh.indices.end());
        EXPECT_EQ(used.size(), mesh.vertices.size());
        EXPECT_EQ(before.min, mesh.bounds.min);
        EXPECT_EQ(before.max, mesh.bounds.max);
    }
}

TEST(MeshLibrary, PaintSlotsAndFlags) {
    struct Case {
        const char* mesh;
        Paint mustHave;
        bool flat, unlit;
    };
    const Case cases[] = {
        {"car_body", Paint::Slot0, false, false}, {"car_cabin", Paint::Slot1, false, false},
        {"belt", Paint::Belt, true, false},       {"slot_pad", Paint::Slot1, true, false},
        {"road", Paint::Slot0, true, false},      {"emoji_happy", Paint::Fixed, false, true},
        {"airplane", Paint::Slot1, false, false}, {"garage", Paint::Slot0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mesh);
        const MeshData& m = Library().mesh(Library().Find(c.mesh));
        bool found = false;
        // The paint number travels in the colour's fourth component as a float, so it is rounded
        // before comparing. One vertex with the wanted paint is enough; the others may carry
        // different ones.
        for (const auto& v : m.vertices) found |= int(std::lround(v.color.w)) == int(c.mustHave);
        EXPECT_TRUE(found);
        EXPECT_EQ(m.flat, c.flat);
        EXPECT_EQ(m.unlit, c.unlit);
    }
}

TEST(MeshLibrary, UnknownNameDrawsCubeAndLogsOnce) {
    MeshLibrary lib;
    // Has to exist before the first Resolve, or the line logged there would be missed.
    log::Capture capture;
    EXPECT_EQ(lib.Resolve("no_such_mesh"), lib.cubeId());
    EXPECT_EQ(lib.Resolve("no_such_mesh"), lib.cubeId());
    EXPECT_EQ(lib.Resolve("car_body"), lib.Find("car_body"));
    int lines = 0;
    // Each line adds 0 or 1, however often the name occurs in it.
    for (const auto& l : capture.lines) lines += l.find("no_such_mesh") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(MeshBuilder, TriangulatesConcavePolygonsExactly) {
    struct Case {
        const char* what;
        std::vector<Vec2> outline;
        float area;
    };
    const Case cases[] = {
        {"square ccw", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"square cw", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3},
        {"arrow",
         {{0, 0.5f}, {-0.5f, 0}, {-0.2f, 0}, {-0.2f, -0.5f}, {0.2f, -0.5f}, {0.2f, 0}, {0.5f, 0}},
         0.45f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> tris = TriangulatePolygon(c.outline);
        // A simple polygon of n corners splits into n - 2 triangles: the six-cornered L gives 4
        // triangles, so 12 indices.
        ASSERT_EQ(tris.size(), (c.outline.size() - 2) * 3);
        float area = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vec2 a = c.outline[size_t(tris[i])], b = c.outline[size_t(tris[i + 1])],
                 d = c.outline[size_t(tris[i + 2])];
            // The absolute value makes the sum independent of winding, so this test says nothing
            // about triangle direction. For the arrow, the head gives 1 * 0.5 / 2 = 0.25 and the
            // shaft 0.4 * 0.5 = 0.2, together 0.45; an extra triangle across a notch would raise
            // the sum.
            area += std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) * 0.5f;
        }
        EXPECT_NEAR(area, c.area, 1e-4f);
    }
}

}  // namespace
}  // namespace engine::render
