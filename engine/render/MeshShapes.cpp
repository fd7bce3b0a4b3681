// The built-in meshes. Bright, chunky, toy-like; few triangles. Painted parts
// use a white vertex colour (shade) so that the material colour shows as is.
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshLibrary.h"

namespace engine::render {

namespace {

// Shared detail colours. Where kHub or kGlass goes with Paint::Slot1, it shows only if the
// renderer has no materials[1].
const Vec3 kTyre{0.17f, 0.17f, 0.19f};
const Vec3 kHub{0.86f, 0.87f, 0.9f};
const Vec3 kGlass{0.2f, 0.3f, 0.47f};
const Vec3 kHeadlight{1.0f, 0.96f, 0.78f};
const Vec3 kTailLight{0.95f, 0.22f, 0.2f};
const Vec3 kBumper{0.8f, 0.82f, 0.86f};
const Vec3 kDark{0.12f, 0.12f, 0.15f};

Mat4 Rot(float degrees, Vec3 axis) {
    return glm::mat4_cast(AngleAxis(degrees, axis));
}
Mat4 Move(Vec3 t) {
    return glm::translate(Mat4(1), t);
}
// XZ-plane artwork (z = up on the picture) turned to stand in XY facing -z.
Mat4 StandUp() {
    // Maps picture z to y and y to -z, so whatever was highest in y ends up nearest the camera.
    return Rot(-90, kRight);
}

void Cube(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.Box(Vec3(0), Vec3(0.5f));
}

void RoundedCube(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.RoundedBox(Vec3(0), Vec3(0.5f), 0.12f, 3);
}

void CylinderMesh(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.Cylinder(Vec3(0), 0.5f, 1, 24);
}

void SphereMesh(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.Sphere(Vec3(0), 0.5f, 20, 12);
}

void ConeMesh(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.Cone(Vec3(0), 0.5f, 1, 24);
}

void PlaneMesh(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.Quad(Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f),
           kUp);
}

void DiscMesh(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.Disc(Vec3(0), 0.5f, 32);
}

void CarBody(MeshBuilder& b) {
    // Rear deck full height, hood a step lower; bumpers and lights stand proud.
    b.SetPaint(Paint::Slot0);
    // One facet a rounded edge: at a phone's size a car is some 60 pixels wide,
    // and a software GL pays for each of its triangles.
    b.RoundedBox(Vec3(0, 0.56f, -0.15f), Vec3(0.5f, 0.44f, 0.31f), 0.16f, 1);
    b.RoundedBox(Vec3(0, 0.5f, 0.14f), Vec3(0.5f, 0.36f, 0.31f), 0.16f, 1);
    b.SetPaint(Paint::Slot0, 0.82f);  // darker skirt under the paint line
    // Square: the body above hides all but its lowest band.
    b.Box(Vec3(0, 0.15f, 0), Vec3(0.48f, 0.15f, 0.44f));
    // Square bumpers: a few pixels tall on a phone, where their rounding
    // cost a hundred triangles each.
    b.SetColor(kBumper);
    b.Box(Vec3(0, 0.2f, 0.455f), Vec3(0.47f, 0.14f, 0.045f));
    b.Box(Vec3(0, 0.22f, -0.455f), Vec3(0.47f, 0.14f, 0.045f));
    for (float s : {-1.0f, 1.0f}) {
        b.SetColor(kHeadlight);
        b.Box(Vec3(s * 0.3f, 0.58f, 0.44f), Vec3(0.1f, 0.07f, 0.02f));
        b.SetColor(kTailLight);
        b.Box(Vec3(s * 0.32f, 0.66f, -0.455f), Vec3(0.09f, 0.06f, 0.02f));
    }
}

void CarCabin(MeshBuilder& b) {
    // Glass band tapering to a roof, a painted sill and four pillars.
    b.SetColor(kGlass, Paint::Slot1);
    b.Loft(Vec3(0), {{0.08f, 0.47f, 0.47f, 0.14f}, {0.8f, 0.4f, 0.38f, 0.12f}}, 3, false, false);
    b.SetPaint(Paint::Slot0);
    b.Loft(Vec3(0), {{0.0f, 0.5f, 0.5f, 0.15f}, {0.12f, 0.49f, 0.49f, 0.15f}}, 3, true, false);
    b.RoundedBox(Vec3(0, 0.89f, 0), Vec3(0.43f, 0.11f, 0.41f), 0.09f, 1);
    const float cx = 0.5f - 0.1f, cz = 0.5f - 0.1f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            b.Tube(
                {Vec3(sx * cx, 0.1f, sz * cz), Vec3(sx * (cx - 0.055f), 0.82f, sz * (cz - 0.075f))},
                0.045f, 6, false);
}

void Wheel(MeshBuilder& b) {
    // Eight sides: little of a wheel shows beside its car's body.
    const int ws = 8;
    auto m = b.Here();
    b.SetColor(kTyre);
    // Rim and hub on the -x side only: the other side lies inside the car's
    // body, and a software GL pays for every triangle facing the camera
    // (a car turns its right-hand wheels round). The tread runs square to
    // the hidden side; profiles run bottom to top.
    b.Lathe(Vec3(0), {{0.5f, -0.5f}, {0.5f, 0.36f}, {0.43f, 0.5f}, {0.3f, 0.5f}}, ws);
    b.SetColor(kHub, Paint::Slot1);
    b.Lathe(Vec3(0, 0.46f, 0), {{0.3f, -0.08f}, {0.2f, 0, true}, {0, 0}}, ws);
    b.TransformSince(m, Rot(90, kForward));
}

void Seat(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0, 0.9f);
    // The cushion reaches back to z -0.4, into the backrest, which spans -0.5 to -0.24, so no gap
    // opens between them.
    b.RoundedBox(Vec3(0, 0.19f, 0.05f), Vec3(0.5f, 0.19f, 0.45f), 0.1f, 1);
    b.SetPaint(Paint::Slot0);
    b.RoundedBox(Vec3(0, 0.5f, -0.37f), Vec3(0.48f, 0.5f, 0.13f), 0.1f, 1);
}

void PersonBody(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.Lathe(
        Vec3(0),
        {{0, 0}, {0.4f, 0}, {0.5f, 0.12f}, {0.48f, 0.62f}, {0.4f, 0.84f}, {0.22f, 0.97f}, {0, 1}},
        12);
}

void PersonHead(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.Sphere(Vec3(0, 0.5f, 0), 0.5f, 12, 8);
}

// The polygon grown outwards by `d` (each edge moved out, corners mitred).
std::vector<Vec2> Grow(const std::vector<Vec2>& poly, float d) {
    // Twice the signed area by the shoelace sum; only its sign is used, so either winding works.
    // Neighbouring points must differ, since a zero-length edge cannot be normalised.
    float area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const float side = area > 0 ? 1.f : -1.f;  // outward normal side for this winding
    std::vector<Vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 prev = poly[(i + poly.size() - 1) % poly.size()], p = poly[i],
                   next = poly[(i + 1) % poly.size()];
        auto normal = [side](Vec2 a, Vec2 b) {
            Vec2 e = glm::normalize(b - a);
            return Vec2(e.y, -e.x) * side;
        };
        // n bisects the two edge normals and c is the cosine between it and either of them. Moving
        // a corner by d / c along n moves both edges by exactly d: at a right angle c is 0.707, so
        // d = 0.09 gives a shift of 0.127. The floor of 0.5 limits the shift to 2d; the arrow's
        // side tips have c near 0.37 and move 0.18 instead of 0.24.
        const Vec2 n = glm::normalize(normal(prev, p) + normal(p, next));
        const float c = glm::dot(n, normal(p, next));
        out.push_back(p + n * (d / std::max(c, 0.5f)));  // sharp tips are cut short
    }
    return out;
}

void Arrow(MeshBuilder& b) {
    // A white arrow on a dark rim (slot 1), so it reads on pale and dark paint
    // alike; the rim's outline fills the unit box.
    std::vector<Vec2> shape{{0, 0.5f},      {-0.5f, 0.02f}, {-0.19f, 0.02f}, {-0.19f, -0.5f},
                            {0.19f, -0.5f}, {0.19f, 0.02f}, {0.5f, 0.02f}};
    std::vector<Vec2> rim = Grow(shape, 0.09f);
    // Bounds come from the rim alone, as it encloses the shape.
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 p : rim) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Both outlines go through the same mapping, or the rim would no longer sit evenly around the
    // arrow. Dividing by each axis's own extent stretches the picture to fill -0.5 to 0.5 both
    // ways; Symbol keeps proportions instead.
    for (auto* poly : {&shape, &rim})
        for (Vec2& p : *poly) p = (p - (lo + hi) * 0.5f) / (hi - lo);
    b.SetColor(Vec3(1), Paint::Slot1);
    b.Extrude(rim, 0, 0.025f);
    b.SetPaint(Paint::Slot0);
    // Rises 0.015 above the rim's top at 0.025, so the white face covers the dark one without
    // sharing its plane.
    b.Extrude(shape, 0, 0.04f);
}

// The colour-blind symbols: ten shapes that stay apart at a glance, white on a
// dark rim (slot 1) like the arrow, standing in XY facing -z (FaceCamera turns
// them), bottom at y 0, filling the unit box as far as their proportions allow.
std::vector<Vec2> RegularPolygon(int n, float r, float turnDegrees) {
    // Corners run by increasing angle, the first at turnDegrees. With n = 4 and a turn of 45 the
    // corners sit at 45, 135, 225 and 315 degrees, giving a square with level sides.
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        float a = (turnDegrees + 360.0f * float(i) / float(n)) * kDeg2Rad;
        out.push_back(Vec2(r * std::cos(a), r * std::sin(a)));
    }
    return out;
}

std::vector<Vec2> SymbolOutline(int which) {
    // Symbol rescales every outline, so sizes here do not set the final size. They do set the
    // rim's relative weight, because the rim is grown by a fixed 0.08 before scaling: a smaller
    // outline gets a thicker-looking rim.
    switch (which) {
        case 1:  // circle
            return RegularPolygon(28, 0.5f, 0);
        case 2:  // triangle
            return RegularPolygon(3, 0.58f, 90);
        case 3:  // square
            return RegularPolygon(4, 0.62f, 45);
        case 4:  // diamond
            return {{0, 0.6f}, {-0.4f, 0}, {0, -0.6f}, {0.4f, 0}};
        case 5: {  // star
            std::vector<Vec2> star;
            for (int i = 0; i < 10; ++i) {
                float a = (90.0f + 36.0f * float(i)) * kDeg2Rad;
                // Even steps are the points and odd ones the notches; starting at 90 degrees puts
                // a point on top.
                float r = i % 2 == 0 ? 0.55f : 0.23f;
                star.push_back(Vec2(r * std::cos(a), r * std::sin(a)));
            }
            return star;
        }
        case 6: {  // plus
            const float a = 0.17f, b = 0.5f;
            return {{a, a},   {a, b},   {-a, b}, {-a, a}, {-b, a}, {-b, -a},
                    {-a, -a}, {-a, -b}, {a, -b}, {a, -a}, {b, -a}, {b, a}};
        }
        case 7:  // hexagon
            return RegularPolygon(6, 0.52f, 0);
        case 8: {  // heart
            std::vector<Vec2> heart;
            // Starts at the notch, (0, 7/32), and goes through positive x first, so this outline
            // is clockwise and relies on Symbol to reverse it. The bottom tip, at i = 16, is (0,
            // -15/32).
            for (int i = 0; i < 32; ++i) {
                float t = kPi * 2 * float(i) / 32.0f;
                // The exponent is a whole number, so pow is defined for the negative sines of the
                // second half and keeps their sign.
                float x = 16 * std::pow(std::sin(t), 3.0f);
                float y =
                    13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                heart.push_back(Vec2(x, y + 2) / 32.0f);
            }
            return heart;
        }
        case 9: {  // crescent: the outer circle's arc, back along an inner one
            std::vector<Vec2> moon;
            for (int i = 0; i <= 16; ++i) {
                float a = (60.0f + 240.0f * float(i) / 16.0f) * kDeg2Rad;
                moon.push_back(Vec2(0.5f * std::cos(a), 0.5f * std::sin(a)));
            }
            // Runs backwards so that the outline closes without crossing itself. Steps 16 and 0
            // are left out because their points, (0.18, -0.43) and (0.18, 0.43), nearly meet the
            // outer arc's tips at x 0.25.
            for (int i = 15; i >= 1; --i) {
                float a = (90.0f + 180.0f * float(i) / 16.0f) * kDeg2Rad;
                moon.push_back(Vec2(0.18f + 0.36f * std::cos(a), 0.43f * std::sin(a)));
            }
            return moon;
        }
        default: {  // 10: a cross turned like an X
            std::vector<Vec2> x = SymbolOutline(6);
            // Turns the plus by 45 degrees: (0.17, 0.5) becomes about (-0.23, 0.47). Any number
            // outside 1 to 9 ends up here.
            for (Vec2& p : x) p = Vec2(p.x - p.y, p.x + p.y) * 0.7071f;
            return x;
        }
    }
}

void Symbol(MeshBuilder& b, int which) {
    std::vector<Vec2> shape = SymbolOutline(which);
    float area = 0;
    for (size_t i = 0; i < shape.size(); ++i) {
        const Vec2 p = shape[i], q = shape[(i + 1) % shape.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (area < 0) std::reverse(shape.begin(), shape.end());  // counter-clockwise for Extrude
    std::vector<Vec2> rim = Grow(shape, 0.08f);
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 p : rim) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // One scale for both axes keeps the proportions; the longer side becomes 1. For the square, a
    // half side of 0.438 plus the 0.08 rim gives 1.037 across and a scale of about 0.96.
    const float scale = 1.0f / std::max(hi.x - lo.x, hi.y - lo.y);
    for (auto* poly : {&shape, &rim})
        for (Vec2& p : *poly) p = (p - (lo + hi) * 0.5f) * scale;
    auto m = b.Here();
    b.SetColor(Vec3(1), Paint::Slot1);
    b.Extrude(rim, 0, 0.03f);
    b.SetPaint(Paint::Slot0);
    b.Extrude(shape, 0, 0.05f);
    // The right-hand matrix acts first: the symbol is stood up about the origin and then lifted by
    // 0.5. The white shape, thicker than the rim, ends up in front at z -0.05.
    b.TransformSince(m, Move(Vec3(0, 0.5f, 0)) * StandUp());
}

template <int N>
void SymbolMesh(MeshBuilder& b) {
    // The number is a template argument so that each symbol is a plain function that fits the
    // kBuilders table.
    Symbol(b, N);
}

// A symbol as a badge: a white ring, a dark disc and the white shape on it,
// so it stands apart from any paint and from the white arrow. Centred on the
// origin, standing in XY facing -z, 1 across.
void Badge(MeshBuilder& b, int which) {
    std::vector<Vec2> shape = SymbolOutline(which);
    float area = 0;
    for (size_t i = 0; i < shape.size(); ++i) {
        const Vec2 p = shape[i], q = shape[(i + 1) % shape.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (area < 0) std::reverse(shape.begin(), shape.end());
    Vec2 lo(1e9f), hi(-1e9f);
    for (Vec2 p : shape) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The shape's box fits well inside the dark disc (0.42 across the middle).
    const float scale = 0.54f / std::max(hi.x - lo.x, hi.y - lo.y);
    for (Vec2& p : shape) p = (p - (lo + hi) * 0.5f) * scale;
    auto m = b.Here();
    b.SetPaint(Paint::Slot0);
    b.Extrude(RegularPolygon(36, 0.5f, 0), 0, 0.02f);
    b.SetColor(Vec3(1), Paint::Slot1);
    b.Extrude(RegularPolygon(36, 0.42f, 0), 0, 0.035f);
    b.SetPaint(Paint::Slot0);
    b.Extrude(shape, 0, 0.05f);
    b.TransformSince(m, StandUp());
}

template <int N>
void BadgeMesh(MeshBuilder& b) {
    Badge(b, N);
}

void QuestionMark(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    const float r = 0.09f;
    std::vector<Vec3> path;
    const Vec2 c(0, 0.69f);
    const float R = 0.21f;
    // Fifteen points, 15 degrees apart, from 160 down to -50 degrees; the points after the loop
    // bend the hook back to the centre and down into the stem.
    for (int i = 0; i <= 14; ++i) {
        float a = (160.0f - 210.0f * float(i) / 14.0f) * kDeg2Rad;  // over the top to lower right
        path.push_back(Vec3(c.x + R * std::cos(a), c.y + R * std::sin(a), 0));
    }
    path.push_back(Vec3(0.04f, 0.45f, 0));
    path.push_back(Vec3(0, 0.39f, 0));
    path.push_back(Vec3(0, 0.32f, 0));
    b.Tube(path, r, 8);
    // The stem's round end reaches down to y 0.23 and the dot's top is at 0.175, which leaves a
    // visible gap between them.
    b.Sphere(Vec3(0, 0.09f, 0), 0.085f, 10, 6);
}

void Coin(MeshBuilder& b) {
    auto m = b.Here();
    b.SetPaint(Paint::Slot0);
    const float t = 0.07f, face = 0.045f;
    // The face lies at 0.045 and the rim at 0.07, so the middle is sunken; the sharp points keep
    // the slope between them creased instead of smoothly shaded.
    b.Lathe(Vec3(0),
            {{0, -face},
             {0.37f, -face, true},
             {0.41f, -t, true},
             {0.47f, -t},
             {0.5f, -t * 0.5f},
             {0.5f, t * 0.5f},
             {0.47f, t},
             {0.41f, t, true},
             {0.37f, face, true},
             {0, face}},
            28);
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        float a = (90.0f + 36.0f * float(i)) * kDeg2Rad;
        float rr = i % 2 == 0 ? 0.24f : 0.1f;
        star.push_back(Vec2(rr * std::cos(a), rr * std::sin(a)));
    }
    b.SetPaint(Paint::Slot0, 1.0f);
    // Starts 0.01 below the face, so no gap shows, and ends at 0.07, level with the rim.
    b.Extrude(star, face - 0.01f, face + 0.025f);
    // Marked after the front star so that only the second one is turned over. The later call with
    // m then moves both stars and the disc together, so this turn has to come first.
    auto back = b.Here();
    b.Extrude(star, face - 0.01f, face + 0.025f);
    b.TransformSince(back, Rot(180, kForward));  // same star on the back, point still up
    // Lathe axis y -> -z: the coin faces the camera, centred 0.5 up.
    b.TransformSince(m, Move(Vec3(0, 0.5f, 0)) * StandUp());
}

void Airplane(MeshBuilder& b) {
    auto m = b.Here();
    b.SetPaint(Paint::Slot0);
    b.Lathe(Vec3(0),
            {{0, -0.5f},
             {0.05f, -0.48f},
             {0.1f, -0.3f},
             {0.13f, 0.0f},
             {0.13f, 0.22f},
             {0.11f, 0.36f},
             {0.07f, 0.42f, true},
             {0, 0.42f}},
            16);
    // Only the fuselage exists at this point. The wings, tail and cockpit below are given in the
    // final pose, so they must be added after this call.
    b.TransformSince(m, Move(Vec3(0, 0.45f, 0)) * Rot(90, kRight));  // axis y -> +z
    b.SetColor(Vec3(0.93f, 0.3f, 0.28f), Paint::Slot1);
    b.RoundedBox(Vec3(0, 0.4f, 0.07f), Vec3(0.5f, 0.025f, 0.11f), 0.025f, 2);
    b.RoundedBox(Vec3(0, 0.47f, -0.4f), Vec3(0.2f, 0.02f, 0.06f), 0.02f, 1);
    b.RoundedBox(Vec3(0, 0.6f, -0.4f), Vec3(0.02f, 0.14f, 0.07f), 0.02f, 1);
    b.SetColor(kGlass);
    b.Sphere(Vec3(0, 0.54f, 0.17f), 0.085f, 12, 8);
    b.SetColor(kDark);
    auto p = b.Here();
    b.Cone(Vec3(0), 0.05f, 0.07f, 10);
    // The cone's base meets the flat nose at z 0.42 and its tip reaches 0.49; the propeller blade
    // crosses it between 0.463 and 0.487.
    b.TransformSince(p, Move(Vec3(0, 0.45f, 0.42f)) * Rot(90, kRight));
    b.RoundedBox(Vec3(0, 0.45f, 0.475f), Vec3(0.03f, 0.22f, 0.012f), 0.01f, 1);
}

void Garage(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.RoundedBox(Vec3(-0.39f, 0.42f, 0), Vec3(0.07f, 0.42f, 0.46f), 0.03f, 1);
    b.RoundedBox(Vec3(0.39f, 0.42f, 0), Vec3(0.07f, 0.42f, 0.46f), 0.03f, 1);
    b.RoundedBox(Vec3(0, 0.42f, -0.39f), Vec3(0.46f, 0.42f, 0.07f), 0.03f, 1);
    b.RoundedBox(Vec3(0, 0.74f, 0.39f), Vec3(0.46f, 0.1f, 0.07f), 0.03f, 1);
    b.SetColor(Vec3(0.16f, 0.16f, 0.2f));  // the dark inside seen through the door
    // A solid box, not a hollow room: its front face at z 0.33 is what shows through the door. It
    // reaches 0.01 into the walls, whose inner sides are at 0.32, so no slit is left around it.
    b.Box(Vec3(0, 0.33f, 0), Vec3(0.33f, 0.33f, 0.33f));
    b.SetColor(kBumper);
    b.RoundedBox(Vec3(0, 0.63f, 0.46f), Vec3(0.36f, 0.02f, 0.02f), 0.01f, 1);
    b.SetColor(Vec3(0.36f, 0.42f, 0.54f), Paint::Slot1);
    b.RoundedBox(Vec3(0, 0.91f, 0), Vec3(0.5f, 0.09f, 0.5f), 0.06f, 2);
}

void Road(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.Box(Vec3(0, 0.025f, 0), Vec3(0.5f, 0.025f, 0.5f));
}

void RoadMarking(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    // Each dash is 0.18 long with gaps of about 0.153, and half a gap remains at each end, so
    // pieces laid end to end keep an even rhythm.
    for (float z : {-1.0f / 3, 0.0f, 1.0f / 3})
        b.Quad(Vec3(-0.5f, 0.003f, z - 0.09f), Vec3(0.5f, 0.003f, z - 0.09f),
               Vec3(0.5f, 0.003f, z + 0.09f), Vec3(-0.5f, 0.003f, z + 0.09f), kUp);
}

void SlotPad(MeshBuilder& b) {
    b.SetPaint(Paint::Slot0);
    b.Box(Vec3(0, 0.01f, 0), Vec3(0.5f, 0.01f, 0.5f));
    b.SetColor(Vec3(0.97f), Paint::Slot1);
    // The lines rest on the pad's top at y 0.02 and rise to 0.025. The back line is only 0.41 wide
    // each way, so it ends where the side lines begin and their tops never overlap.
    b.Box(Vec3(-0.455f, 0.0225f, 0), Vec3(0.045f, 0.0025f, 0.5f));
    b.Box(Vec3(0.455f, 0.0225f, 0), Vec3(0.045f, 0.0025f, 0.5f));
    b.Box(Vec3(0, 0.0225f, -0.455f), Vec3(0.41f, 0.0025f, 0.045f));
}

void LockBadge(MeshBuilder& b) {
    b.SetColor(Vec3(0.76f, 0.78f, 0.84f));
    // The two straight ends go down to y 0.45, inside the body whose top is at 0.6, so the shackle
    // appears to grow out of it. The half ellipse between them peaks at y 0.85.
    std::vector<Vec3> shackle{Vec3(0.22f, 0.45f, 0)};
    for (int i = 0; i <= 12; ++i) {
        float a = kPi * float(i) / 12.0f;
        shackle.push_back(Vec3(0.22f * std::cos(a), 0.58f + 0.27f * std::sin(a), 0));
    }
    shackle.push_back(Vec3(-0.22f, 0.45f, 0));
    b.Tube(shackle, 0.065f, 8);
    b.SetColor(Vec3(1.0f, 0.8f, 0.25f), Paint::Slot0);
    b.RoundedBox(Vec3(0, 0.3f, 0), Vec3(0.38f, 0.3f, 0.14f), 0.09f, 2);
    b.SetColor(Vec3(0.35f, 0.22f, 0.1f));
    auto k = b.Here();
    b.Cylinder(Vec3(0), 0.055f, 0.04f, 12);
    b.RoundedBox(Vec3(0, 0.02f, -0.09f), Vec3(0.025f, 0.02f, 0.08f), 0.01f, 1);
    // The keyhole is drawn lying flat, its stem towards -z, which becomes down when stood up. Its
    // back is sunk to z -0.125, inside the body's front at -0.14, and its front stands out to
    // -0.165.
    b.TransformSince(k, Move(Vec3(0, 0.34f, -0.125f)) * StandUp());
}

void Belt(MeshBuilder& b) {
    b.SetColor(Vec3(0.7f, 0.72f, 0.78f), Paint::Slot0);
    b.RoundedBox(Vec3(-0.46f, 0.06f, 0), Vec3(0.04f, 0.06f, 0.5f), 0.02f, 1);
    b.RoundedBox(Vec3(0.46f, 0.06f, 0), Vec3(0.04f, 0.06f, 0.5f), 0.02f, 1);
    b.SetColor(Vec3(0.3f, 0.31f, 0.35f));
    b.Box(Vec3(0, 0.04f, 0), Vec3(0.42f, 0.04f, 0.5f));
    b.SetColor(Vec3(0.27f, 0.28f, 0.32f), Paint::Belt);
    // Lies 0.01 above the bed's top at 0.08 and below the side rails at 0.12, spanning exactly the
    // space between them.
    b.Quad(Vec3(-0.42f, 0.09f, -0.5f), Vec3(0.42f, 0.09f, -0.5f), Vec3(0.42f, 0.09f, 0.5f),
           Vec3(-0.42f, 0.09f, 0.5f), kUp);
}

// A round face in XZ (z up on the picture) at y = 0, features on top; stood up after.
void Face(MeshBuilder& b, Vec3 skin, Vec3 rim, bool happy) {
    auto m = b.Here();
    b.SetColor(rim);
    b.Cylinder(Vec3(0, -0.06f, 0), 0.5f, 0.06f, 32);
    b.SetColor(skin);
    // Height is the drawing order here: skin at 0.005, cheeks at 0.008, eyes at 0.01, brows and
    // mouth at 0.012. Equal heights would make overlapping parts flicker.
    b.Disc(Vec3(0, 0.005f, 0), 0.44f, 32);
    const Vec3 ink(0.28f, 0.15f, 0.08f);
    b.SetColor(ink);
    for (float s : {-1.0f, 1.0f}) {
        b.Disc(Vec3(s * 0.16f, 0.01f, 0.08f), 0.065f, 16);
        if (!happy)
            b.Tube({Vec3(s * 0.28f, 0.012f, 0.26f), Vec3(s * 0.07f, 0.012f, 0.17f)}, 0.03f, 6);
    }
    std::vector<Vec3> mouth;
    for (int i = 0; i <= 10; ++i) {
        float a = (200.0f + 140.0f * float(i) / 10.0f) * kDeg2Rad;
        // The sine is negative over the whole arc, from -0.34 at the ends to -1 in the middle.
        // Happy gives -0.09 at the ends and -0.22 in the middle, a smile; angry gives -0.29 and
        // -0.2, a frown.
        float y = happy ? -0.02f + 0.2f * std::sin(a) : -0.34f - 0.14f * std::sin(a);
        mouth.push_back(Vec3(0.22f * std::cos(a), 0.012f, y));
    }
    b.Tube(mouth, 0.032f, 6);
    if (happy) {
        b.SetColor(Vec3(1.0f, 0.55f, 0.45f));
        for (float s : {-1.0f, 1.0f}) b.Disc(Vec3(s * 0.27f, 0.008f, -0.08f), 0.06f, 12);
    }
    b.TransformSince(m, Move(Vec3(0, 0.5f, 0)) * StandUp());
}

void EmojiHappy(MeshBuilder& b) {
    Face(b, Vec3(1.0f, 0.84f, 0.22f), Vec3(0.93f, 0.58f, 0.12f), true);
}
void EmojiAngry(MeshBuilder& b) {
    Face(b, Vec3(0.98f, 0.42f, 0.26f), Vec3(0.8f, 0.2f, 0.14f), false);
}

void Confetti(MeshBuilder& b) {
    const Vec3 colors[] = {{0.96f, 0.3f, 0.3f},   {1.0f, 0.82f, 0.2f}, {0.3f, 0.6f, 1.0f},
                           {0.35f, 0.85f, 0.45f}, {1.0f, 0.5f, 0.8f},  {0.65f, 0.45f, 0.95f}};
    for (int i = 0; i < 12; ++i) {
        // The fractional part of a large sine multiple scatters the cards without a random
        // generator, so the layout depends on i alone. x and z fall between -0.4 and 0.4, while y
        // climbs evenly from 0.1 to 0.9.
        float fx = std::sin(float(i) * 12.9898f) * 43758.5453f;
        float fz = std::sin(float(i) * 78.233f) * 12345.6789f;
        float x = (fx - std::floor(fx)) * 0.8f - 0.4f;
        float z = (fz - std::floor(fz)) * 0.8f - 0.4f;
        float y = 0.1f + 0.8f * float(i) / 11.0f;
        b.SetColor(colors[i % 6]);
        b.Card(Vec3(x, y, z), Vec2(0.07f, 0.04f),
               Euler(float(i) * 47.0f, float(i) * 83.0f, float(i) * 29.0f));
    }
}

void SmokePuff(MeshBuilder& b) {
    b.SetColor(Vec3(0.94f, 0.95f, 0.97f), Paint::Slot0);
    // The four spheres overlap into one cloud that stays within the unit box, from y 0.02 to 0.97.
    b.Sphere(Vec3(0, 0.36f, 0), 0.34f, 12, 8);
    b.Sphere(Vec3(-0.27f, 0.26f, 0.04f), 0.22f, 10, 7);
    b.Sphere(Vec3(0.26f, 0.28f, -0.04f), 0.23f, 10, 7);
    b.Sphere(Vec3(0.04f, 0.72f, 0.02f), 0.25f, 10, 7);
}

}  // namespace

bool BuildBuiltInMesh(const std::string& name, MeshData& out) {
    using Build = void (*)(MeshBuilder&);
    static const std::pair<const char*, Build> kBuilders[] = {
        {"cube", Cube},
        {"rounded_cube", RoundedCube},
        {"cylinder", CylinderMesh},
        {"sphere", SphereMesh},
        {"cone", ConeMesh},
        {"plane", PlaneMesh},
        {"disc", DiscMesh},
        {"car_body", CarBody},
        {"car_cabin", CarCabin},
        {"wheel", Wheel},
        {"seat", Seat},
        {"person_body", PersonBody},
        {"person_head", PersonHead},
        {"arrow", Arrow},
        {"question_mark", QuestionMark},
        {"coin", Coin},
        {"airplane", Airplane},
        {"garage", Garage},
        {"road", Road},
        {"road_marking", RoadMarking},
        {"slot_pad", SlotPad},
        {"lock_badge", LockBadge},
        {"belt", Belt},
        {"emoji_happy", EmojiHappy},
        {"emoji_angry", EmojiAngry},
        {"confetti", Confetti},
        {"smoke_puff", SmokePuff},
        {"symbol_1", SymbolMesh<1>},
        {"symbol_2", SymbolMesh<2>},
        {"symbol_3", SymbolMesh<3>},
        {"symbol_4", SymbolMesh<4>},
        {"symbol_5", SymbolMesh<5>},
        {"symbol_6", SymbolMesh<6>},
        {"symbol_7", SymbolMesh<7>},
        {"symbol_8", SymbolMesh<8>},
        {"symbol_9", SymbolMesh<9>},
        {"symbol_10", SymbolMesh<10>},
        {"badge_1", BadgeMesh<1>},
        {"badge_2", BadgeMesh<2>},
        {"badge_3", BadgeMesh<3>},
        {"badge_4", BadgeMesh<4>},
        {"badge_5", BadgeMesh<5>},
        {"badge_6", BadgeMesh<6>},
        {"badge_7", BadgeMesh<7>},
        {"badge_8", BadgeMesh<8>},
        {"badge_9", BadgeMesh<9>},
        {"badge_10", BadgeMesh<10>},
    };
    for (const auto& [n, build] : kBuilders) {
        if (name != n) continue;
        out.name = name;
        MeshBuilder b(out);
        build(b);
        out.flat = name == "plane" || name == "disc" || name == "road" || name == "road_marking" ||
                   name == "slot_pad" || name == "belt" || name == "arrow";
        out.unlit = name == "emoji_happy" || name == "emoji_angry" ||
                    name.rfind("symbol_", 0) == 0 || name.rfind("badge_", 0) == 0;
        out.ComputeBounds();
        b.DropHidden();
        return true;
    }
    return false;
}

}  // namespace engine::render
