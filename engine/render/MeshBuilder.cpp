/*
 * Turns simple shapes into vertices and 16-bit indices appended to one MeshData. Shapes go through
 * Vertex, which stamps the current colour, and Triangle, which drops slivers and sets the winding
 * from the normals, so shape code need not order corners with care. Box and RoundedBox also record
 * a solid; TransformSince forgets the solids it moves, and DropHidden removes triangles covered by
 * the rest. Take a Mark before adding a part and transform it afterwards; DropHidden comes last,
 * as it renumbers vertices and makes earlier marks stale.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::render {

void MeshData::ComputeBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starts from a real vertex, not zero, so a mesh away from the origin does not get the origin
    // into its bounds.
    bounds.min = bounds.max = vertices[0].position;
    for (const auto& v : vertices) {
        bounds.min = glm::min(bounds.min, v.position);
        bounds.max = glm::max(bounds.max, v.position);
    }
}

void MeshBuilder::TransformSince(Mark mark, const Mat4& m) {
    // Boxes moved with the vertices are no longer where they were recorded.
    solids_.erase(std::remove_if(solids_.begin(), solids_.end(),
                                 [&](const Solid& s) { return s.firstVertex >= mark.vertex; }),
                  solids_.end());
    // Keeps normals perpendicular under uneven scale: stretching x by 2 gives diag(0.5, 1, 1), so
    // a normal along (1, 1, 0) turns to (0.5, 1, 0). m must be invertible.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = mark.vertex; i < mesh_.vertices.size(); ++i) {
        auto& v = mesh_.vertices[i];
        v.position = Vec3(m * Vec4(v.position, 1));
        v.normal = glm::normalize(nm * v.normal);
    }
    // A negative determinant means m mirrors, which turns triangles inside out; swapping two
    // corners turns them back.
    if (glm::determinant(glm::mat3(m)) < 0)
        for (size_t i = mark.index; i + 2 < mesh_.indices.size(); i += 3)
            std::swap(mesh_.indices[i + 1], mesh_.indices[i + 2]);
}

// n may have any length but zero, which cannot be normalised. The assert keeps the highest index
// at 65534.
std::uint16_t MeshBuilder::Vertex(Vec3 p, Vec3 n) {
    assert(mesh_.vertices.size() < 65535 && "mesh too large for 16-bit indices");
    mesh_.vertices.push_back({p, glm::normalize(n), color_});
    return std::uint16_t(mesh_.vertices.size() - 1);
}

void MeshBuilder::Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const auto& va = mesh_.vertices[a];
    const auto& vb = mesh_.vertices[b];
    const auto& vc = mesh_.vertices[c];
    Vec3 g = glm::cross(vb.position - va.position, vc.position - va.position);
    // The length of g is twice the area, so this drops areas below about 5e-8, such as the
    // collapsed triangles at a cone's tip or a sphere's pole.
    if (glm::dot(g, g) < 1e-14f) return;
    Vec3 n = va.normal + vb.normal + vc.normal;
    if (glm::dot(g, n) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    auto ia = Vertex(a, normal), ib = Vertex(b, normal), ic = Vertex(c, normal),
         id = Vertex(d, normal);
    Triangle(ia, ib, ic);
    Triangle(ia, ic, id);
}

void MeshBuilder::Box(Vec3 c, Vec3 h) {
    // Taken before the faces are added, so that the solid's range covers exactly this box's 24
    // vertices.
    const auto first = std::uint32_t(mesh_.vertices.size());
    for (int axis = 0; axis < 3; ++axis)
        for (int s = -1; s <= 1; s += 2) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3 n(0);
            n[axis] = float(s);
            auto corner = [&](float su, float sv) {
                Vec3 p = c;
                p[axis] += s * h[axis];
                p[u] += su * h[u];
                p[v] += sv * h[v];
                return p;
            };
            Quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), n);
        }
    AddSolid(c, h, 0, first, 0);
}

// Call right after the shape's last vertex: the current vertex count becomes the end of its range.
void MeshBuilder::AddSolid(Vec3 c, Vec3 h, float r, std::uint32_t first, float sag) {
    solids_.push_back({c, h, r, sag, first, std::uint32_t(mesh_.vertices.size())});
}

int MeshBuilder::DropHidden() {
    constexpr float kInside = 1e-3f;  // strictly inside, not on the surface
    auto inside = [&](const Solid& s, Vec3 p) {
        // Signed distance to a rounded box: shrink it by the radius, measure, then take the radius
        // off. With half (1, 1, 1), radius 0 and p 0.5 along x from the centre, q is (-0.5, -1,
        // -1) and d is -0.5.
        const Vec3 q = glm::abs(p - s.center) - (s.half - Vec3(s.radius));
        const float d = glm::length(glm::max(q, Vec3(0))) +
                        std::min(std::max({q.x, q.y, q.z}), 0.0f) - s.radius;
        // Facets lie a little inside the ideal round surface, so a covered point must be deeper
        // than sag too.
        return d < -kInside - s.sag;
    };
    std::vector<std::uint16_t>& idx = mesh_.indices;
    size_t kept = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec3 a = mesh_.vertices[idx[t]].position, b = mesh_.vertices[idx[t + 1]].position,
                   c = mesh_.vertices[idx[t + 2]].position;
        bool hidden = false;
        for (const Solid& s : solids_) {
            // A box's own surface is on it, not inside.
            if (idx[t] >= s.firstVertex && idx[t] < s.endVertex) continue;
            // One solid must hold all three corners: a triangle reaching from one box into another
            // may show between them.
            hidden = inside(s, a) && inside(s, b) && inside(s, c);
            if (hidden) break;
        }
        if (hidden) continue;
        std::copy(idx.begin() + std::ptrdiff_t(t), idx.begin() + std::ptrdiff_t(t) + 3,
                  idx.begin() + std::ptrdiff_t(kept));
        kept += 3;
    }
    const int dropped = int((idx.size() - kept) / 3);
    idx.resize(kept);
    // Vertices no triangle uses any more go too: the GL would still shade them.
    std::vector<int> remap(mesh_.vertices.size(), -1);
    decltype(mesh_.vertices) used;
    // New numbers follow first use, with -1 for a vertex not met yet: triangles 7, 2, 9 and 9, 2,
    // 4 become 0, 1, 2 and 2, 1, 3.
    for (auto& i : idx) {
        if (remap[i] < 0) {
            remap[i] = int(used.size());
            used.push_back(mesh_.vertices[i]);
        }
        i = std::uint16_t(remap[i]);
    }
    mesh_.vertices = std::move(used);
    // The recorded ranges refer to the old numbering, so a later call knows only boxes added after
    // this one.
    solids_.clear();
    return dropped;
}

namespace {
// Grid coordinates along one axis of a rounded box: dense on the rounded
// edges (equal angle steps), one span across the flat middle.
void RoundedAxis(float h, float r, int k, std::vector<float>& out) {
    out.clear();
    // The tangents become equal angle steps once RoundedBox pulls the points onto the round. For h
    // 1, r 0.4 and k 2 the list is -1, -0.766, -0.6, 0.6, 0.766, 1.
    float inner = h - r;
    for (int j = k; j >= 1; --j)
        out.push_back(-inner - r * std::tan(float(j) * kPi / 4 / float(k)));
    out.push_back(-inner);
    if (inner > 1e-5f) out.push_back(inner);
    for (int j = 1; j <= k; ++j) out.push_back(inner + r * std::tan(float(j) * kPi / 4 / float(k)));
}
}  // namespace

// Lays a grid on each face of the sharp box and pulls its points onto the rounded surface.
// Neighbouring faces meet with the same positions and normals, so no seam shows. Without a usable
// radius or segment count it falls back to Box.
void MeshBuilder::RoundedBox(Vec3 c, Vec3 h, float radius, int k) {
    float r = std::min({radius, h.x, h.y, h.z});
    if (r <= 1e-5f || k < 1) {
        Box(c, h);
        return;
    }
    const auto firstVertex = std::uint32_t(mesh_.vertices.size());
    Vec3 inner = h - Vec3(r);
    std::vector<float> gu, gv;
    for (int axis = 0; axis < 3; ++axis)
        for (int s = -1; s <= 1; s += 2) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            RoundedAxis(h[u], r, k, gu);
            RoundedAxis(h[v], r, k, gv);
            std::uint16_t first = 0;
            for (size_t j = 0; j < gv.size(); ++j)
                for (size_t i = 0; i < gu.size(); ++i) {
                    Vec3 p(0);
                    p[axis] = s * h[axis];
                    p[u] = gu[i];
                    p[v] = gv[j];
                    // q is the nearest point of the inner box. The face lies r outside that box,
                    // so p - q is not zero. For half 1 and r 0.4, the corner (1, 1, 1) has q (0.6,
                    // 0.6, 0.6) and lands at about 0.83 on each axis.
                    Vec3 q = glm::clamp(p, -inner, inner);
                    Vec3 n = glm::normalize(p - q);
                    auto id = Vertex(c + q + n * r, n);
                    if (i == 0 && j == 0) first = id;
                }
            auto at = [&](size_t i, size_t j) { return std::uint16_t(first + j * gu.size() + i); };
            for (size_t j = 0; j + 1 < gv.size(); ++j)
                for (size_t i = 0; i + 1 < gu.size(); ++i) {
                    Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                    Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
                }
        }
    // Facets cut inside the round by up to this much.
    AddSolid(c, h, r, firstVertex, r * (1 - std::cos(kPi / 8 / float(k))));
}

// Each segment brings its own two rings, so a sharp point can have a different normal on either
// side, while a smooth one gets the same averaged normal twice. That costs 2 * sides vertices a
// segment.
void MeshBuilder::Lathe(Vec3 base, const std::vector<ProfilePoint>& pr, int sides) {
    if (pr.size() < 2 || sides < 3) return;
    auto segNormal = [&](size_t s) {
        Vec2 t(pr[s + 1].r - pr[s].r, pr[s + 1].y - pr[s].y);
        // The tangent turned outward for a profile going up: a wall (0, 1) gives (1, 0), and a
        // bottom running out from the axis, (1, 0), gives (0, -1).
        Vec2 n(t.y, -t.x);
        float len = glm::length(n);
        return len > 1e-8f ? n / len : Vec2(1, 0);
    };
    auto pointNormal = [&](size_t i, size_t s) {
        bool end = i == 0 || i + 1 == pr.size();
        // A smooth end on the axis is a pole: one vertical normal for the whole ring shades it
        // evenly.
        if (end && pr[i].r < 1e-6f && !pr[i].sharp) return Vec2(0, i == 0 ? -1.0f : 1.0f);
        if (end || pr[i].sharp) return segNormal(s);
        return glm::normalize(segNormal(i - 1) + segNormal(i));
    };
    for (size_t s = 0; s + 1 < pr.size(); ++s) {
        std::uint16_t ring[2] = {0, 0};
        for (int e = 0; e < 2; ++e) {
            size_t i = s + size_t(e);
            Vec2 n2 = pointNormal(i, s);
            for (int j = 0; j < sides; ++j) {
                float a = 2 * kPi * float(j) / float(sides);
                Vec3 dir(std::cos(a), 0, std::sin(a));
                auto id = Vertex(base + dir * pr[i].r + Vec3(0, pr[i].y, 0),
                                 dir * n2.x + Vec3(0, n2.y, 0));
                if (j == 0) ring[e] = id;
            }
        }
        for (int j = 0; j < sides; ++j) {
            auto a0 = std::uint16_t(ring[0] + j), a1 = std::uint16_t(ring[0] + (j + 1) % sides);
            auto b0 = std::uint16_t(ring[1] + j), b1 = std::uint16_t(ring[1] + (j + 1) % sides);
            Triangle(a0, b0, a1);
            Triangle(a1, b0, b1);
        }
    }
}

void MeshBuilder::Cylinder(Vec3 base, float radius, float height, int sides, bool caps) {
    if (caps)
        Lathe(base, {{0, 0}, {radius, 0, true}, {radius, height, true}, {0, height}}, sides);
    else
        Lathe(base, {{radius, 0}, {radius, height}}, sides);
}

void MeshBuilder::Cone(Vec3 base, float radius, float height, int sides) {
    // The tip is sharp to keep the slope's normal; a smooth end on the axis would get the pole's
    // upward one.
    Lathe(base, {{0, 0}, {radius, 0, true}, {0, height, true}}, sides);
}

void MeshBuilder::Sphere(Vec3 center, float radius, int sides, int rings) {
    std::vector<ProfilePoint> pr;
    for (int i = 0; i <= rings; ++i) {
        float phi = -kPi / 2 + kPi * float(i) / float(rings);
        // Heights run from 0 to 2 * radius, hence the base one radius below the centre.
        pr.push_back({radius * std::cos(phi), radius + radius * std::sin(phi)});
    }
    // The cosine of a quarter turn is not exactly 0 in float, and Lathe must see r = 0 to treat
    // the ends as poles.
    pr.front().r = pr.back().r = 0;
    Lathe(center - Vec3(0, radius, 0), pr, sides);
}

void MeshBuilder::Disc(Vec3 center, float radius, int sides, bool twoSided) {
    for (int face = 0; face < (twoSided ? 2 : 1); ++face) {
        // The underside needs its own vertices for its downward normals; Triangle then turns its
        // winding.
        Vec3 n(0, face == 0 ? 1.0f : -1.0f, 0);
        auto mid = Vertex(center, n);
        std::uint16_t first = 0;
        for (int j = 0; j < sides; ++j) {
            float a = 2 * kPi * float(j) / float(sides);
            auto id = Vertex(center + Vec3(std::cos(a), 0, std::sin(a)) * radius, n);
            if (j == 0) first = id;
        }
        for (int j = 0; j < sides; ++j)
            Triangle(mid, std::uint16_t(first + j), std::uint16_t(first + (j + 1) % sides));
    }
}

void MeshBuilder::Loft(Vec3 base, const std::vector<LoftSection>& sec, int k, bool capBottom,
                       bool capTop) {
    if (sec.size() < 2) return;
    k = std::max(k, 1);
    // Each corner has k + 1 points, both ends of its arc included; the straight sides are the
    // spans between corners.
    const int per = 4 * (k + 1);
    auto point = [&](const LoftSection& s, int p, Vec3& n2) {
        // With k 2 a ring has 12 points, and p 4 is corner 1, step 1: 135 degrees, on the corner
        // at -x, +z.
        int corner = p / (k + 1), step = p % (k + 1);
        float r = std::min({s.radius, s.halfX, s.halfZ});
        float a = (float(corner) + float(step) / float(k)) * kPi / 2;
        float sx = (corner == 0 || corner == 3) ? 1.0f : -1.0f;
        float sz = (corner <= 1) ? 1.0f : -1.0f;
        n2 = Vec3(std::cos(a), 0, std::sin(a));
        return base + Vec3(sx * (s.halfX - r), s.y, sz * (s.halfZ - r)) + n2 * r;
    };
    for (size_t i = 0; i + 1 < sec.size(); ++i) {
        std::uint16_t ring[2] = {0, 0};
        for (int e = 0; e < 2; ++e)
            for (int p = 0; p < per; ++p) {
                Vec3 n2, n2b;
                Vec3 p0 = point(sec[i], p, n2), p1 = point(sec[i + 1], p, n2b);
                Vec3 along(-n2.z, 0, n2.x);
                // Perpendicular to the ring and to the slope between the sections, so tapered
                // walls are lit by their tilt. Where sections go up it points inward, and the next
                // line turns it. Neighbouring sections must not coincide, or n is zero.
                Vec3 n = glm::cross(along, p1 - p0);
                if (glm::dot(n, n2) < 0) n = -n;
                auto id = Vertex(e == 0 ? p0 : p1, n);
                if (p == 0) ring[e] = id;
            }
        for (int p = 0; p < per; ++p) {
            auto a0 = std::uint16_t(ring[0] + p), a1 = std::uint16_t(ring[0] + (p + 1) % per);
            auto b0 = std::uint16_t(ring[1] + p), b1 = std::uint16_t(ring[1] + (p + 1) % per);
            Triangle(a0, b0, a1);
            Triangle(a1, b0, b1);
        }
    }
    for (int end = 0; end < 2; ++end) {
        if ((end == 0 && !capBottom) || (end == 1 && !capTop)) continue;
        const LoftSection& s = end == 0 ? sec.front() : sec.back();
        Vec3 n(0, end == 0 ? -1.0f : 1.0f, 0);
        auto mid = Vertex(base + Vec3(0, s.y, 0), n);
        std::uint16_t first = 0;
        for (int p = 0; p < per; ++p) {
            Vec3 n2;
            auto id = Vertex(point(s, p, n2), n);
            if (p == 0) first = id;
        }
        for (int p = 0; p < per; ++p)
            Triangle(mid, std::uint16_t(first + p), std::uint16_t(first + (p + 1) % per));
    }
}

namespace {
// Twice the area, positive when the points turn from x towards y: the square (0,0), (1,0), (1,1),
// (0,1) gives 2.
float SignedArea2(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}
float Cross2(Vec2 a, Vec2 b, Vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
}  // namespace

// Cuts off one convex corner at a time, if no other remaining point lies in it, until three points
// are left; a convex pentagon gives three triangles. The indices refer to the outline as passed,
// even when the working list is reversed.
std::vector<int> TriangulatePolygon(const std::vector<Vec2>& outline) {
    std::vector<int> out;
    int n = int(outline.size());
    if (n < 3) return out;
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idx[size_t(i)] = i;
    if (SignedArea2(outline) < 0) std::reverse(idx.begin(), idx.end());
    int guard = 0;
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        int m = int(idx.size());
        for (int i = 0; i < m; ++i) {
            int ia = idx[size_t((i + m - 1) % m)], ib = idx[size_t(i)],
                ic = idx[size_t((i + 1) % m)];
            Vec2 a = outline[size_t(ia)], b = outline[size_t(ib)], c = outline[size_t(ic)];
            if (Cross2(a, b, c) <= 1e-9f) continue;  // reflex or flat corner
            bool inside = false;
            for (int k : idx) {
                if (k == ia || k == ib || k == ic) continue;
                Vec2 p = outline[size_t(k)];
                // Points on the border count as inside, so a repeated point blocks ears at its
                // position. Do not close the outline by repeating its first point.
                if (Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: keep what we have
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

void MeshBuilder::Extrude(const std::vector<Vec2>& outline, float y0, float y1) {
    std::vector<int> tris = TriangulatePolygon(outline);
    // Both faces use the same triples: vertices go in outline order, so outline point i is first +
    // i.
    for (int face = 0; face < 2; ++face) {
        float y = face == 0 ? y1 : y0;
        Vec3 n(0, face == 0 ? 1.0f : -1.0f, 0);
        std::uint16_t first = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            auto id = Vertex(Vec3(outline[i].x, y, outline[i].y), n);
            if (i == 0) first = id;
        }
        for (size_t t = 0; t + 2 < tris.size(); t += 3)
            Triangle(std::uint16_t(first + tris[t]), std::uint16_t(first + tris[t + 1]),
                     std::uint16_t(first + tris[t + 2]));
    }
    bool ccw = SignedArea2(outline) > 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        Vec2 e = b - a;
        if (glm::length(e) < 1e-7f) continue;
        // Outward for either direction of the outline: on a square with positive area, the edge
        // (0,0) to (1,0) has e (1, 0) and its outside is (0, -1).
        Vec2 out2 = ccw ? Vec2(e.y, -e.x) : Vec2(-e.y, e.x);
        Vec3 n = glm::normalize(Vec3(out2.x, 0, out2.y));
        Quad(Vec3(a.x, y0, a.y), Vec3(b.x, y0, b.y), Vec3(b.x, y1, b.y), Vec3(a.x, y1, a.y), n);
    }
}

void MeshBuilder::Tube(const std::vector<Vec3>& path, float radius, int sides, bool roundEnds) {
    if (path.size() < 2) return;
    auto tangentAt = [&](size_t i) {
        // The mean of the directions in and out. Neighbouring points must differ and the path must
        // not turn straight back, or there is nothing to normalise.
        Vec3 t(0);
        if (i > 0) t += glm::normalize(path[i] - path[i - 1]);
        if (i + 1 < path.size()) t += glm::normalize(path[i + 1] - path[i]);
        return glm::normalize(t);
    };
    Vec3 t0 = tangentAt(0);
    // Any start not close to the first direction will do; the next line makes it perpendicular.
    Vec3 u = std::abs(t0.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
    u = glm::normalize(u - glm::dot(u, t0) * t0);
    std::uint16_t prev = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        Vec3 t = tangentAt(i);
        // Carries u from ring to ring by removing its part along the new direction, so the tube
        // does not twist. For a path along x, then z, u starts as z, is (-0.71, 0, 0.71) at the
        // bend and ends as -x.
        u = glm::normalize(u - glm::dot(u, t) * t);
        Vec3 v = glm::cross(t, u);
        std::uint16_t ring = 0;
        for (int j = 0; j < sides; ++j) {
            float a = 2 * kPi * float(j) / float(sides);
            Vec3 d = u * std::cos(a) + v * std::sin(a);
            auto id = Vertex(path[i] + d * radius, d);
            if (j == 0) ring = id;
        }
        if (i > 0)
            for (int j = 0; j < sides; ++j) {
                auto a0 = std::uint16_t(prev + j), a1 = std::uint16_t(prev + (j + 1) % sides);
                auto b0 = std::uint16_t(ring + j), b1 = std::uint16_t(ring + (j + 1) % sides);
                Triangle(a0, b0, a1);
                Triangle(a1, b0, b1);
            }
        prev = ring;
    }
    if (!roundEnds) return;
    Sphere(path.front(), radius, sides, sides / 2 + 1);
    Sphere(path.back(), radius, sides, sides / 2 + 1);
}

void MeshBuilder::Card(Vec3 center, Vec2 half, const Quat& rotation) {
    Vec3 ax = rotation * Vec3(half.x, 0, 0), az = rotation * Vec3(0, 0, half.y), n = rotation * kUp;
    Vec3 a = center - ax - az, b = center + ax - az, c = center + ax + az, d = center - ax + az;
    Quad(a, b, c, d, n);
    // The back has its own vertices with the opposite normal, or it would be lit like the front.
    Quad(a, d, c, b, -n);
}

}  // namespace engine::render
