#include "game/PlayRules.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "cars/Car.h"
#include "cars/CarBox.h"
#include "cars/ConveyorBeltController.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameManager.h"
#include "game/GamePlayScene.h"
#include "game/Level.h"
#include "parking/Passenger.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;
using rules::Bit;
using rules::CarSet;

int PlayRules::ModelOf(int index) const {
    for (size_t m = 0; m < carIndex.size(); ++m)
        if (carIndex[m] == index) return int(m);
    return -1;
}

bool IsQuietMoment(const GamePlay& play) {
    PassengerManager* q = play.queue;
    GameManager* gm = play.game;
    if (!q || !gm || !play.level || !play.slots) return false;
    if (!q->passsengerInPos || !q->passengersOutQueue.empty()) return false;
    for (const Slot* s : play.slots->slots)
        if (!s->isEmpty && !s->carInSlot)
            return false;  // a car on its way, or a full one not yet gone
    if (!q->isFirstPassengerMoving && !q->won() && !gm->isLose) return false;
    const std::vector<Car*>& cars = play.level->carsSpawn;
    for (const Car* c : cars) {
        bool onBoard = c->gameObject()->activeInHierarchy() && !c->hasSlot;
        bool mystery = c->questionMark && c->questionMark->activeSelf();
        if (onBoard && !c->_canMove && !mystery) return false;  // still lurching
    }
    // A garage with cars inside always has a car in its exit, unless it is
    // about to release the next one.
    for (const CarBox* box : play.level->carBoxes) {
        if (!box->gameObject()->activeInHierarchy() || box->carInBox.empty()) continue;
        bool held = false;
        for (const Car* c : cars)
            held =
                held || (c->carBox == box && c->gameObject()->activeInHierarchy() && !c->hasSlot);
        if (!held) return false;
    }
    return true;
}

namespace {

constexpr size_t kSteadyFrames = 3;  // a belt car's lane must stay open this long to count

// What of a car meets the others' rays and casts its own: the collider and
// the two forward rays, in world space.
struct Body {
    bool hasBox = false;
    Mat4 toLocal{1};  // world to the collider's box space
    Vec3 lo{0}, hi{0};
    Vec3 rayOrigin[2]{Vec3(0), Vec3(0)};
    Vec3 rayDir[2]{Vec3(0, 0, 1), Vec3(0, 0, 1)};
    bool hasRay[2]{false, false};
    float rayLength = 0;
    Vec3 worldLo{0}, worldHi{0};  // the box's bounds in world space, with hasBox
};

// The slab test of BoxCollider::Raycast: a ray that starts inside misses.
bool Hits(const Body& b, Vec3 origin, Vec3 dir, float maxDistance) {
    if (!b.hasBox) return false;
    const Vec3 o = Vec3(b.toLocal * Vec4(origin, 1));
    const Vec3 d = Vec3(b.toLocal * Vec4(dir, 0));
    float tEnter = -engine::kInfinity, tExit = engine::kInfinity;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < b.lo[i] || o[i] > b.hi[i]) return false;
            continue;
        }
        float t1 = (b.lo[i] - o[i]) / d[i], t2 = (b.hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    return axis >= 0 && tEnter >= 0 && tEnter <= maxDistance;
}

// The body of `car` moved by `place` (world to world): the car itself with
// the identity, a car still in its garage with the move from a car of its
// template to where the garage will put it.
Body BodyOf(const Car& car, const Mat4& place = Mat4(1)) {
    Body b;
    const engine::SceneObject* o = car.gameObject();
    if (auto* box = o->GetComponent<engine::BoxCollider>()) {
        const Mat4 toWorld = place * o->transform().localToWorldMatrix();
        if (std::fabs(glm::determinant(glm::mat3(toWorld))) > 1e-12f) {
            b.hasBox = true;
            b.toLocal = glm::inverse(toWorld);
            const Vec3 half = glm::abs(box->size) * 0.5f;
            b.lo = box->center - half;
            b.hi = box->center + half;
            b.worldLo = Vec3(engine::kInfinity);
            b.worldHi = Vec3(-engine::kInfinity);
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner((i & 1) ? b.hi.x : b.lo.x, (i & 2) ? b.hi.y : b.lo.y,
                                  (i & 4) ? b.hi.z : b.lo.z);
                const Vec3 w = Vec3(toWorld * Vec4(corner, 1));
                b.worldLo = glm::min(b.worldLo, w);
                b.worldHi = glm::max(b.worldHi, w);
            }
        }
    }
    const engine::Transform* rays[2] = {car.raycastRight, car.raycastLeft};
    for (int k = 0; k < 2; ++k) {
        if (!rays[k]) continue;
        b.hasRay[k] = true;
        b.rayOrigin[k] = Vec3(place * Vec4(rays[k]->position(), 1));
        b.rayDir[k] = glm::normalize(Vec3(place * Vec4(rays[k]->forward(), 0)));
    }
    b.rayLength = car.raycastLenght;
    return b;
}

// `c`'s rays, moved by `shift`, meet `d`: car.CanGo with only the two on the car layer.
bool Blocks(const Body& c, const Body& d, Vec3 shift = Vec3(0)) {
    for (int k = 0; k < 2; ++k)
        if (c.hasRay[k] && Hits(d, c.rayOrigin[k] + shift, c.rayDir[k], c.rayLength)) return true;
    return false;
}

// Whether one of `c`'s rays, moved `shiftX` along x, can meet `d` at all: a
// hit lies on the ray within its length and inside d's box, so a ray whose
// stretch misses the box's world bounds misses the box. Cheap, and never
// false where Blocks would be true; the belt's frame-by-frame lanes use it.
bool MayBlock(const Body& c, const Body& d, float shiftX) {
    if (!d.hasBox) return false;
    constexpr float kSlack = 1e-3f;
    for (int k = 0; k < 2; ++k) {
        if (!c.hasRay[k]) continue;
        const Vec3 a = c.rayOrigin[k] + Vec3(shiftX, 0, 0);
        const Vec3 b = a + c.rayDir[k] * c.rayLength;
        const Vec3 lo = glm::min(a, b), hi = glm::max(a, b);
        if (hi.x + kSlack >= d.worldLo.x && lo.x - kSlack <= d.worldHi.x &&
            hi.y + kSlack >= d.worldLo.y && lo.y - kSlack <= d.worldHi.y &&
            hi.z + kSlack >= d.worldLo.z && lo.z - kSlack <= d.worldHi.z)
            return true;
    }
    return false;
}

// Present life of the entry: a pooled car back for a garage has a later entry.
bool IsLatest(const std::vector<Car*>& cars, size_t i) {
    for (size_t j = i + 1; j < cars.size(); ++j)
        if (cars[j] == cars[i]) return false;
    return true;
}

// A car of a template no car of the level has shown yet: one made for the
// pool and put back at once, the shape the garage's next release will take.
const Car* PooledCarOf(const std::string& shape) {
    engine::SceneObject* o = engine::Pool::Spawn(shape, Vec3(0, -100, 0), engine::Identity());
    if (!o) return nullptr;
    const Car* c = o->GetComponent<Car>();
    engine::Pool::Despawn(o);
    return c;
}

}  // namespace

engine::Result<PlayRules> ReadPlayRules(const GamePlay& play) {
    if (!IsQuietMoment(play)) return engine::Fail("the game is not at a quiet moment");
    GameManager* gm = play.game;
    Level* level = play.level;
    const LevelDataAtrribute& data = gm->levelDataJSON.LevelData;
    const std::vector<Car*>& cars = level->carsSpawn;
    const size_t boardCars = data.CarInfo.size();
    size_t beltCars = 0;
    for (const auto& b : data.ConveyorBeltInfo) beltCars += b.cars.size();

    PlayRules out;
    rules::Puzzle& p = out.puzzle;
    p.slots = int(play.slots->slots.size());
    if (p.slots > rules::kMaxSlots) return engine::Fail("more than 8 slots in play");

    std::vector<Body> bodies;
    std::vector<bool> onBelt;
    std::vector<const Car*> carOf;  // the car, or for one in its garage the car lent its shape
    auto add = [&](rules::PuzzleCar pc, int index, Body body, bool belt, const Car* car) {
        p.cars.push_back(pc);
        out.carIndex.push_back(index);
        bodies.push_back(body);
        onBelt.push_back(belt);
        carOf.push_back(car);
    };

    // Cars in the game's list order: on the board, or parked in a slot.
    CarSet remaining = 0;
    for (size_t i = 0; i < cars.size(); ++i) {
        const Car* c = cars[i];
        if (!IsLatest(cars, i)) continue;
        const bool belt = i >= boardCars && i < boardCars + beltCars;
        const bool onBoard = !c->hasSlot && (belt || c->gameObject()->activeInHierarchy());
        const bool parked = c->hasSlot && c->slot && c->slot->carInSlot == c;
        if (!onBoard && !parked) continue;
        if (p.cars.size() >= size_t(rules::kMaxCars)) return engine::Fail("more than 64 cars");
        rules::PuzzleCar pc;
        pc.color = int(c->carColorType);
        pc.seats = c->passengerAmount;
        pc.mystery = onBoard && !belt && c->questionMark && c->questionMark->activeSelf();
        if (onBoard) remaining |= Bit(int(p.cars.size()));
        add(pc, int(i), BodyOf(*c), belt && onBoard, c);
    }
    // Mystery cars wait for the car that registered them behind it.
    for (size_t m = 0; m < p.cars.size(); ++m) {
        if (!p.cars[m].mystery) continue;
        for (size_t d = 0; d < p.cars.size(); ++d) {
            const std::vector<Car*>& behind = carOf[d]->carsBehind;
            if ((remaining & Bit(int(d))) &&
                std::find(behind.begin(), behind.end(), carOf[m]) != behind.end())
                p.cars[m].front = int(d);
        }
    }
    // Cars still inside their garages, where each garage will put them.
    std::vector<int> garageOf(p.cars.size(), -1);
    for (size_t g = 0; g < level->carBoxes.size(); ++g) {
        const CarBox* box = level->carBoxes[g];
        if (!box->gameObject()->activeInHierarchy()) continue;
        int before = -1;
        for (const CarInGarage& q : box->carInBox) {
            const std::string& shape = gm->GetSizePrefab(q.carSize);
            const Car* model = nullptr;
            for (const Car* c : cars)
                if (c->gameObject()->name() == shape) model = c;
            if (!model) model = PooledCarOf(shape);
            if (!model)
                return engine::Fail("garage " + std::to_string(g) + ": no car template \"" + shape +
                                    "\"");
            if (p.cars.size() >= size_t(rules::kMaxCars)) return engine::Fail("more than 64 cars");
            // The released car rests past the mouth, turned as the garage is.
            const Vec3 rest = box->spawnPos->position() +
                              (CarBox::MouthDistance(q.carSize) + 1.5f) * box->spawnPos->forward();
            const engine::Transform* mt = &model->gameObject()->transform();
            const Mat4 fromModel = glm::translate(Mat4(1), rest) *
                                   glm::mat4_cast(box->transform()->rotation()) *
                                   glm::mat4_cast(glm::inverse(mt->rotation())) *
                                   glm::translate(Mat4(1), -mt->position());
            rules::PuzzleCar pc;
            pc.color = q.carColor;
            pc.seats = model->passengerAmount;
            pc.garage = int(g);
            pc.before = before;
            before = int(p.cars.size());
            remaining |= Bit(before);
            garageOf.push_back(int(g));
            add(pc, -1, BodyOf(*model, fromModel), false, model);
        }
    }
    const int n = int(p.cars.size());
    p.garageExit.assign(level->carBoxes.size(), 0);

    // Lanes pair by pair, among the cars that stand (or will stand) off the belts.
    for (int c = 0; c < n; ++c) {
        if (onBelt[size_t(c)] || !(remaining & Bit(c))) continue;
        for (int d = 0; d < n; ++d) {
            if (d == c || onBelt[size_t(d)] || !(remaining & Bit(d))) continue;
            if (garageOf[size_t(c)] >= 0 && garageOf[size_t(c)] == garageOf[size_t(d)]) continue;
            if (Blocks(bodies[size_t(c)], bodies[size_t(d)])) p.cars[size_t(c)].blockers |= Bit(d);
        }
    }
    for (size_t g = 0; g < level->carBoxes.size(); ++g) {
        const CarBox* box = level->carBoxes[g];
        if (!box->gameObject()->activeInHierarchy() || box->carInBox.empty()) continue;
        for (int d = 0; d < n; ++d) {
            if (onBelt[size_t(d)] || !(remaining & Bit(d)) || garageOf[size_t(d)] == int(g))
                continue;
            for (const engine::Transform* origin : {box->checkLeft, box->checkRight})
                if (origin && Hits(bodies[size_t(d)], origin->position(),
                                   glm::normalize(origin->forward()), 4.5f))
                    p.garageExit[g] |= Bit(d);
        }
    }
    // A belt car may go from any place of its round in sight: follow it along
    // the stretch in sight.
    for (int b = 0; b < n; ++b) {
        if (!onBelt[size_t(b)]) continue;
        const ConveyorBeltController* belt = carOf[size_t(b)]->conveyorBeltController;
        if (!belt) return engine::Fail("belt car " + std::to_string(b) + " rides no belt");
        float from = -engine::kInfinity;
        if (belt->left) from = std::max(from, belt->left->position().x);
        if (belt->rigt) from = std::max(from, belt->rigt->position().x);
        // A car moved back from the end lands loopDistance before it: a short
        // belt never carries its cars as far back as the hood.
        from = std::max(from, belt->targetX - belt->loopDistance - 1e-3f);
        const float x = carOf[size_t(b)]->transform()->position().x;
        // Every frame's place, in step with where the car is now; a lane
        // counts as open only when it stays open for a few frames running, a
        // gap a player can hit.
        const float step = std::max(1e-3f, belt->carSpeed / 60.0f);
        const int first = int(std::floor((from - x) / step)) + 1;
        const int last = int(std::floor((belt->targetX - x) / step + 1e-3f));
        std::vector<CarSet> perFrame;
        for (int k = first; k <= last; ++k) {
            const float at = x + float(k) * step;
            CarSet lane = 0;
            for (int d = 0; d < n; ++d)
                if (!onBelt[size_t(d)] && (remaining & Bit(d)) &&
                    MayBlock(bodies[size_t(b)], bodies[size_t(d)], at - x) &&
                    Blocks(bodies[size_t(b)], bodies[size_t(d)], Vec3(at - x, 0, 0)))
                    lane |= Bit(d);
            perFrame.push_back(lane);
        }
        std::set<CarSet> lanes;
        for (size_t k = 0; k + kSteadyFrames <= perFrame.size(); ++k) {
            CarSet lane = 0;
            for (size_t j = 0; j < kSteadyFrames; ++j) lane |= perFrame[k + j];
            lanes.insert(lane);
        }
        // Where it stands now, if in sight (just moved back to the tail, it
        // shows there until the belt's next look hides it).
        if (carOf[size_t(b)]->gameObject()->activeInHierarchy()) {
            CarSet lane = 0;
            for (int d = 0; d < n; ++d)
                if (!onBelt[size_t(d)] && (remaining & Bit(d)) &&
                    Blocks(bodies[size_t(b)], bodies[size_t(d)]))
                    lane |= Bit(d);
            lanes.insert(lane);
        }
        // A lane that holds another as a subset adds nothing.
        for (CarSet a : lanes) {
            bool wider = false;
            for (CarSet o : lanes) wider = wider || (o != a && (o & a) == o);
            if (!wider) p.cars[size_t(b)].beltLanes.push_back(a);
        }
        if (p.cars[size_t(b)].beltLanes.empty()) p.cars[size_t(b)].beltLanes.push_back(~CarSet(0));
    }

    for (const Passenger* s : play.queue->passengers) p.queue.push_back(int(s->passengerColorType));
    for (ColorType c : play.queue->passengerColors) p.queue.push_back(int(c));

    rules::NumberGarageCars(p);
    rules::Board& board = out.board;
    board = rules::StartBoard(p);
    board.remaining = remaining;
    // Only cars still inside are the garages' here: none is out yet, but a
    // garage whose exit is clear now lets its next car out at its due look.
    board.released.fill(0);
    rules::LookIntoGarages(p, board);
    for (int s = 0; s < p.slots; ++s) {
        const Car* parked = play.slots->slots[size_t(s)]->carInSlot;
        int m = -1;
        for (size_t i = cars.size(); parked && m < 0 && i-- > 0;)
            if (cars[i] == parked) m = out.ModelOf(int(i));
        board.slotCar[size_t(s)] = std::int8_t(m);
        board.fill[size_t(s)] = std::int8_t(m >= 0 ? parked->currentPassenger : 0);
    }
    board.won = play.queue->won() || p.queue.empty();
    board.lost = gm->isLose;
    return out;
}
