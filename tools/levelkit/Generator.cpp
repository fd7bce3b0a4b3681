/*
 * Makes a level file from settings and a seed by drawing many candidates and keeping the best. In
 * GenerateLevel a candidate passes through layout, lane untangling, lane model, removal order,
 * queue plan and analysis, and is dropped at the first step it fails. Garages and belts are read
 * through a real game session instead of the plane model, and the winner is checked through one
 * before it is written. A single random generator runs through all the steps, so adding or
 * removing a draw changes everything after it. While candidates are made, gReserved points at the
 * room the garages and belt need, which Fits and RandomLayout look at.
 */
#include "tools/levelkit/Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "rules/Solver.h"
#include "tools/levelkit/Session.h"

namespace fs = std::filesystem;

namespace levelkit {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// World units per level unit. It applies to positions only: a car at level x 4 stands at world x
// 4.92, while body sizes come from the templates as they are.
constexpr float kScale = 1.23f;
// Bodies stay inside the board's paving.
constexpr float kBoardMinX = -6.7f, kBoardMaxX = 6.7f, kBoardMinZ = -8.1f, kBoardMaxZ = 5.7f;
constexpr float kPlacementGap = 0.2f;  // a little more than the check asks, for rounding

// Goes from size key to prefab name to template, and gives null when either step finds nothing.
// The pointer leads into the catalog, so it is good only as long as the catalog lives.
const CarTemplateConfig* TemplateFor(int sizeKey, const AssetCatalog& catalog) {
    for (const auto& s : catalog.sizes.sizeAttributes)
        if (s.index == sizeKey) {
            auto it = catalog.templates.find(s.prefab);
            return it == catalog.templates.end() ? nullptr : &it->second;
        }
    return nullptr;
}

// Degrees about the vertical axis. An unknown key gives 0, which is also a real heading, so a
// caller cannot tell the two apart; SettingsProblems checks the direction keys of the settings
// beforehand.
float HeadingOf(int direction, const AssetCatalog& catalog) {
    for (const auto& d : catalog.directions.directions)
        if (d.index == direction) return d.direction.y;
    return 0;
}

// Level y becomes world z. A size key without a template still gets a body, 1 wide and 2 long.
CarRect RectFor(const Placed& p, const AssetCatalog& catalog) {
    const CarTemplateConfig* t = TemplateFor(p.size, catalog);
    CarRect r;
    r.centre = {p.x * kScale, p.y * kScale};
    r.heading = HeadingOf(p.direction, catalog);
    r.halfWidth = t ? t->size.x * 0.5f : 0.5f;
    r.halfLength = t ? t->size.z * 0.5f : 1.0f;
    return r;
}

// Entry distance of a ray into a body, or -1. A ray that starts inside
// passes through, as the engine's ray casts do.
float RayHit(Vec2 o, Vec2 d, float length, const CarRect& r) {
    // Turns the ray into the body's own axes, right and forward, where the body is an upright box
    // about the origin and two interval tests are enough.
    float h = r.heading * kDegToRad;
    Vec2 f{std::sin(h), std::cos(h)}, rt{std::cos(h), -std::sin(h)};
    Vec2 rel{o.x - r.centre.x, o.z - r.centre.z};
    float ox = rel.x * rt.x + rel.z * rt.z, oz = rel.x * f.x + rel.z * f.z;
    float dx = d.x * rt.x + d.z * rt.z, dz = d.x * f.x + d.z * f.z;
    if (std::fabs(ox) <= r.halfWidth && std::fabs(oz) <= r.halfLength) return -1;
    // The stretch of the ray still inside the box, starting as the whole ray. Each slab call cuts
    // it down, and the ray misses once the stretch is empty. With oo = -5, dd = 1 and half = 1 the
    // stretch becomes 4 to 6, so the entry distance is 4.
    float t0 = 0, t1 = length;
    auto slab = [&](float oo, float dd, float half) {
        // A ray parallel to these two sides never crosses them, so it only has to start between
        // them; dividing by dd would give no usable number here.
        if (std::fabs(dd) < 1e-7f) return std::fabs(oo) <= half;
        float a = (-half - oo) / dd, b = (half - oo) / dd;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        return t0 <= t1;
    };
    if (!slab(ox, dx, r.halfWidth) || !slab(oz, dz, r.halfLength)) return -1;
    return t0;
}

// Left and right change places: 1 with 7, 2 with 6, 3 with 5. Any other key is its own mirror
// image, which is how RandomLayout knows that a car may stand on the mirror axis.
int MirrorDirection(int d) {
    switch (d) {
        case 1:
            return 7;
        case 7:
            return 1;
        case 2:
            return 6;
        case 6:
            return 2;
        case 3:
            return 5;
        case 5:
            return 3;
        default:
            return d;
    }
}

// Checking the corners is enough, because a body whose corners lie in a rectangle lies in it
// entirely. A corner exactly on the edge counts as inside.
bool FitsBoard(const CarRect& r) {
    Vec2 c[4];
    r.Corners(c);
    for (const Vec2& p : c)
        if (p.x < kBoardMinX || p.x > kBoardMaxX || p.z < kBoardMinZ || p.z > kBoardMaxZ)
            return false;
    return true;
}

// Room the garages and the belt keep for themselves while a layout is made.
thread_local const std::vector<Placed>* gReserved = nullptr;

// The car being tested must not be in `cars` itself: its gap to itself is 0 and it would always be
// refused. UntangleLanes takes the car out of the list first for this reason.
bool Fits(const std::vector<Placed>& cars, const Placed& p, const AssetCatalog& catalog) {
    CarRect r = RectFor(p, catalog);
    if (!FitsBoard(r)) return false;
    for (const Placed& o : cars)
        if (Gap(r, RectFor(o, catalog)) < kPlacementGap) return false;
    if (gReserved)
        for (const Placed& o : *gReserved)
            if (Gap(r, RectFor(o, catalog)) < kPlacementGap) return false;
    return true;
}

// Draws an index with a chance in proportion to its weight; a negative weight counts as 0. With
// {1, 0, 3} k is drawn from 0 to 3: 0 gives index 0, while 1, 2 and 3 give index 2. When no weight
// is above 0 it returns index 0 without drawing a number.
template <typename Rng>
int Weighted(const std::vector<int>& weights, Rng& rng) {
    int total = 0;
    for (int w : weights) total += std::max(0, w);
    if (total <= 0) return 0;
    int k = std::uniform_int_distribution<int>(0, total - 1)(rng);
    for (size_t i = 0; i < weights.size(); ++i) {
        k -= std::max(0, weights[i]);
        if (k < 0) return int(i);
    }
    return 0;
}

// Moves the whole layout to the middle of the board (level y -1), on the grid.
void CentreOnBoard(std::vector<Placed>& cars, float grid, bool keepX, const AssetCatalog& catalog) {
    if (cars.empty()) return;
    // The extent is measured over the corners of the bodies, in world units, so long cars at the
    // rim count with their full length.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Placed& p : cars) {
        Vec2 c[4];
        RectFor(p, catalog).Corners(c);
        for (const Vec2& v : c) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
        }
    }
    // The shift itself is a multiple of the grid, so cars that stood on the grid stay on it and
    // the layout ends up as near the middle as whole steps allow.
    auto snap = [grid](float v) { return std::round(v / grid) * grid; };
    // A symmetric layout keeps its x, since a sideways shift would move its mirror axis away from
    // x = 0.
    float dx = keepX ? 0 : snap(-(minX + maxX) * 0.5f / kScale);
    float dy = snap(-1.0f - (minZ + maxZ) * 0.5f / kScale);
    // Works on a copy: if one car would leave the allowed range or the paving, the function
    // returns and the layout stays where it was as a whole.
    std::vector<Placed> moved = cars;
    for (Placed& p : moved) {
        p.x += dx;
        p.y += dy;
        // Turns a negative zero into a plain one, as the two compare equal.
        if (p.x == 0) p.x = 0;
        if (p.x < -4 || p.x > 4 || p.y < -5 || p.y > 3 || !FitsBoard(RectFor(p, catalog))) return;
    }
    cars = moved;
}

// How well a new car sits among the others: close to its neighbours, lined
// up with them, and not far from the middle of the board.
float Snugness(const std::vector<Placed>& cars, const Placed& p, const AssetCatalog& catalog) {
    CarRect r = RectFor(p, catalog);
    float score = 0;
    for (const Placed& o : cars) {
        CarRect q = RectFor(o, catalog);
        float g = Gap(r, q);
        // Only bodies within one world unit count as neighbours. The reward falls off quickly with
        // the gap: about 0.45 at 0.2, the closest Fits allows, and about 0.02 at 1.
        if (g > 1.0f) continue;
        score += std::exp(-g / 0.25f);
        // Headings are compared modulo 180, so cars facing opposite ways count as parallel: 90 and
        // 270 give 540, which leaves 0.
        bool parallel = std::fmod(std::fabs(r.heading - q.heading) + 360.0f, 180.0f) < 1.0f;
        if (parallel && (std::fabs(p.x - o.x) < 0.01f || std::fabs(p.y - o.y) < 0.01f))
            score += 0.8f;
    }
    // A mild pull to the middle of the board; five units away cost 0.1, less than one close
    // neighbour gains.
    score -= 0.02f * std::hypot(r.centre.x, r.centre.z + 1.2f);
    return score;
}

// A direction key, leaning towards the board's nearest edge when `outward` > 0.
template <typename Rng>
int PickDirection(const GeneratorSettings& s, const AssetCatalog& catalog, float x, float y,
                  Rng& rng) {
    // The weight is 100 plus a share for how far the heading points away from the middle. With
    // outward = 2, a car at x = 4, y = -1 weighs 300 for heading 90 and 100 for heading 270; with
    // outward = 0 every entry weighs 100. A key listed twice is drawn twice as often, and the list
    // must not be empty.
    std::vector<int> weights;
    for (int d : s.directions) {
        float h = HeadingOf(d, catalog) * kDegToRad;
        float fx = std::sin(h), fz = std::cos(h);
        float ox = x / 4.0f, oz = (y + 1.0f) / 4.0f;  // the board's middle is at y = -1
        float along = fx * ox + fz * oz;
        weights.push_back(int(100 * (1 + s.outward * std::max(0.0f, along)) + 0.5f));
    }
    return s.directions[size_t(Weighted(weights, rng))];
}

}  // namespace

// Tests only a car's centre, so bodies may reach over the outline. An empty name accepts every
// point and an unknown one accepts none. For the ring, (4, -1) gives u = 1 and v = 0 and is in,
// while (1, -1) gives 0.0625, below 0.25, and falls in the hole.
bool InShape(const std::string& shape, float x, float y) {
    // About the board's middle, (0, -1), with the board's half-size 4.
    const float u = x / 4, v = (y + 1) / 4;
    if (shape == "diamond") return std::fabs(u) + std::fabs(v) <= 1.05f;
    if (shape == "ring") return u * u + v * v >= 0.25f && u * u + v * v <= 1.1f;
    if (shape == "cross") return std::fabs(u) <= 0.33f || std::fabs(v) <= 0.33f;
    if (shape == "twin") return std::fabs(u) >= 0.3f;
    return shape.empty();
}

namespace {

// Each round adds one car or one mirrored pair. A packed layout draws 80 samples a round and keeps
// the one with the best Snugness; otherwise the single sample is taken if it fits. After 400
// rounds the result may hold fewer cars than asked, so GenerateLevel compares the count.
template <typename Rng>
std::vector<Placed> RandomLayout(const GeneratorSettings& s, const AssetCatalog& catalog,
                                 Rng& rng) {
    std::vector<Placed> cars;
    auto snap = [&](float v) {
        float r = std::round(v / s.grid) * s.grid;
        return r == 0 ? 0.0f : r;  // no negative zero in the text
    };
    std::uniform_real_distribution<float> ux(-4, 4), uy(-5, 3);
    const int samples = s.packed ? 80 : 1;
    for (int round = 0; round < 400 && int(cars.size()) < s.cars; ++round) {
        bool pair = false;
        Placed best, bestMirror;
        float bestScore = -1e9f;
        for (int k = 0; k < samples; ++k) {
            Placed p;
            p.size = Weighted(s.sizeWeights, rng);
            p.x = snap(ux(rng));
            p.y = snap(uy(rng));
            if (!InShape(s.shape, p.x, p.y)) continue;
            p.direction = PickDirection(s, catalog, p.x, p.y, rng);
            // Less than half a grid step from the axis means the snapped x is 0. Such a car has no
            // partner and stands alone.
            bool centre = s.symmetric && std::fabs(p.x) < s.grid * 0.5f;
            bool asPair = s.symmetric && !centre;
            if (centre) {
                p.x = 0;
                // A car on the axis must face along it to be its own mirror image. It is taken
                // only while an odd number of cars is missing: with 3 to go it leaves 2 for a
                // pair, with 2 to go it would leave a single place that no pair can fill.
                if (p.direction != MirrorDirection(p.direction) ||
                    (s.cars - int(cars.size())) % 2 == 0)
                    continue;
            }
            if (asPair && int(cars.size()) + 2 > s.cars) continue;
            if (!Fits(cars, p, catalog)) continue;
            Placed m = p;
            m.x = -p.x;
            m.direction = MirrorDirection(p.direction);
            if (asPair) {
                // The mirror image is tested with the first car already standing, because near the
                // axis the two could overlap each other.
                std::vector<Placed> with = cars;
                with.push_back(p);
                if (!Fits(with, m, catalog)) continue;
            }
            float score = s.packed ? Snugness(cars, p, catalog) : 0;
            if (score > bestScore) {
                bestScore = score;
                best = p;
                bestMirror = m;
                pair = asPair;
            }
        }
        // No sample fitted. The round is spent all the same, which bounds the work on a crowded
        // board.
        if (bestScore <= -1e9f) continue;
        cars.push_back(best);
        if (pair) cars.push_back(bestMirror);
    }
    // Beside garages or a belt the layout stays put: CentreOnBoard looks only at the board's
    // limits and could push cars into the reserved room.
    if (!gReserved) CentreOnBoard(cars, s.grid, s.symmetric, catalog);
    // Top to bottom, left to right: the order a designer reads the board in.
    std::sort(cars.begin(), cars.end(),
              [](const Placed& a, const Placed& b) { return a.y != b.y ? a.y > b.y : a.x < b.x; });
    return cars;
}

// Turns cars whose lanes close a ring until every car can leave; false when that fails.
template <typename Rng>
bool UntangleLanes(std::vector<Placed>& cars, const GeneratorSettings& s,
                   const AssetCatalog& catalog, Rng& rng) {
    for (int attempt = 0; attempt < 60; ++attempt) {
        // Built anew on each attempt, since a turned car has other lanes and its body may stand in
        // other cars' lanes.
        Puzzle p = PlanePuzzle(cars, catalog);
        for (auto& c : p.cars) c.mystery = false;
        Board b = StartBoard(p);
        bool progress = true;
        while (progress) {
            // Takes free cars off, pass after pass, until a whole pass finds none. Whatever
            // remains is held up by other remaining cars, and only those are worth turning.
            progress = false;
            for (int c = 0; c < int(p.cars.size()); ++c)
                if ((b.remaining & Bit(c)) && IsFree(p, b, c)) {
                    b.remaining &= ~Bit(c);
                    progress = true;
                }
        }
        if (!b.remaining) return true;
        std::vector<int> stuck;
        for (int c = 0; c < int(p.cars.size()); ++c)
            if (b.remaining & Bit(c)) stuck.push_back(c);
        int c = stuck[std::uniform_int_distribution<size_t>(0, stuck.size() - 1)(rng)];
        Placed turned = cars[size_t(c)];
        turned.direction = PickDirection(s, catalog, turned.x, turned.y, rng);
        std::vector<Placed> others = cars;
        others.erase(others.begin() + c);
        // Looks for the partner at the opposite x with the same y and size. Exact comparison works
        // because the partner's x was made by negating this one, and CentreOnBoard moves both by
        // the same y.
        int mirror = -1;
        if (s.symmetric && turned.x != 0)
            for (int k = 0; k < int(cars.size()); ++k)
                if (k != c && cars[size_t(k)].x == -turned.x && cars[size_t(k)].y == turned.y &&
                    cars[size_t(k)].size == turned.size)
                    mirror = k;
        // A long car covers other ground once turned, so it may no longer fit. The attempt is
        // spent and the next one may pick another car or direction.
        if (!Fits(others, turned, catalog)) continue;
        cars[size_t(c)] = turned;
        if (mirror >= 0) {
            // The partner follows only if its turned body fits too. Otherwise it keeps its old
            // direction, so lanes that open come before perfect symmetry.
            Placed m = turned;
            m.x = -turned.x;
            m.direction = MirrorDirection(turned.direction);
            std::vector<Placed> rest = cars;
            rest.erase(rest.begin() + mirror);
            if (Fits(rest, m, catalog)) cars[size_t(mirror)] = m;
        }
    }
    return false;
}

// An order in which the cars can leave, drawn at random among all such orders.
template <typename Rng>
std::vector<int> RandomRemovalOrder(const Puzzle& p, Rng& rng) {
    Board b = StartBoard(p);
    std::vector<int> order, free;
    while (b.remaining) {
        free.clear();
        // Taken once per step, so every car in this pass is judged against the same board before
        // one of them leaves.
        const CarSet on = OnBoard(p, b);
        for (int c = 0; c < int(p.cars.size()); ++c)
            if ((on & Bit(c)) && IsFreeAmong(p, on, c) && IsRevealed(p, b, c)) free.push_back(c);
        // Cars are left but none can go. The empty order tells GenerateLevel to drop the
        // candidate.
        if (free.empty()) return {};
        int c = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(rng)];
        Leave(p, b, c);
        order.push_back(c);
    }
    return order;
}

// Colours the cars and writes the queue by playing `order` with at most
// `window` cars parked: each batch of taps is answered by a passenger for its
// last car, of a colour no other parked car has, so the game stood waiting
// for exactly those taps; then a run of passengers for any parked car.
template <typename Rng>
bool PlanQueue(Puzzle& p, const std::vector<int>& order, const std::vector<int>& palette,
               int window, double run, Rng& rng) {
    const int n = int(p.cars.size());
    // More cars than the puzzle has slots cannot park, and at least one has to, or the plan would
    // never begin.
    window = std::max(1, std::min(window, p.slots));
    // `used` is indexed by colour key, 1 to 10. Key 0 stands for no colour, which is what
    // pickColour returns when it finds none.
    std::vector<int> colour(size_t(n), 0), used(11, 0);
    std::vector<int> queue;
    // A small model of the parking slots: which car stands in each, -1 for none, and how many
    // passengers have boarded it.
    std::array<int, kMaxSlots> slotCar;
    std::array<int, kMaxSlots> fill{};
    slotCar.fill(-1);
    auto parked = [&] {
        int k = 0;
        for (int i = 0; i < p.slots; ++i) k += slotCar[size_t(i)] >= 0;
        return k;
    };
    // Adds one passenger to the queue and seats them in the first slot whose car has that colour.
    // A car that becomes full gives up its slot at once, so parked() can drop after any call.
    auto emit = [&](int col) {
        queue.push_back(col);
        for (int i = 0; i < p.slots; ++i) {
            int c = slotCar[size_t(i)];
            if (c < 0 || colour[size_t(c)] != col) continue;
            if (++fill[size_t(i)] >= p.cars[size_t(c)].seats) {
                slotCar[size_t(i)] = -1;
                fill[size_t(i)] = 0;
            }
            return;
        }
    };
    // Weighs each parked car by its empty seats: with 4 and 2 left, the first is picked two times
    // out of three. At least one car must be parked, since the slot drawn is used without a check;
    // the callers see to that.
    auto emitRandomParked = [&] {
        std::vector<int> weights(size_t(p.slots), 0);
        for (int i = 0; i < p.slots; ++i) {
            int c = slotCar[size_t(i)];
            if (c >= 0) weights[size_t(i)] = p.cars[size_t(c)].seats - fill[size_t(i)];
        }
        int i = Weighted(weights, rng);
        emit(colour[size_t(slotCar[size_t(i)])]);
    };
    // The least used colours first, so every colour gets its share of cars.
    auto pickColour = [&](const std::set<int>& banned) {
        // Colours used at most once more than the least used one are open to the draw. With counts
        // 2, 2, 3 and 4 the first three qualify. The result is 0 when every colour is banned.
        std::vector<int> options;
        int least = 1 << 30;
        for (int c : palette)
            if (!banned.count(c)) least = std::min(least, used[size_t(c)]);
        for (int c : palette)
            if (!banned.count(c) && used[size_t(c)] <= least + 1) options.push_back(c);
        if (options.empty()) return 0;
        return options[std::uniform_int_distribution<size_t>(0, options.size() - 1)(rng)];
    };
    std::uniform_real_distribution<double> u(0, 1);

    size_t next = 0;
    int guard = 0;
    while (next < order.size()) {
        // Ends a plan that would take too many passes; the caller then drops the candidate.
        if (++guard > 10000) return false;
        int room = window - parked();
        std::set<int> parkedColours;
        for (int i = 0; i < p.slots; ++i)
            if (slotCar[size_t(i)] >= 0) parkedColours.insert(colour[size_t(slotCar[size_t(i)])]);
        // The window is full. One passenger boards and the loop looks again, until some car fills
        // up and frees a slot.
        if (room <= 0) {
            emitRandomParked();
            continue;
        }
        int most = std::min<int>(room, int(order.size() - next));
        int batch = std::uniform_int_distribution<int>(1, most)(rng);
        std::vector<int> cars(order.begin() + std::ptrdiff_t(next),
                              order.begin() + std::ptrdiff_t(next + size_t(batch)));
        std::set<int> banned = parkedColours;
        std::vector<int> chosen;
        // All cars of the batch but the last may repeat a colour, even one that is already parked.
        // Their colours join the banned ones, so the last car gets a colour that no other parked
        // car shares.
        for (size_t k = 0; k + 1 < cars.size(); ++k) {
            int c = pickColour({});
            chosen.push_back(c);
            banned.insert(c);
        }
        int last = pickColour(banned);
        // Every colour is taken. Boarding a passenger may send a car away and release its colour,
        // so the batch is drawn again; with nothing parked that cannot help and the plan is given
        // up.
        if (last == 0) {
            if (parked() == 0) return false;
            emitRandomParked();
            continue;
        }
        chosen.push_back(last);
        // Parks the batch in tap order, each car in the first free slot. There is always one,
        // because the batch is no larger than the room left in the window.
        for (size_t k = 0; k < cars.size(); ++k) {
            colour[size_t(cars[k])] = chosen[k];
            used[size_t(chosen[k])] += 1;
            for (int i = 0; i < p.slots; ++i)
                if (slotCar[size_t(i)] < 0) {
                    slotCar[size_t(i)] = cars[k];
                    fill[size_t(i)] = 0;
                    break;
                }
        }
        next += size_t(batch);
        // The passenger who answers the batch. Only the last car has this colour, so the queue
        // cannot move on before that car is tapped.
        emit(last);
        // A run of boardings; it may stop only where the next batch can begin.
        while (parked() > 0 && u(rng) < run) emitRandomParked();
    }
    while (parked() > 0) emitRandomParked();
    // The puzzle is changed before the replay below, so after a false result its colours and queue
    // are of no use and the caller has to drop it.
    for (int c = 0; c < n; ++c) p.cars[size_t(c)].color = colour[size_t(c)];
    // The loop above ran until no car was parked, so each colour has as many passengers in the
    // queue as its cars have seats.
    p.queue = queue;
    // The plan must win as the puzzle plays it.
    Board b = StartBoard(p);
    // Plays the order with the rules' own Tap. The slot model above is only a plan; a tap that is
    // refused, or a game that is not won at the end, rejects it.
    for (int c : order) {
        if (!CanTap(p, b, c)) return false;
        Tap(p, b, c);
    }
    return b.won;
}

// Whole numbers come out without a decimal point, others rounded to two decimals with trailing
// zeros dropped: 2.00001 gives 2, 1.234 gives 1.23 and 0.5 stays 0.5.
std::string Number(float v) {
    char buf[32];
    if (std::fabs(v - std::round(v)) < 1e-4f)
        std::snprintf(buf, sizeof buf, "%d", int(std::round(v)));
    else
        std::snprintf(buf, sizeof buf, "%g", double(std::round(v * 100) / 100));
    return buf;
}

struct Layout {
    std::vector<Placed> cars;
    std::vector<Garage> garages;
    std::vector<ConveyorBelt> belts;
};

// Takes over where things stand and which cars are mystery cars, but not the file's car colours or
// queue: PlanQueue makes new ones.
engine::Result<Layout> ReadLayout(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return engine::Fail(path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    auto parsed = ParseLevelText(s.str(), path);
    if (!parsed.ok()) return engine::Fail(parsed.error());
    Layout l;
    const LevelDataAtrribute& d = parsed.value().LevelData;
    for (const auto& c : d.CarInfo)
        l.cars.push_back(
            {c.carPosition.x, c.carPosition.y, c.carSize, c.carDirection, c.isMysteryCar});
    l.garages = d.GarageInfo;
    l.belts = d.ConveyorBeltInfo;
    return l;
}

// Where garages stand: at the sides of the board, facing in, so the car
// they release stands clear of a belt along the bottom.
struct GarageSpot {
    float x, y;
    int direction;
};
// Level units and direction keys. The spots come in two facing pairs, one on row 1 and one on row
// -2.
constexpr GarageSpot kGarageSpots[] = {{-4, 1, 6}, {4, 1, 2}, {-4, -2, 6}, {4, -2, 2}};
// Two garages facing each other on one row would stand their cars in each
// other's lane for ever: the later one moves this far up its side.
constexpr float kFacingGarageShift = 1.5f;
constexpr float kBeltY = -4;

// The room a garage, the car it shows and a belt keep: stand-in bodies the
// board cars are laid out around.
std::vector<Placed> Reserved(const std::vector<Garage>& garages,
                             const std::vector<ConveyorBelt>& belts, const AssetCatalog& catalog) {
    // These bodies are used only for gap tests in Fits; they never become cars of the level.
    std::vector<Placed> out;
    for (const Garage& g : garages) {
        float h = HeadingOf(g.direction, catalog) * kDegToRad;
        float fx = std::sin(h), fz = std::cos(h);
        out.push_back({g.garagePosition.x, g.garagePosition.y, 2, g.direction, false});
        // The distances are world units, while Placed holds level units, hence the division: 1.6
        // ahead is about 1.3 level units.
        for (float ahead : {1.6f, 2.6f})  // the mouth and the car standing in it
            out.push_back({g.garagePosition.x + fx * ahead / kScale,
                           g.garagePosition.y + fz * ahead / kScale, 2, g.direction, false});
    }
    // Seven bodies 1.5 apart, from 5 left of the belt's position to 4 right of it, keep the whole
    // strip free.
    for (const ConveyorBelt& b : belts)
        for (float x = -5; x <= 5; x += 1.5f)
            out.push_back({b.conveyorBeltPosition.x + x, b.conveyorBeltPosition.y, 2, 2, false});
    return out;
}

// Lies beside the output under a name of its own, so trying a candidate never touches the level
// file itself. The final check uses 999999, above the highest candidate number SettingsProblems
// allows.
std::string TempLevelPath(const std::string& out, unsigned k) {
    return out + ".candidate" + std::to_string(k) + ".json";
}

// The puzzle of a whole level as the game builds it; garages and belts need
// the game's own timing and rays.
engine::Result<Puzzle> GamePuzzle(const std::string& assetsDir, const std::string& text,
                                  const std::string& path, float beltWindow) {
    {
        // The inner block closes the file before the session opens it, so the text is fully
        // written out by then.
        std::ofstream f(path, std::ios::binary);
        f << text;
        if (!f) return engine::Fail(path + ": cannot write");
    }
    auto session = LevelSession::OpenFile(assetsDir, path, 2);
    // Removed before the result is looked at, so a level the game refuses leaves no file behind
    // either.
    std::remove(path.c_str());
    if (!session.ok()) return engine::Fail(session.error());
    return ReadPuzzle(*session.value(), beltWindow);
}

}  // namespace

// Car i of the puzzle is cars[i], and its bit in the blocker sets is Bit(i), so the order of the
// list must stay as it is afterwards. Two rays per car, from the right and left points of its
// template, find every body in its lane.
Puzzle PlanePuzzle(const std::vector<Placed>& cars, const AssetCatalog& catalog) {
    Puzzle p;
    std::vector<CarRect> rects;
    for (const Placed& c : cars) rects.push_back(RectFor(c, catalog));
    for (size_t i = 0; i < cars.size(); ++i) {
        const CarTemplateConfig* t = TemplateFor(cars[i].size, catalog);
        PuzzleCar pc;
        pc.seats = t ? t->passengerAmount : 0;
        pc.mystery = cars[i].mystery;
        const CarRect& r = rects[i];
        float h = r.heading * kDegToRad;
        Vec2 f{std::sin(h), std::cos(h)}, rt{std::cos(h), -std::sin(h)};
        // The nearest hit of each ray, right first, then left; a car index of -1 means that the
        // ray met nothing.
        float best[2] = {-1, -1};
        int bestCar[2] = {-1, -1};
        for (int side = 0; side < 2; ++side) {
            // The template gives the ray's start relative to the car, x to its right and z
            // forward. The next line turns that into world units on the ground.
            engine::Vec3 o = t ? (side == 0 ? t->rayRight : t->rayLeft) : engine::Vec3(0);
            Vec2 origin{r.centre.x + rt.x * o.x + f.x * o.z, r.centre.z + rt.z * o.x + f.z * o.z};
            for (size_t j = 0; j < cars.size(); ++j) {
                if (j == i) continue;
                float d = RayHit(origin, f, t ? t->raycastLenght : 30, rects[j]);
                if (d < 0) continue;
                // Every body either ray meets is a blocker, not just the nearest, since all of
                // them have to leave before the lane is open.
                pc.blockers |= Bit(int(j));
                // The game compares distances from the car's own position.
                Vec2 hit{origin.x + f.x * d, origin.z + f.z * d};
                float fromCar = std::hypot(hit.x - r.centre.x, hit.z - r.centre.z);
                if (bestCar[side] < 0 || fromCar < best[side]) {
                    best[side] = fromCar;
                    bestCar[side] = int(j);
                }
            }
        }
        // The nearer of the two hits is the car in front. The right ray wins a tie, and when
        // neither ray met a body the value stays -1.
        if (bestCar[0] >= 0 && (bestCar[1] < 0 || best[0] <= best[1]))
            pc.front = bestCar[0];
        else
            pc.front = bestCar[1];
        // Two different cars at the same distance: rounding decides which the
        // game registers, so such a car must not be a mystery car.
        if (bestCar[0] >= 0 && bestCar[1] >= 0 && bestCar[0] != bestCar[1] &&
            std::fabs(best[0] - best[1]) < 1e-3f)
            pc.front = -2;
        p.cars.push_back(pc);
    }
    return p;
}

// `colours` holds the board cars first, then the belt cars, then the garage cars. GenerateLevel
// passes the colours in the puzzle's car order, so changing the order of the sections here would
// give cars the wrong colours.
std::string LevelJson(const std::vector<Placed>& cars, const std::vector<int>& colours,
                      const std::vector<int>& queue, const std::vector<Garage>& garages,
                      const std::vector<ConveyorBelt>& belts) {
    std::ostringstream o;
    o << "{\n  \"LevelData\": {\n    \"LevelScaleX\": 0,\n    \"LevelScaleY\": 0,\n    "
         "\"GuestColor\": [";
    for (size_t i = 0; i < queue.size(); ++i) o << (i ? ", " : "") << queue[i];
    o << "],\n    \"CarInfo\": [\n";
    for (size_t i = 0; i < cars.size(); ++i) {
        const Placed& c = cars[i];
        o << "      {\"carColor\": " << colours[i] << ", \"carSize\": " << c.size
          << ", \"carPosition\": {\"x\": " << Number(c.x) << ", \"y\": " << Number(c.y)
          << ", \"z\": 0}, \"carDirection\": " << c.direction
          << ", \"isMysteryCar\": " << (c.mystery ? "true" : "false") << "}"
          << (i + 1 < cars.size() ? "," : "") << "\n";
    }
    o << "    ]";
    // Runs on through all belts and garages: with 20 board cars and a belt of 4, the first garage
    // car takes colours[24]. A list that is too short yields colour 0.
    size_t k = cars.size();
    auto queued = [&](const std::vector<CarInGarage>& list) {
        o << "[";
        for (size_t i = 0; i < list.size(); ++i, ++k)
            o << (i ? ", " : "") << "{\"carColor\": " << (k < colours.size() ? colours[k] : 0)
              << ", \"carSize\": " << list[i].carSize << "}";
        o << "]";
    };
    // The section is left out altogether when there is no belt, and the comma before it is written
    // only together with it; the garages below work the same way.
    if (!belts.empty()) {
        o << ",\n    \"ConveyorBeltInfo\": [\n";
        for (size_t b = 0; b < belts.size(); ++b) {
            o << "      {\"conveyorBeltPosition\": {\"x\": "
              << Number(belts[b].conveyorBeltPosition.x)
              << ", \"y\": " << Number(belts[b].conveyorBeltPosition.y)
              << ", \"z\": 0}, \"cars\": ";
            queued(belts[b].cars);
            o << "}" << (b + 1 < belts.size() ? "," : "") << "\n";
        }
        o << "    ]";
    }
    if (!garages.empty()) {
        o << ",\n    \"GarageInfo\": [\n";
        for (size_t g = 0; g < garages.size(); ++g) {
            o << "      {\"garagePosition\": {\"x\": " << Number(garages[g].garagePosition.x)
              << ", \"y\": " << Number(garages[g].garagePosition.y)
              << ", \"z\": 0}, \"direction\": " << garages[g].direction << ", \"cars\": ";
            queued(garages[g].cars);
            o << "}" << (g + 1 < garages.size() ? "," : "") << "\n";
        }
        o << "    ]";
    }
    o << "\n  }\n}\n";
    return o.str();
}

// Collects every fault instead of stopping at the first, so one run shows all that has to be
// changed. An empty result is what GenerateLevel needs to go on.
std::vector<std::string> SettingsProblems(const GeneratorSettings& s, const AssetCatalog& catalog,
                                          const std::string& out) {
    std::vector<std::string> faults;
    auto bad = [&](bool when, const std::string& what) {
        if (when) faults.push_back(what);
    };
    // All cars together share one 64-bit set: 55 board cars with 3 garages of 2 and a belt of 4
    // make 65, one too many.
    const int machineCars = s.garages * s.garageCars + s.beltCars;
    // With a layout file the number of cars comes from that file, so the checks on --cars are
    // skipped.
    bad(s.layout.empty() && (s.cars < 1 || s.cars > kMaxCars), "--cars takes 1 to 64");
    bad(s.layout.empty() && s.cars + machineCars > kMaxCars,
        "--cars with the garage and belt cars makes more than 64 cars");
    bad(s.colours < 1 || s.colours > 10, "--colours takes 1 to 10");
    bad(s.layout.empty() && s.colours > s.cars + machineCars,
        "--colours asks for more colours than there are cars");
    bad(s.directions.empty(), "--directions needs at least one direction");
    for (int d : s.directions) {
        bool known = false;
        for (const auto& e : catalog.directions.directions) known = known || e.index == d;
        bad(!known, "--directions: " + std::to_string(d) + " is no direction key of the tables");
    }
    int weight = 0;
    // The position in the list is the size key, so a share above 0 must stand at a key the tables
    // know.
    for (size_t k = 0; k < s.sizeWeights.size(); ++k) {
        bad(s.sizeWeights[k] < 0, "--size-weights are shares, none below 0");
        if (s.sizeWeights[k] > 0) {
            weight += s.sizeWeights[k];
            bad(SeatsOf(int(k), catalog) < 0,
                "--size-weights: size key " + std::to_string(k) + " is not in the tables");
        }
    }
    bad(weight <= 0, "--size-weights need a share above 0");
    bad(s.mystery < 0 || (s.layout.empty() && s.mystery > s.cars),
        "--mystery takes 0 up to the number of cars");
    bad(s.window < 1 || s.window > kMaxSlots, "--window takes 1 to 8");
    bool knownShape = s.shape.empty();
    for (const char* name : kShapes) knownShape = knownShape || s.shape == name;
    bad(!knownShape, "--shape takes diamond, ring, cross or twin");
    // Written as "not inside the range" so that a NaN, which fails every comparison, is refused
    // too.
    bad(!(s.run >= 0 && s.run <= 1), "--run is a chance, 0 to 1");
    bad(!(s.outward >= 0 && s.outward <= 10), "--outward takes 0 to 10");
    bad(!(s.grid >= 0.1f && s.grid <= 4), "--grid takes 0.1 to 4 level units");
    bad(s.candidates < 1 || s.candidates > 100000, "--candidates takes 1 to 100000");
    bad(s.wantParked < 0 || s.wantParked > kMaxSlots, "--want-parked takes 0 to 8");
    for (double v : {s.minRandomWin, s.maxRandomWin, s.minLookaheadWin, s.maxLookaheadWin})
        bad(!(v >= 0 && v <= 1), "the win bands are chances, 0 to 1");
    bad(s.minRandomWin > s.maxRandomWin, "--min-random-win is above --max-random-win");
    bad(s.minLookaheadWin > s.maxLookaheadWin, "--min-lookahead-win is above --max-lookahead-win");
    bad(s.garages < 0 || s.garages > int(std::size(kGarageSpots)), "--garages takes 0 to 4");
    bad(s.garageCars < 1 || s.garageCars > 8, "--garage-cars takes 1 to 8");
    bad(s.beltCars != 0 && (s.beltCars < 2 || s.beltCars > 8), "--belt-cars takes 0, or 2 to 8");
    bad(s.positionLimit < 1, "--position-limit must be above 0");
    bad(!s.layout.empty() && (s.garages > 0 || s.beltCars > 0),
        "--layout takes the garages and belts of its file; --garages and --belt-cars do not mix "
        "with it");
    if (!s.layout.empty()) {
        // Read here only to report an error early. GenerateLevel reads the file again and relies
        // on this check having passed.
        auto l = ReadLayout(s.layout);
        if (!l.ok()) faults.push_back(l.error());
    }
    // Empty for a bare file name, which means the current folder and needs no check.
    const std::string dir = fs::path(out).parent_path().string();
    bad(out.empty(), "--out names the level file to write");
    bad(!dir.empty() && !fs::is_directory(dir), "--out: the folder " + dir + " does not exist");
    return faults;
}

// Returns 0 when the level has been written and 2 in every other case, with the reason on stderr.
int GenerateLevel(const std::string& assetsDir, const GeneratorSettings& settings,
                  const std::string& out) {
    auto tables = LoadAssetCatalog(assetsDir);
    if (!tables.ok()) {
        std::fprintf(stderr, "%s\n", tables.error().c_str());
        return 2;
    }
    const AssetCatalog& catalog = tables.value();
    // Every argument is looked at before anything is made, and nothing is
    // written unless the level is kept.
    const std::vector<std::string> faults = SettingsProblems(settings, catalog, out);
    for (const std::string& f : faults) std::fprintf(stderr, "generate: %s\n", f.c_str());
    if (!faults.empty()) return 2;
    // A copy, because a belt narrows the list of directions below.
    GeneratorSettings s = settings;
    // The same seed repeats a run with the same standard library. The standard fixes the numbers
    // of mt19937 but not how distributions and shuffle use them, so another library may make
    // another level.
    std::mt19937 rng(s.seed);
    Layout fixed;
    if (!s.layout.empty()) fixed = ReadLayout(s.layout).value();
    std::vector<Garage> garages = fixed.garages;
    std::vector<ConveyorBelt> belts = fixed.belts;
    if (s.layout.empty()) {
        std::vector<GarageSpot> spots(std::begin(kGarageSpots), std::end(kGarageSpots));
        std::shuffle(spots.begin(), spots.end(), rng);
        for (int g = 0; g < s.garages; ++g) {
            Garage garage;
            GarageSpot spot = spots[size_t(g)];
            // The garage already placed opposite stays, and this one moves from row 1 to 2.5 or
            // from row -2 to -0.5.
            for (const Garage& other : garages)
                if (other.garagePosition.y == spot.y && other.garagePosition.x == -spot.x)
                    spot.y += kFacingGarageShift;
            garage.garagePosition = {spot.x, spot.y, 0};
            garage.direction = spot.direction;
            // Only the number of cars is set here; each candidate draws their sizes for itself.
            garage.cars.resize(size_t(s.garageCars));
            garages.push_back(garage);
        }
        if (s.beltCars > 0) {
            ConveyorBelt belt;
            belt.conveyorBeltPosition = {0, kBeltY, 0};
            belt.cars.resize(size_t(s.beltCars));
            belts.push_back(belt);
            // Nothing on the board faces the belt: its cars would cross that lane.
            std::vector<int> away;
            // Heading 180 has cosine -1 and 135 about -0.71, so both are dropped; 90 has 0 and
            // stays. If nothing were left, the asked directions are kept as they are.
            for (int d : s.directions)
                if (std::cos(HeadingOf(d, catalog) * kDegToRad) > -0.1f) away.push_back(d);
            if (!away.empty()) s.directions = away;
        }
    }
    const bool machines = !garages.empty() || !belts.empty();
    const std::vector<Placed> reserved = Reserved(garages, belts, catalog);
    // Points at the local vector above, so it is cleared once the candidates are done. A fixed
    // layout is not laid out again and reserves nothing.
    gReserved = machines && s.layout.empty() ? &reserved : nullptr;
    // The best candidate so far, a lower score being better. The starting score is so high that
    // the first candidate scored is always taken.
    struct Best {
        double score = 1e9;
        std::vector<Placed> cars;
        std::vector<Garage> garages;
        std::vector<ConveyorBelt> belts;
        Puzzle puzzle;
        Analysis a;
    } best;
    int tried = 0;
    const size_t wantCars =
        fixed.cars.empty() && s.layout.empty() ? size_t(s.cars) : fixed.cars.size();
    for (int k = 0; k < s.candidates; ++k) {
        // With a layout file all candidates share the same cars; the removal order, the colours
        // and the queue are what differ.
        std::vector<Placed> cars = s.layout.empty() ? RandomLayout(s, catalog, rng) : fixed.cars;
        if (cars.size() != wantCars) continue;
        if (s.layout.empty() && !UntangleLanes(cars, s, catalog, rng)) continue;
        Puzzle plane = PlanePuzzle(cars, catalog);
        if (s.layout.empty()) {
            // Mystery cars hide behind another car.
            std::vector<int> hidden;
            // A front of -1 means nothing ahead and -2 a tie that rounding decides; neither kind
            // of car can be a mystery car.
            for (int c = 0; c < int(plane.cars.size()); ++c)
                if (plane.cars[size_t(c)].front >= 0) hidden.push_back(c);
            if (int(hidden.size()) < s.mystery) continue;
            std::shuffle(hidden.begin(), hidden.end(), rng);
            for (int m = 0; m < s.mystery; ++m) {
                // Marked in both, since the plane puzzle was built before the mystery cars were
                // chosen.
                cars[size_t(hidden[size_t(m)])].mystery = true;
                plane.cars[size_t(hidden[size_t(m)])].mystery = true;
            }
        }
        // Copies, so the sizes drawn for this candidate do not reach the next one.
        std::vector<Garage> gs = garages;
        std::vector<ConveyorBelt> bs = belts;
        if (s.layout.empty()) {
            for (Garage& g : gs)
                for (CarInGarage& c : g.cars) c.carSize = Weighted(s.sizeWeights, rng);
            for (ConveyorBelt& b : bs)
                for (CarInGarage& c : b.cars) c.carSize = Weighted(s.sizeWeights, rng);
        }
        Puzzle p = plane;
        if (machines) {
            // Garages and belts live on the game's timing: read them there.
            std::vector<int> ones(cars.size() + size_t(s.garages * s.garageCars + s.beltCars) + 64,
                                  1);
            // Colours and queue are not planned yet, so every car is given colour 1 and the queue
            // a single passenger; PlanQueue fills in the real ones. The 64 spare colours cover
            // garage and belt cars that come from a layout file, which the settings do not count.
            auto real = GamePuzzle(assetsDir, LevelJson(cars, ones, {1}, gs, bs),
                                   TempLevelPath(out, unsigned(k)), BeltWindow(s));
            if (!real.ok()) continue;
            p = real.value();
        }
        if (!StructureProblems(p).empty()) continue;
        std::vector<int> order = RandomRemovalOrder(p, rng);
        if (order.empty()) continue;
        std::vector<int> palette;
        for (int c = 1; c <= 10; ++c) palette.push_back(c);
        std::shuffle(palette.begin(), palette.end(), rng);
        // Cutting the shuffled list leaves a random choice of colours. SettingsProblems limits the
        // count to 10, so this never lengthens it.
        palette.resize(size_t(s.colours));
        if (!PlanQueue(p, order, palette, s.window, s.run, rng)) continue;
        std::set<int> used;
        for (const PuzzleCar& c : p.cars) used.insert(c.color);
        if (int(used.size()) != s.colours) continue;  // exactly the colours asked for
        ++tried;
        Analysis a = Analyse(p, s.positionLimit);
        // A count that hit the position limit gives no figures to compare, so such a candidate is
        // dropped like one that cannot be won.
        if (!a.complete || !a.winnable) continue;
        if (s.wantParked > 0) {
            SolveOptions o;
            // The level must need exactly this many parked cars: for 3 it has to be solved with 3
            // and must not be solved with 2. For 1 there is no smaller number to try.
            o.maxParked = s.wantParked;
            if (Solve(p, o).status != SolveResult::Status::Solved) continue;
            o.maxParked = s.wantParked - 1;
            if (s.wantParked > 1 && Solve(p, o).status == SolveResult::Status::Solved) continue;
        }
        // Outside a band costs more than anything inside; inside, the middle wins.
        auto band = [](double v, double lo, double hi) {
            // For a band of 0.2 to 0.4, a chance of 0.3 scores 0, 0.2 scores 0.025 and 0.5 scores
            // 1.1.
            if (v < lo) return 1 + (lo - v);
            if (v > hi) return 1 + (v - hi);
            return std::fabs(v - (lo + hi) / 2) / 4;
        };
        double score = band(a.randomWin, s.minRandomWin, s.maxRandomWin) +
                       band(a.readerWin, s.minLookaheadWin, s.maxLookaheadWin);
        // On equal scores the earlier candidate stays.
        if (score >= best.score) continue;
        best = {score, cars, gs, bs, p, a};
    }
    gReserved = nullptr;
    // All three lists are still empty only when no candidate was ever kept.
    if (best.cars.empty() && best.garages.empty() && best.belts.empty()) {
        std::fprintf(stderr,
                     "generate: none of %d candidates (%d planned) fits; loosen the settings; "
                     "nothing written\n",
                     s.candidates, tried);
        return 2;
    }
    auto figures = [&](const char* what) {
        std::fprintf(stderr,
                     "%s: %zu cars, %zu passengers, random player wins %.1f%%, queue reader "
                     "%.1f%%, %.1f%% of %ld positions doomed%s\n",
                     out.c_str(), best.puzzle.cars.size(), best.puzzle.queue.size(),
                     100 * best.a.randomWin, 100 * best.a.readerWin,
                     100 * double(best.a.doomed) / double(std::max(1L, best.a.positions)),
                     best.a.positions, what);
    };
    // Inside both bands the two parts add up to 0.25 at most, and a missed band alone costs more
    // than 1, so this one comparison tells them apart. The figures are still printed, to show how
    // near the best candidate came.
    if (best.score >= 1) {
        figures(" (outside the asked range; nothing written)");
        return 2;
    }
    std::vector<int> colours;
    for (const PuzzleCar& c : best.puzzle.cars) colours.push_back(c.color);
    const std::string text =
        LevelJson(best.cars, colours, best.puzzle.queue, best.garages, best.belts);
    // The plane geometry and the game's own rays must agree before it is written.
    auto real = GamePuzzle(assetsDir, text, TempLevelPath(out, 999999u), BeltWindow(s));
    if (!real.ok()) {
        std::fprintf(stderr, "%s: the game does not take the level: %s; nothing written\n",
                     out.c_str(), real.error().c_str());
        return 2;
    }
    for (size_t c = 0; c < best.puzzle.cars.size() && c < real.value().cars.size(); ++c) {
        const PuzzleCar &a = best.puzzle.cars[c], &b = real.value().cars[c];
        // The front car is compared for mystery cars only: on a tie the plane model says -2 where
        // the game has settled on one, which does not matter for a car in plain sight. A different
        // number of cars also ends the run here.
        if (a.blockers != b.blockers || a.beltLanes != b.beltLanes ||
            (a.mystery && a.front != b.front) ||
            real.value().cars.size() != best.puzzle.cars.size()) {
            std::fprintf(stderr,
                         "%s: car %zu: the plane model and the game disagree on its lane (%llx, "
                         "%llx; front %d, %d); nothing written\n",
                         out.c_str(), c, (unsigned long long)a.blockers,
                         (unsigned long long)b.blockers, a.front, b.front);
            return 2;
        }
    }
    {
        // The output file is first opened here, after every check, so a run that was refused
        // leaves an older level in place.
        std::ofstream f(out, std::ios::binary);
        f << text;
        if (!f) {
            std::fprintf(stderr, "%s: cannot write\n", out.c_str());
            return 2;
        }
    }
    figures("");
    return 0;
}

}  // namespace levelkit
