/*
 * Computes where cars stand on the ground and reports faults in a level's layout and passenger
 * counts. RectOf looks up a car's size and direction in the catalog tables and builds a rotated
 * rectangle; Gap measures the distance between two of these; LayoutProblems runs both over the
 * board cars. PassengerProblems does not depend on geometry and compares seats with guests for
 * each colour. The checks gather messages and carry on after a fault, so one call can report
 * several.
 */
#include "tools/levelkit/Footprint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "tools/levelkit/LevelCars.h"

namespace levelkit {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.z * b.z;
}
Vec2 Sub(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.z - b.z};
}

// Projects the point on the line through a and b and clamps to the ends. A segment of no length
// skips the division and measures to a.
float PointSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = Sub(b, a), ap = Sub(p, a);
    float len2 = Dot(ab, ab);
    float t = len2 > 0 ? std::clamp(Dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec2 q{a.x + ab.x * t, a.z + ab.z * t};
    Vec2 d = Sub(p, q);
    return std::sqrt(Dot(d, d));
}

// Separating axis test on the four edge normals of two rectangles.
bool Overlap(const Vec2 a[4], const Vec2 b[4]) {
    const Vec2* polys[2] = {a, b};
    for (const Vec2* poly : polys) {
        // Opposite sides of a rectangle are parallel, so two edges per body give its axes. The
        // axis is not normalised, which does no harm because both intervals are stretched alike.
        for (int i = 0; i < 2; ++i) {
            Vec2 e = Sub(poly[i + 1], poly[i]);
            Vec2 axis{-e.z, e.x};
            float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
            for (int k = 0; k < 4; ++k) {
                amin = std::min(amin, Dot(a[k], axis));
                amax = std::max(amax, Dot(a[k], axis));
                bmin = std::min(bmin, Dot(b[k], axis));
                bmax = std::max(bmax, Dot(b[k], axis));
            }
            // Strict comparison: bodies that just touch count as overlapping, so Gap gives 0 for
            // them.
            if (amax < bmin || bmax < amin) return false;
        }
    }
    return true;
}
}  // namespace

void CarRect::Corners(Vec2 out[4]) const {
    float h = heading * kDegToRad;
    // Heading 0 gives forward (0, 1) and right (1, 0); heading 90 gives forward (1, 0) and right
    // (0, -1).
    Vec2 f{std::sin(h), std::cos(h)};   // forward
    Vec2 r{std::cos(h), -std::sin(h)};  // right
    auto at = [&](float across, float along) {
        return Vec2{centre.x + r.x * across + f.x * along, centre.z + r.z * across + f.z * along};
    };
    out[0] = at(halfWidth, halfLength);
    out[1] = at(-halfWidth, halfLength);
    out[2] = at(-halfWidth, -halfLength);
    out[3] = at(halfWidth, -halfLength);
}

float Gap(const CarRect& a, const CarRect& b) {
    Vec2 ca[4], cb[4];
    a.Corners(ca);
    b.Corners(cb);
    // Needed before the corner distances, which can be above 0 for bodies that cross each other.
    if (Overlap(ca, cb)) return 0;
    float best = 1e30f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Between two separate convex shapes the shortest distance touches a corner of one of
            // them, so testing each corner against each edge of the other body, both ways, finds
            // it.
            best = std::min(best, PointSegment(ca[i], cb[j], cb[(j + 1) % 4]));
            best = std::min(best, PointSegment(cb[i], ca[j], ca[(j + 1) % 4]));
        }
    return best;
}

// Null when the size key has no entry or its prefab has no template. The pointer points into the
// catalog and lives no longer than it.
static const CarTemplateConfig* TemplateOf(int sizeKey, const AssetCatalog& catalog) {
    for (const auto& s : catalog.sizes.sizeAttributes) {
        if (s.index != sizeKey) continue;
        auto it = catalog.templates.find(s.prefab);
        return it == catalog.templates.end() ? nullptr : &it->second;
    }
    return nullptr;
}

int SeatsOf(int sizeKey, const AssetCatalog& catalog) {
    const CarTemplateConfig* t = TemplateOf(sizeKey, catalog);
    return t ? t->passengerAmount : -1;
}

engine::Result<CarRect> RectOf(const CarAtrributeJson& info, const AssetCatalog& catalog, float sx,
                               float sz) {
    const CarTemplateConfig* t = TemplateOf(info.carSize, catalog);
    if (!t)
        return engine::Fail("size key " + std::to_string(info.carSize) + " has no car template");
    const DirectionAttribute* dir = nullptr;
    for (const auto& d : catalog.directions.directions)
        if (d.index == info.carDirection) dir = &d;
    if (!dir)
        return engine::Fail("direction key " + std::to_string(info.carDirection) +
                            " is not in the table");
    CarRect r;
    // The level's y becomes the world's z. The scales move the centre only; the body keeps the
    // template's size.
    r.centre = {info.carPosition.x * sx, info.carPosition.y * sz};
    r.heading = dir->direction.y;
    r.halfWidth = t->size.x * 0.5f;
    r.halfLength = t->size.z * 0.5f;
    return r;
}

std::vector<std::string> LayoutProblems(const LevelDataAtrribute& level,
                                        const AssetCatalog& catalog, const BoardLimits& limits) {
    std::vector<std::string> out;
    LevelScale s = LevelScales(level);
    std::vector<CarRect> rects;
    std::vector<size_t> ids;
    for (size_t i = 0; i < level.CarInfo.size(); ++i) {
        const CarAtrributeJson& c = level.CarInfo[i];
        const std::string key = "/LevelData/CarInfo/" + std::to_string(i);
        // Tested on the centre in unscaled level units, whereas the gaps below are in world units.
        if (c.carPosition.x < limits.minX || c.carPosition.x > limits.maxX ||
            c.carPosition.y < limits.minY || c.carPosition.y > limits.maxY) {
            char buf[160];
            std::snprintf(buf, sizeof buf,
                          "%s/carPosition: (%g, %g) is off the board (x %g..%g, y %g..%g)",
                          key.c_str(), c.carPosition.x, c.carPosition.y, limits.minX, limits.maxX,
                          limits.minY, limits.maxY);
            out.push_back(buf);
        }
        auto r = RectOf(c, catalog, s.x, s.z);
        if (!r.ok()) {
            out.push_back(key + ": " + r.error());
            continue;
        }
        // Cars without a rectangle are left out of the pair test, so positions in rects can lag
        // behind CarInfo; ids keeps the original index for the messages.
        rects.push_back(r.value());
        ids.push_back(i);
    }
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b) {
            float g = Gap(rects[a], rects[b]);
            // A gap exactly at the limit passes. Each pair is looked at once and reported under
            // the car that comes first.
            if (g >= limits.minGap) continue;
            char buf[200];
            std::snprintf(
                buf, sizeof buf,
                "/LevelData/CarInfo/%zu: %s car %zu (gap %.2f world units, at least %.2f needed)",
                ids[a], g <= 0 ? "overlaps" : "stands too close to", ids[b], g, limits.minGap);
            out.push_back(buf);
        }
    return out;
}

std::vector<std::string> PassengerProblems(const LevelDataAtrribute& level,
                                           const AssetCatalog& catalog) {
    std::map<int, int> seats, guests;
    // An unknown size key gives -1 from SeatsOf; the clamp counts it as no seats and does not take
    // one away from its colour.
    for (const CarInGarage& c : EveryCar(level))
        seats[c.carColor] += std::max(0, SeatsOf(c.carSize, catalog));
    for (int g : level.GuestColor) guests[g] += 1;
    // Only the keys matter here: the union brings in colours that have guests but no car, or cars
    // but no guest.
    std::map<int, int> all = seats;
    all.insert(guests.begin(), guests.end());
    std::vector<std::string> out;
    for (const auto& entry : all) {
        const int colour = entry.first;
        const int s = seats[colour], g = guests[colour];
        if (s == g) continue;
        out.push_back("/LevelData/GuestColor: colour " + std::to_string(colour) + " has " +
                      std::to_string(g) + " passengers for " + std::to_string(s) + " seats");
    }
    return out;
}

}  // namespace levelkit
