#pragma once
// Builds low-poly meshes from primitives. Every primitive emits outward-facing
// triangles (cross(b - a, c - a) points out) with normals to match; parts are
// built in a canonical pose and moved with TransformSince.
#include <cstdint>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine::render {

/// A point of a lathe profile: radius r at height y. A sharp point splits the
/// normal so that the surface shows a crease there.
struct ProfilePoint {
    float r;
    float y;
    bool sharp = false;
};

/// A rounded rectangle cross-section of a loft, at height y.
struct LoftSection {
    float y;
    float halfX;
    float halfZ;
    float radius;
};

class MeshBuilder {
  public:
    explicit MeshBuilder(MeshData& out) : mesh_(out) {}

    /// Colour and paint code of the vertices that follow.
    void SetColor(Vec3 rgb, Paint paint = Paint::Fixed) { color_ = Vec4(rgb, float(paint)); }
    void SetPaint(Paint paint, float shade = 1.0f) { SetColor(Vec3(shade), paint); }

    struct Mark {
        std::uint32_t vertex = 0;
        std::uint32_t index = 0;
    };
    Mark Here() const {
        return {std::uint32_t(mesh_.vertices.size()), std::uint32_t(mesh_.indices.size())};
    }
    /// Moves every vertex added since `mark` by `m` (normals by its inverse
    /// transpose; a mirroring matrix also flips the winding).
    void TransformSince(Mark mark, const Mat4& m);

    std::uint16_t Vertex(Vec3 p, Vec3 n);
    /// Adds a triangle turned so that it faces the way its vertex normals do;
    /// degenerate triangles are dropped.
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    /// A flat quad a-b-c-d, counter-clockwise when seen from the side `normal` points to.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal);

    /// An axis-aligned box with flat faces.
    void Box(Vec3 center, Vec3 half);
    /// A box with rounded edges of `radius` (clamped to the smallest half extent).
    void RoundedBox(Vec3 center, Vec3 half, float radius, int segments = 3);
    /// Surface of revolution about +y through `base`. Points go bottom to top
    /// along the outside; r = 0 closes the surface at that end.
    void Lathe(Vec3 base, const std::vector<ProfilePoint>& profile, int sides);
    void Cylinder(Vec3 base, float radius, float height, int sides, bool caps = true);
    void Cone(Vec3 base, float radius, float height, int sides);
    void Sphere(Vec3 center, float radius, int sides = 16, int rings = 10);
    /// A flat disc in XZ facing +y.
    void Disc(Vec3 center, float radius, int sides, bool twoSided = false);
    /// Rounded-rectangle sections joined bottom to top (tapered cabins, bodies).
    void Loft(Vec3 base, const std::vector<LoftSection>& sections, int cornerSegments,
              bool capBottom, bool capTop);
    /// A simple polygon in the XZ plane (counter-clockwise seen from +y),
    /// extruded from y0 to y1 with a top, a bottom and walls.
    void Extrude(const std::vector<Vec2>& outline, float y0, float y1);
    /// A round tube along a polyline, closed by spheres at both ends unless
    /// the ends are hidden inside other parts.
    void Tube(const std::vector<Vec3>& path, float radius, int sides = 10, bool roundEnds = true);
    /// A thin two-sided quad (confetti): centre, half size, normal axis rotation.
    void Card(Vec3 center, Vec2 half, const Quat& rotation);

    /// Drops the triangles that no camera can see, those inside another box of
    /// the mesh (boxes are closed and convex, so a triangle whose corners are
    /// all inside one is hidden from every side), and the vertices left unused.
    /// Call after ComputeBounds, so the bounds (shadow, standing or flat) stay
    /// those of the whole shape. Returns the number of triangles dropped.
    int DropHidden();

  private:
    struct Solid {
        Vec3 center, half;
        float radius, sag;
        std::uint32_t firstVertex, endVertex;  // the box's own surface
    };
    void AddSolid(Vec3 center, Vec3 half, float radius, std::uint32_t firstVertex, float sag);
    MeshData& mesh_;
    std::vector<Solid> solids_;
    Vec4 color_{1, 1, 1, float(Paint::Fixed)};
};

/// Triangulates a simple polygon (counter-clockwise) by ear clipping; returns index triples.
std::vector<int> TriangulatePolygon(const std::vector<Vec2>& outline);

}  // namespace engine::render
