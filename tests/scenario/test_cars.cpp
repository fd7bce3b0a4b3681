// Cars through the real game: taps, stalls and reactions, the drive along the
// road to a slot, the toasts, mystery cars, the motor sound, the VIP plane,
// the departure of a full car and the Shuffle booster.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/platform/Prefs.h"
#include "game/GameManager.h"

#include "PlaySteps.h"
#include "cars/Plane.h"
#include "cars/RoadManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/PlayScreen.h"
#include "ui/ReplayPopup.h"

using namespace play;
using engine::Vec3;

namespace {

// Toast texts are compared as whole strings, so a change of wording in the game has to be repeated
// here.
const char* kOneLeft = "There's only one space left";
const char* kFull = "The parking space is full";

// Distance on the ground plane only. The height is dropped, so points at different heights, such
// as a ray origin and a car's reference point, still compare by their gap along the road.
float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
// Rounds before reducing, so 359.6 becomes 360 and then 0. The remainder keeps its sign: a heading
// of -90 stays -90 and does not turn into 270.
int Deg(float heading) {
    return int(std::lround(heading)) % 360;
}

/// Where a ray from `origin` along +z meets the back of `obstacle` (heading 0).
Vec3 BackOf(Car* obstacle, Vec3 origin) {
    // The box is taken as lying along the world axes, which holds only for an obstacle at heading
    // 0. With a box centre at z 10 and a depth of 4, the ray meets the back at z 8, while x and y
    // stay those of the ray.
    auto* box = obstacle->gameObject()->GetComponent<engine::BoxCollider>();
    return {origin.x, origin.y, box->worldCenter().z - box->size.z * 0.5f};
}

// The count only serves as a difference from zero or between hits; which reaction fired is read
// from lastTrigger().
int Triggers(Car* c) {
    return c->anim->triggerCount();
}

// ---- stalls ----

enum class Clamp { Min, None, Max };
// One stall to play: the numbers are car indices in the fixture, and -1 for the bystander means
// there is none to check.
struct StallCase {
    const char* name;
    int striker, struck, bystander;  // bystander: a car the probe must not record
    bool leftRay;                    // the obstacle meets only the left ray
    Clamp clamp;
};

// The first three rows walk the lurch time through its lower limit, the free range and its upper
// limit. The last two cover which ray decides: one where only the left ray hits, and one where
// both rays hit different cars equally far away.
const StallCase kStalls[] = {
    {"ShortGapTakesTheMinimumTime", 0, 1, -1, false, Clamp::Min},
    {"MidGapTakesDistanceOverSpeed", 2, 3, -1, false, Clamp::None},
    {"LongGapTakesTheMaximumTime", 4, 5, -1, false, Clamp::Max},
    {"OnlyLeftRayBlockedMeasuresFromPointLeft", 6, 7, -1, true, Clamp::None},
    {"EqualDistancesRecordTheRightRaysCar", 8, 10, 9, false, Clamp::None},
};

// Works out the expected gap and time from the scene's geometry before the tap, then steps frame
// by frame and notes when the obstacle reacts, when the body is back and when the car can be
// tapped again.
TEST(CarStall, LurchesToTheObstacleShakesItAndSpringsBack) {
    for (const StallCase& c : kStalls) {
        SCOPED_TRACE(c.name);
        Scenario s(Scenario::Fixture("cars/stall"));
        ASSERT_TRUE(s.game);
        Formed(s);
        Car* car = CarAt(s, c.striker);
        Car* struck = CarAt(s, c.struck);
        // The ray's origin and the point the gap is measured from are two different transforms,
        // and both have to come from the same side, or d would be a slanted distance.
        engine::Transform* origin = c.leftRay ? car->raycastLeft : car->raycastRight;
        engine::Transform* ref = c.leftRay ? car->pointLeft : car->pointRight;
        const float d = Flat(BackOf(struck, origin->position()), ref->position());
        // Time is distance over speed, held between the car's two limits. With a speed of 10 and
        // limits of 0.1 and 0.5, a gap of 2 would take 0.2 s, a gap of 0.5 would take 0.1 s
        // instead of 0.05, and a gap of 8 would take 0.5 s.
        const float t = std::clamp(d / car->stuckSpeed, car->minTimeToMove, car->maxTimeToMove);
        // Exact comparison works here because std::clamp hands back the limit itself when it
        // applies. A fixture edit that moves a gap into another range fails here, before the
        // timing checks become misleading.
        switch (c.clamp) {
            case Clamp::Min:
                ASSERT_EQ(t, car->minTimeToMove) << "the fixture gap must be short";
                break;
            case Clamp::Max:
                ASSERT_EQ(t, car->maxTimeToMove) << "the fixture gap must be long";
                break;
            case Clamp::None:
                ASSERT_GT(t, car->minTimeToMove);
                ASSERT_LT(t, car->maxTimeToMove);
                break;
        }
        engine::RaycastHit right, left;
        // Both rays are cast before the tap, with the car's own reach and layer mask, to prove
        // that the fixture really sets up the case named in the table.
        const bool metRight =
            engine::Physics::Raycast(car->raycastRight->position(), car->raycastRight->forward(),
                                     car->raycastLenght, car->carLayer, &right);
        const bool metLeft =
            engine::Physics::Raycast(car->raycastLeft->position(), car->raycastLeft->forward(),
                                     car->raycastLenght, car->carLayer, &left);
        ASSERT_TRUE(metLeft);
        ASSERT_EQ(metRight, !c.leftRay) << "the fixture must leave only the right ray clear";
        if (c.bystander >= 0) {
            // The tie has to be exact: with the slightest difference the nearer car could be
            // picked for its distance, and the case would no longer show that the right ray wins.
            const Vec3 self = car->transform()->position();
            ASSERT_EQ(engine::Distance(self, right.point), engine::Distance(self, left.point))
                << "not a tie";
            ASSERT_NE(right.object, left.object);
        }
        // Taken before the tap, while the body still stands at rest; the return trip is measured
        // against this point.
        const Vec3 rest = car->model->position();

        Tap(s, c.striker);
        const double tapped = Now(s);
        EXPECT_FALSE(car->_canMove);
        EXPECT_FALSE(car->navigation->activeSelf());
        // If this second tap were accepted, it would show up below as a second carTap, a second
        // carStuck or a second haptic pulse.
        Tap(s, c.striker);  // ignored while it stalls
        float lurch = 0;
        double shookAt = -1, restAt = -1;
        ASSERT_GE(StepUntil(s,
                            [&] {
                                // Only the model moves in a stall while the car's own transform
                                // stays put, so the difference in z is how far the body has
                                // lunged. The largest value over all frames is the turning point.
                                lurch = std::max(lurch, car->model->position().z -
                                                            car->transform()->position().z);
                                if (shookAt < 0 && Triggers(struck) > 0) shookAt = Now(s);
                                // The body also stands at its rest point before the lurch begins,
                                // so the return may be recorded only after the hit. Without the
                                // shookAt condition, restAt could be set on the very first frame.
                                if (shookAt >= 0 && restAt < 0 &&
                                    engine::Distance(car->model->position(), rest) < 1e-5f)
                                    restAt = Now(s);
                                return car->_canMove;
                            }),
                  0);
        const double backAt = Now(s);

        EXPECT_NEAR(lurch, d, 1e-3f) << "the body stops where it touches the obstacle";
        ASSERT_GE(shookAt, 0) << "the obstacle never reacted";
        EXPECT_GE(shookAt - tapped, t - 1e-4);
        // Events are seen only at the end of a frame, so a time may be read up to one frame late
        // but hardly early. The same uneven tolerance is used for the spring-back.
        EXPECT_LE(shookAt - tapped, t + kFrame + 1e-4);
        // For a lurch of 0.2 s, the way back has to last 0.15 s, give or take a frame.
        EXPECT_GE(backAt - shookAt, 0.75 * t - 1e-4)
            << "spring-back takes three quarters of the lurch";
        EXPECT_LE(backAt - shookAt, 0.75 * t + kFrame + 1e-4);
        // The body itself takes the three quarters, not only the wait.
        EXPECT_GE(restAt - shookAt, 0.75 * t - 2 * kFrame) << "the body springs back over 0.75 t";
        EXPECT_NEAR(engine::Distance(car->model->position(), rest), 0, 1e-3f);
        EXPECT_TRUE(car->navigation->activeSelf());
        EXPECT_EQ(struck->anim->lastTrigger(), "Behind");
        if (c.bystander >= 0) {
            // The bystander is the car met by the left ray at the same distance; it must stay
            // still, since the right ray's car takes the hit.
            EXPECT_EQ(Triggers(CarAt(s, c.bystander)), 0);
        }
        // A stall claims no slot, so the car is free to try again.
        EXPECT_FALSE(car->hasSlot);
        EXPECT_EQ(CountOneShots(s, "carTap"), 1);
        EXPECT_EQ(CountOneShots(s, "carStuck"), 1);
        EXPECT_EQ(Eng(s).haptics().pulses, 1);
    }
}

// The struck car's reaction is expected as the exact trigger name.
struct ShakeCase {
    int striker, struck;
    const char* reaction;
};

TEST(CarStall, StruckCarReactsByTheRawHeadingDifference) {
    // Striker 0 / struck 0, 90 / 0, 0 / 90, 270 / 0 (not wrapped to -90).
    const ShakeCase cases[] = {{0, 1, "Behind"}, {2, 3, "Left"}, {4, 5, "Right"}, {6, 7, "Left"}};
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.striker) + " strikes " + std::to_string(c.struck));
        Scenario s(Scenario::Fixture("cars/shake"));
        Formed(s);
        Car* struck = CarAt(s, c.struck);
        Tap(s, c.striker);
        // One second is enough for the whole stall to end. If the striker were still busy, its
        // second tap would be ignored and the count below would stay at 1.
        s.game->Advance(1);
        EXPECT_EQ(struck->anim->lastTrigger(), c.reaction);
        // After the reaction the remembered animation is a single space again, not the last
        // trigger, and the next hit from the same side has to fire the same reaction once more.
        EXPECT_EQ(struck->_currentAnim, " ");
        Tap(s, c.striker);
        s.game->Advance(1);
        EXPECT_EQ(Triggers(struck), 2) << "the same reaction fires again on the next hit";
    }
}

// Two movements overlap on one car: car 3 is springing back from car 9 when car 2 runs into it.
// Neither the spring-back nor the wobble may leave a lasting offset behind.
TEST(CarStall, CarStruckWhileSpringingBackStillEndsAtRest) {
    Scenario s(Scenario::Fixture("cars/stall"));
    Formed(s);
    Car* car = CarAt(s, 3);
    Car* striker = CarAt(s, 2);  // stands behind car 3
    Tap(s, 3);
    // Car 9's reaction marks the moment car 3 touches it, which is when car 3's body starts on its
    // way back.
    ASSERT_GE(StepUntil(
                  s, [&] { return Triggers(CarAt(s, 9)) > 0; }, 1),
              0)
        << "car 3 never reached its obstacle";
    Tap(s, 2);  // its hit lands while car 3's body is on its way back
    ASSERT_GE(StepUntil(
                  s, [&] { return Triggers(car) > 0; }, 1),
              0);
    // Proves that the overlap really happened: the body has to be clearly off its root when the
    // second hit lands, or the rest of the test would pass without testing anything.
    ASSERT_GT(glm::length(car->model->localPosition()), 0.05f) << "the hit came too late";
    ASSERT_GE(StepUntil(
                  s, [&] { return car->_canMove && striker->_canMove; }, 2),
              0);
    s.game->Advance(0.2f);  // the wobble is over too
    // A local position of zero means the visible body sits exactly on the car's root, where its
    // collider is. An offset left here would make the car look parked in one place and be hit in
    // another.
    EXPECT_NEAR(glm::length(car->model->localPosition()), 0, 1e-3f)
        << "the body stands on its collider again";
    EXPECT_NEAR(glm::angle(car->model->localRotation()), 0, 1e-3f);
    // The model and the shake node are separate transforms, so both have to return to no rotation.
    EXPECT_NEAR(glm::angle(car->shake->localRotation()), 0, 1e-3f);
    EXPECT_EQ(car->anim->lastTrigger(), "Behind");
}

// The striker's lurch is already under way when the struck car becomes free and claims a slot. The
// striker still finishes its stall with its sound, but the car that is leaving must not play the
// reaction.
TEST(CarStall, StruckCarThatHasClaimedASlotDoesNotReact) {
    Scenario s(Scenario::Fixture("cars/shake"));
    Formed(s);
    Car* striker = CarAt(s, 4);
    Car* struck = CarAt(s, 5);
    Tap(s, 4);
    Tap(s, 5);  // free: it claims a slot while the other lurches at it
    ASSERT_TRUE(struck->hasSlot);
    ASSERT_GE(StepUntil(
                  s, [&] { return striker->_canMove; }, 2),
              0)
        << "the stall ends normally";
    EXPECT_NE(struck->anim->lastTrigger(), "Right");
    EXPECT_EQ(CountOneShots(s, "carStuck"), 1);
}

// A claim takes the car off the layer that the rays of other cars look for, so the way behind it
// is open at once.
TEST(CarTap, AClaimedCarNoLongerBlocksEvenBeforeItMoves) {
    Scenario s(Scenario::Fixture("cars/stall"));
    Formed(s);
    Car* front = CarAt(s, 1);
    Car* behind = CarAt(s, 0);
    const Vec3 start = front->transform()->position();
    Tap(s, 1);
    EXPECT_EQ(std::string(engine::Layers::LayerToName(front->gameObject()->layer())), "Default");
    // The front car has hardly moved, so the car behind gets through because of the layer change
    // and not because the gap has opened.
    EXPECT_LT(engine::Distance(front->transform()->position(), start), 0.05f);
    Tap(s, 0);
    EXPECT_TRUE(behind->hasSlot) << "it drives instead of stalling";
    EXPECT_EQ(CountOneShots(s, "carStuck"), 0);
}

// Runs the same refused tap in two situations, then repeats it once the obstacle is gone. The
// second half shows that the tap failed for that reason and not because the car was blocked.
TEST(CarTap, IsIgnoredDuringTheRunInAndUnderAPopup) {
    for (bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "under a popup" : "during the run-in");
        Scenario s(Scenario::Fixture("cars/stall"));
        Car* car = CarAt(s, 1);
        if (popup) {
            Formed(s);
            s.Run("press PlayScreen/replayButton\n");
            ASSERT_TRUE(s.game->scene().screen->replayPopup->gameObject()->activeSelf());
        } else {
            // One second is only part of the run-in; the assertion below confirms that the
            // passengers are not in place yet.
            s.game->Advance(1);
            ASSERT_FALSE(Queue(s)->passsengerInPos);
        }
        // A baseline is needed, because opening the popup or the run-in may already have played
        // sounds. Only sounds added by the tap count.
        const size_t sounds = Audio(s).OneShots().size();
        Tap(s, 1);
        s.game->Advance(0.5f);
        EXPECT_FALSE(car->hasSlot);
        EXPECT_TRUE(car->_canMove);
        EXPECT_EQ(Audio(s).OneShots().size(), sounds) << "no sound at all";

        // The same tap once nothing is in the way.
        if (popup) s.game->scene().screen->replayPopup->gameObject()->SetActive(false);
        Formed(s);
        Tap(s, 1);
        EXPECT_TRUE(car->hasSlot);
    }
}

// Four claims use up the slots. The fifth tap still gives its sound, hence five carTap sounds, but
// the car keeps its place, its layer and its ability to be tapped.
TEST(CarTap, WithEverySlotHeldATapPlaysButTheCarStays) {
    Scenario s(Scenario::Fixture("cars/row"));
    Formed(s);
    for (int i = 0; i < 4; ++i) Tap(s, i);
    ASSERT_FALSE(Slots(s)->HasSlot());
    Car* car = CarAt(s, 4);
    const Vec3 start = car->transform()->position();
    Tap(s, 4);
    s.game->Advance(1);
    EXPECT_EQ(CountOneShots(s, "carTap"), 5);
    EXPECT_FALSE(car->hasSlot);
    EXPECT_TRUE(car->_canMove);
    // The car stays on the Car layer, so it goes on blocking the cars behind it. Moving it off
    // before a slot is found would let them drive through it.
    EXPECT_EQ(std::string(engine::Layers::LayerToName(car->gameObject()->layer())), "Car");
    EXPECT_LT(engine::Distance(car->transform()->position(), start), 1e-4f);
}

// ---- the drive to a slot ----

struct Visit {
    // A pointer to member lets the table name a waypoint before any scene exists; it is resolved
    // with ->* against the RoadManager of each new scenario.
    engine::Transform* RoadManager::*point;
    int heading;
};
// An empty list of visits means the car has to reach its slot without touching a waypoint.
struct RoadCase {
    const char* name;
    int car;
    std::vector<Visit> visits;  // in order, each at its heading
};

// Records the position and heading of the whole drive and checks afterwards which waypoints it
// passed, in what order and facing which way.
TEST(CarDrive, FollowsTheRoadOfTheSideItReaches) {
    using RM = RoadManager;
    const RoadCase cases[] = {
        {"TopGoesStraightToTheSlot", 0, {}},
        {"LeftTurnsToZeroAndDrivesToRoadLeft", 1, {{&RM::roadLeft, 0}}},
        {"RightTurnsToZeroAndDrivesToRoadRight", 2, {{&RM::roadRight, 0}}},
        {"DownExactlyHalfwayGoesLeft", 3, {{&RM::roadDownLeft, 270}, {&RM::roadLeft, 0}}},
    };
    // All four waypoints are tried for each car, so driving past one that belongs to another side
    // is caught as well as missing an expected one.
    engine::Transform* RM::*all[] = {&RM::roadLeft, &RM::roadRight, &RM::roadDownLeft,
                                     &RM::roadDownRight};
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s(Scenario::Fixture("cars/roads"));
        Formed(s);
        RoadManager* roads = s.game->scene().roads;
        Car* car = CarAt(s, c.car);
        const Vec3 start = car->transform()->position();
        std::vector<Vec3> path;
        std::vector<int> headings;
        Tap(s, c.car);
        ASSERT_GE(StepUntil(s,
                            [&] {
                                path.push_back(car->transform()->position());
                                headings.push_back(Deg(car->transform()->heading()));
                                // The slot pointer is tested first, since the first frames may
                                // come before the car has one. The drive counts as over when the
                                // slot names this car as its occupant.
                                return car->slot && car->slot->carInSlot == car;
                            }),
                  0);
        const Vec3 entry = car->slot->transform()->position();

        // Each expected waypoint is reached at its heading; no other is.
        std::vector<int> expectHeadings{headings.front()};
        for (engine::Transform* RM::*w : all) {
            const Vec3 p = (roads->*w)->position();
            auto it = std::find_if(c.visits.begin(), c.visits.end(),
                                   [&](const Visit& v) { return v.point == w; });
            float best = 1e9f;
            size_t at = 0;
            // The strict comparison keeps the first of several equally near frames, so the heading
            // is read on arrival and not after a later turn on the same spot.
            for (size_t i = 0; i < path.size(); ++i)
                if (Flat(path[i], p) < best) best = Flat(path[i], p), at = i;
            if (it == c.visits.end()) {
                EXPECT_GT(best, 1.0f) << "passed a waypoint of another side";
                continue;
            }
            EXPECT_LT(best, 0.05f) << "never reached its waypoint";
            EXPECT_EQ(headings[at], it->heading);
        }
        size_t lastVisit = 0;
        for (const Visit& v : c.visits) {
            const Vec3 p = (roads->*v.point)->position();
            // The search goes on from the previous waypoint's frame, never from the start.
            // Waypoints passed in the wrong order would therefore not be found near their place.
            for (size_t i = lastVisit; i < path.size(); ++i)
                if (Flat(path[i], p) < Flat(path[lastVisit], p)) lastVisit = i;
            expectHeadings.push_back(v.heading);
        }
        if (c.visits.empty()) {
            // Straight from the road edge: never beyond its start and its slot.
            for (const Vec3& p : path) {
                EXPECT_GE(p.x, std::min(start.x, entry.x) - 1e-3f);
                EXPECT_LE(p.x, std::max(start.x, entry.x) + 1e-3f);
            }
        } else {
            // In order, and every turn before the last waypoint is made at once.
            std::vector<int> seen;
            // Repeats are folded together, so headings of 180, 180, 270, 270, 0 become 180, 270,
            // 0. A turn spread over several frames would add values in between, such as 225, and
            // fail the comparison.
            for (size_t i = 0; i <= lastVisit; ++i)
                if (seen.empty() || seen.back() != headings[i]) seen.push_back(headings[i]);
            EXPECT_EQ(seen, expectHeadings);
        }
        EXPECT_NEAR(Deg(car->transform()->heading()), Deg(car->slot->transform()->heading()), 1);
    }
}

TEST(CarDrive, DownRoadTakesTheLeftCornerOnAnExactTie) {
    // A driven car only comes near the middle (float noise decides), so the
    // road path is played for a car put exactly halfway.
    Scenario s(Scenario::Fixture("cars/roads"));
    Formed(s);
    RoadManager* roads = s.game->scene().roads;
    Car* car = CarAt(s, 3);
    const Vec3 left = roads->roadDownLeft->position(), right = roads->roadDownRight->position();
    // Halfway in x and one unit off in z, so both corners are equally far away and there is still
    // a first leg to drive. Corners at x -8 and 8 would put the car at 0. The equality below also
    // requires both corners to share the same z.
    car->transform()->SetPosition(Vec3((left.x + right.x) / 2, 0, left.z + 1));
    ASSERT_EQ(engine::Distance(car->transform()->position(), left),
              engine::Distance(car->transform()->position(), right));
    bool done = false;
    float nearLeft = 1e9f, nearRight = 1e9f;
    // Calls the road path directly, without a tap or a slot. The callback reports the end of the
    // last leg and writes to a local variable, so the test must wait for it before leaving.
    roads->MovePath(RoadType::Down, car->moveToSlotSpeed, car->transform(),
                    [&done] { done = true; });
    ASSERT_GE(StepUntil(s,
                        [&] {
                            nearLeft = std::min(nearLeft, Flat(car->transform()->position(), left));
                            nearRight =
                                std::min(nearRight, Flat(car->transform()->position(), right));
                            return done;
                        }),
              0);
    // Started between frames, each leg may end a frame's travel short.
    const float frameTravel = car->moveToSlotSpeed * kFrame + 1e-3f;
    EXPECT_LT(nearLeft, frameTravel);
    // Both corners are equally near at the start, so staying more than a unit from the right one
    // shows that the car was sent left.
    EXPECT_GT(nearRight, 1.0f);
    EXPECT_LT(Flat(car->transform()->position(), roads->roadLeft->position()), frameTravel);
}

// A toast depends on how many slots are claimed at the moment of arrival, not on how many cars are
// parked.
TEST(CarDrive, ToastsCountClaimedSlotsAndNeverShowBoth) {
    struct ToastCase {
        const char* name;
        std::vector<std::vector<int>> groups;          // cars tapped together, group by group
        std::vector<std::vector<std::string>> toasts;  // shown while each group arrives
    };
    // Arriving singly, the third car finds one slot free and the fourth finds none. When the last
    // two are tapped together, both slots are claimed before either car arrives, so both arrivals
    // report a full lot and the other text never appears.
    const ToastCase cases[] = {
        {"OneAtATime", {{0}, {1}, {2}, {3}}, {{}, {}, {kOneLeft}, {kFull}}},
        {"LastTwoTogether", {{0}, {1}, {2, 3}}, {{}, {}, {kFull, kFull}}},
    };
    for (const ToastCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s(Scenario::Fixture("cars/row"));
        Formed(s);
        // Empties the list first, so a toast from the start of the level is not counted for the
        // first group.
        s.game->TakeToasts();
        int claimed = 0;
        for (size_t g = 0; g < c.groups.size(); ++g) {
            SCOPED_TRACE("group " + std::to_string(g));
            const std::vector<int>& group = c.groups[g];
            for (int i : group) {
                Tap(s, i);
                // The counter goes up inside the check: after the first tap four slots less one
                // leaves 3, although the car is still driving.
                EXPECT_EQ(Slots(s)->emptySlot, 4 - ++claimed)
                    << "a slot counts as taken from the claim";
            }
            std::vector<bool> parked(group.size(), false);
            std::vector<std::string> shown;
            ASSERT_GE(StepUntil(s,
                                [&] {
                                    // Counts only the cars that parked in this very frame.
                                    // Comparing it with the toasts of the same frame catches two
                                    // texts shown for one car, which the total alone would not
                                    // place in time.
                                    size_t arrivals = 0;
                                    for (size_t k = 0; k < group.size(); ++k) {
                                        Car* car = CarAt(s, group[k]);
                                        if (!parked[k] && car->slot->carInSlot == car)
                                            parked[k] = true, ++arrivals;
                                    }
                                    std::vector<std::string> now = s.game->TakeToasts();
                                    EXPECT_LE(now.size(), arrivals)
                                        << "at most one toast per arrival";
                                    shown.insert(shown.end(), now.begin(), now.end());
                                    return std::count(parked.begin(), parked.end(), true) ==
                                           std::ptrdiff_t(group.size());
                                }),
                      0);
            EXPECT_EQ(shown, c.toasts[g]);
        }
    }
}

// ---- mystery cars and the motor ----

TEST(CarMystery, CarsBehindAreRevealedAtTheClaimBeforeTheCarMoves) {
    Scenario s(Scenario::Fixture("cars/mystery"));
    Formed(s);
    Car* front = CarAt(s, 0);
    Car* behind = CarAt(s, 1);
    Car* side = CarAt(s, 2);
    Car* alone = CarAt(s, 3);  // nothing in front of it
    for (Car* m : {behind, side, alone}) {
        EXPECT_FALSE(m->_canMove);
        EXPECT_TRUE(m->questionMark->activeSelf());
    }
    // Cars 1 and 2 are listed behind the front car and car 3 is not, so only those two may open
    // when it claims its slot.
    EXPECT_EQ(front->carsBehind.size(), 2u);
    Tap(s, 1);
    EXPECT_EQ(CountOneShots(s, "carTap"), 0) << "a mystery car takes no tap";

    const Vec3 start = front->transform()->position();
    Tap(s, 0);
    // The front car is still at its start, so the reveal below belongs to the claim and not to its
    // driving off.
    EXPECT_LT(engine::Distance(front->transform()->position(), start), 0.05f);
    for (Car* m : {behind, side}) {
        EXPECT_TRUE(m->_canMove);
        EXPECT_FALSE(m->questionMark->activeSelf());
        EXPECT_TRUE(m->navigation->activeSelf());
        EXPECT_TRUE(m->confeti->activeSelf());
    }
    // One sound for each revealed car; the hidden car 3 adds none.
    EXPECT_EQ(CountOneShots(s, "openSceretCar"), 2);
    EXPECT_TRUE(alone->questionMark->activeSelf());
    EXPECT_FALSE(alone->_canMove);

    // The same car refused a tap earlier. It needs both changes now: being revealed and the front
    // car being off the blocking layer.
    Tap(s, 1);
    EXPECT_TRUE(behind->hasSlot) << "revealed, and no longer blocked by the leaving car";
}

// The sound setting is read twice, once when the drive starts and once when it ends.
TEST(CarDrive, MotorFollowsTheSoundPrefAtTheStartAndAtTheEnd) {
    struct MotorCase {
        int atStart, duringDrive;
        int plays;
        bool playingAfter;
    };
    // Switching sound off mid-drive leaves a started motor running.
    const MotorCase cases[] = {
        {1, 1, 1, false}, {1, 0, 1, true}, {0, 1, 0, false}, {0, 0, 0, false}};
    for (const MotorCase& c : cases) {
        SCOPED_TRACE("sound " + std::to_string(c.atStart) + " then " +
                     std::to_string(c.duringDrive));
        Scenario s(Scenario::Fixture("cars/row"));
        Formed(s);
        Car* car = CarAt(s, 0);
        s.Run("pref sound " + std::to_string(c.atStart) + "\n");
        Tap(s, 0);
        // Lets the drive get under way, so the next setting falls between its start and its end.
        s.game->Advance(0.2f);
        s.Run("pref sound " + std::to_string(c.duringDrive) + "\n");
        ASSERT_GE(StepUntil(s, [car] { return car->slot->carInSlot == car; }), 0);
        // Leaves time after parking for the motor to stop before its final state is read.
        s.game->Advance(2);
        EXPECT_EQ(CountVoice(s, "play", "motor"), c.plays);
        EXPECT_EQ(car->audioSource->isPlaying(), c.playingAfter);
    }
}

// ---- the VIP plane ----

TEST(CarVip, PlaneLiftsABlockedCarIntoTheVipSlot) {
    struct VipCase {
        const char* fixture;
        int car;
        bool sound;
    };
    const VipCase cases[] = {{"cars/stall", 0, true},
                             {"cars/shake", 2, false}};  // headings 0 and 90
    for (const VipCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        Scenario s(Scenario::Fixture(c.fixture));
        Formed(s);
        GameManager* gm = s.game->scene().game;
        gm->canPlayMusic = c.sound;
        Car* car = CarAt(s, c.car);
        // The car must have no free way, so that reaching the slot can only be the plane's doing.
        ASSERT_FALSE(car->CanGo());
        Plane* plane = Slots(s)->plane;
        // The plane is used again for later flights, so it has to end up where it started; this is
        // the point to compare with.
        const Vec3 home = plane->transform()->position();
        s.Run("vip\n");
        ASSERT_TRUE(Slots(s)->canMoveByVipSlot);
        ASSERT_TRUE(gm->blurTop->activeSelf());

        const double before = Now(s);
        Tap(s, c.car);
        // The booster is spent at the tap and not at the landing, so a second tap during the
        // flight cannot use it again.
        EXPECT_FALSE(Slots(s)->canMoveByVipSlot) << "the booster is disarmed";
        EXPECT_FALSE(gm->blurTop->activeSelf());
        EXPECT_TRUE(car->hasSlot);
        EXPECT_EQ(car->slot, Slots(s)->vipSLot);
        EXPECT_TRUE(plane->gameObject()->activeSelf());
        ASSERT_GE(StepUntil(
                      s, [car] { return car->slot->carInSlot == car; }, 4),
                  0);
        EXPECT_NEAR(Now(s) - before, 2.0, 1.5 * kFrame)
            << "set down after the approach and the carry";
        // The VIP slot has its own heading, the same whether the car stood at 0 or at 90 before.
        EXPECT_NEAR(car->transform()->heading(), 335, 0.5f);
        EXPECT_LT(Flat(car->transform()->position(), plane->vipSlot->position()), 1e-3f);
        ASSERT_GE(StepUntil(
                      s, [plane] { return !plane->gameObject()->activeSelf(); }, 2),
                  0);
        EXPECT_NEAR(Now(s) - before, 2.5, 1.5 * kFrame) << "gone half a second later";
        EXPECT_LT(engine::Distance(plane->transform()->position(), home), 1e-3f);
        EXPECT_EQ(CountVoice(s, "play", "plane"), c.sound ? 1 : 0);
        EXPECT_EQ(CountVoice(s, "play", "motor"), 0) << "an airlifted car has no motor";
        EXPECT_EQ(CountOneShots(s, "carStuck"), 0);
    }
}

// A flight that is cut off must not finish on the new board. The two moments cover the plane
// arriving empty and the plane with a car attached.
TEST(CarVip, ReplayDuringTheFlightLeavesTheNewBoardAlone) {
    for (float at : {0.5f, 1.5f}) {  // on the way to the car, and carrying it
        SCOPED_TRACE(at);
        Scenario s(Scenario::Fixture("cars/stall"));
        Formed(s);
        s.Run("vip\n");
        Tap(s, 0);
        s.game->Advance(at);
        s.game->scene().game->Replay();
        // Positions are taken right after the replay, before any frame runs, so anything a
        // leftover flight step does to the new cars shows up as a difference.
        std::vector<Vec3> placed;
        for (size_t i = 0; i < s.game->scene().level->carsSpawn.size(); ++i)
            placed.push_back(CarAt(s, int(i))->transform()->position());
        // Three seconds is longer than the full flight of 2.5 s, so every remaining step would
        // have had its turn by then.
        s.game->Advance(3);
        EXPECT_FALSE(Slots(s)->plane->gameObject()->activeSelf());
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(i);
            Car* car = CarAt(s, int(i));
            EXPECT_LT(engine::Distance(car->transform()->position(), placed[i]), 1e-3f);
            EXPECT_TRUE(car->carHood->activeSelf());
            EXPECT_FALSE(car->chair->activeSelf());
            // Position alone is not enough: a car could stay in place and still hang under another
            // node, so hood, chair and parent are checked too.
            EXPECT_EQ(car->transform()->parent(), s.game->scene().level->transform());
        }
        // The slot claimed by the interrupted flight and the extra one added by the booster must
        // both be gone from the count.
        EXPECT_EQ(Slots(s)->emptySlot, 4);
    }
}

// Pressing the booster twice must neither add a second slot nor arm a second lift, whether the
// first is waiting for a car or already in the air.
TEST(CarVip, ASecondBoosterWhileArmedOrFlyingDoesNothing) {
    for (bool flying : {false, true}) {
        SCOPED_TRACE(flying ? "plane flying" : "booster armed");
        Scenario s(Scenario::Fixture("cars/stall"));
        Formed(s);
        const int free = Slots(s)->emptySlot;
        s.Run("vip\n");
        // Arming adds the VIP slot to the free count, so a level with 4 free slots shows 5.
        ASSERT_EQ(Slots(s)->emptySlot, free + 1);
        if (flying) {
            Tap(s, 0);
            s.game->Advance(0.5f);
            ASSERT_TRUE(Slots(s)->plane->gameObject()->activeSelf());
        }
        s.Run("vip\n");
        // While it waits, the booster simply stays armed; during a flight it was already spent by
        // the tap and must remain off.
        EXPECT_EQ(Slots(s)->canMoveByVipSlot, !flying) << "not armed again";
        if (!flying) {
            Tap(s, 0);
        } else {
            // The next tap is an ordinary one: car 9 drives off on its own.
            Tap(s, 9);
            EXPECT_FALSE(CarAt(s, 9)->slot == Slots(s)->vipSLot);
        }
        Car* lifted = CarAt(s, 0);
        ASSERT_GE(StepUntil(
                      s, [lifted] { return lifted->slot && lifted->slot->carInSlot == lifted; }, 4),
                  0)
            << "the first car is set down in the VIP slot";
        EXPECT_EQ(lifted->slot, Slots(s)->vipSLot);
        ASSERT_GE(StepUntil(
                      s, [&s] { return !Slots(s)->plane->gameObject()->activeSelf(); }, 2),
                  0);
        EXPECT_FALSE(Slots(s)->canMoveByVipSlot);
    }
}

// The dim covers the whole screen; the cars the booster may take are marked
// to be drawn above it, and only while it waits for one.
TEST(CarVip, OnlyTheCarsTheBoosterMayLiftStayAboveTheDim) {
    Scenario s(Scenario::Fixture("cars/mystery"));
    Formed(s);
    GameManager* gm = s.game->scene().game;
    // Sets up all three kinds at once: a car with a claimed slot, two that can be lifted and one
    // that is still a mystery.
    Tap(s, 0);  // drives off and reveals cars 1 and 2; car 3 stays hidden
    s.Run("vip\n");
    ASSERT_TRUE(gm->blurTop->activeSelf());
    const auto* rect = gm->blurTop->GetComponent<engine::RectTransform>();
    const engine::Rect r = rect->CanvasRect(), full = engine::Canvas::ReferenceRect();
    // The dim may be larger than the reference area but must not leave a gap on any side.
    EXPECT_TRUE(r.x <= full.x && r.y <= full.y && r.width >= full.width && r.height >= full.height)
        << "the dim covers everything";
    // Gives the indices in rising order, so the result can be compared directly with a list.
    auto marked = [&s] {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            if (CarAt(s, i)->gameObject()->aboveDim()) out.push_back(i);
        return out;
    };
    EXPECT_EQ(marked(), (std::vector<int>{1, 2})) << "not the claimed car, not the mystery one";
    s.game->Advance(0.5f);
    EXPECT_EQ(marked(), (std::vector<int>{1, 2})) << "kept while the booster waits";

    Tap(s, 2);
    EXPECT_FALSE(gm->blurTop->activeSelf());
    // Choosing car 2 clears the mark on car 1 as well, not only on the car that was taken.
    EXPECT_TRUE(marked().empty()) << "the booster used";
    s.game->Advance(0.5f);
    EXPECT_TRUE(marked().empty());
}

TEST(CarVip, ReplayAndLevelUpDisarmTheBoosterAndClearItsOverlays) {
    for (bool levelUp : {false, true}) {
        SCOPED_TRACE(levelUp ? "level up" : "replay");
        Scenario s(Scenario::Fixture("cars/stall"));
        Formed(s);
        GameManager* gm = s.game->scene().game;
        s.Run("vip\n");
        ASSERT_TRUE(gm->blurTop->activeSelf());
        ASSERT_TRUE(gm->blurBot->activeSelf());
        // A copy is needed, because after the change the level's own list holds the new cars. The
        // old pointers are read again below, so the old car objects have to outlive the switch.
        std::vector<Car*> old = s.game->scene().level->carsSpawn;
        ASSERT_TRUE(old[0]->gameObject()->aboveDim());
        if (levelUp)
            gm->LevelUp();
        else
            gm->Replay();
        EXPECT_FALSE(Slots(s)->canMoveByVipSlot);
        EXPECT_FALSE(gm->blurTop->activeSelf());
        EXPECT_FALSE(gm->blurBot->activeSelf());
        EXPECT_TRUE(s.game->scene().screen->vipslotButton->gameObject()->activeSelf());
        s.game->Advance(0.5f);
        // Both sets are checked: an old car must not keep its mark, and a new one must not inherit
        // it.
        for (const std::vector<Car*>& cars : {old, s.game->scene().level->carsSpawn})
            for (Car* car : cars) EXPECT_FALSE(car->gameObject()->aboveDim());
    }
}

// ---- departure ----

TEST(CarDepart, FullCarLeavesOnTimePaysOnceAndEndsFacingPlusX) {
    for (bool vip : {false, true}) {
        SCOPED_TRACE(vip ? "airlifted" : "driven");
        Scenario s(Scenario::Fixture("cars/depart"));
        Formed(s);
        if (vip) s.Run("vip\n");
        Park(s, 0);
        Car* car = CarAt(s, 0);
        Slot* slot = car->slot;
        const Vec3 entry = slot->transform()->position();
        // The parked heading differs between a driven and a lifted car, so the start of the turn
        // is measured from it and not from a fixed angle.
        const float parked = car->transform()->heading();
        const int free = Slots(s)->emptySlot;

        // Two counters run here: currentPassenger rises when a passenger is assigned,
        // _currentChiar when one has sat down. The gap between them is the walk.
        ASSERT_GE(StepUntil(s, [car] { return car->currentPassenger == 4; }), 0);
        const double assigned = Now(s);
        // The last entry is the fourth passenger, the one just sent off, so its walking time sets
        // the departure.
        const float walk = Queue(s)->passengersOutQueue.back()->moveToCarTime;
        EXPECT_EQ(slot->carInSlot, nullptr) << "the fourth assignment gives the slot up at once";
        EXPECT_LT(car->_currentChiar, 4);
        EXPECT_FALSE(car->fakePasengers[3]->activeSelf());
        ASSERT_GE(StepUntil(s, [car] { return car->_currentChiar == 4; }), 0);
        EXPECT_TRUE(car->fakePasengers[3]->activeSelf());
        EXPECT_EQ(engine::Prefs::GetInt("coin"), 0);
        // The slot is given up in two stages. It no longer names a car after the fourth
        // assignment, but it counts as empty only when the car starts to leave, so no other car
        // can be given the place in between.
        EXPECT_FALSE(slot->isEmpty);

        const double seated = Now(s);
        ASSERT_GE(
            StepUntil(s, [&] { return std::fabs(car->transform()->heading() - parked) > 0.01f; }),
            0);
        // Together the two checks tie down the seating as well. With a walk of 0.8 s, the turn
        // comes 0.95 s after the assignment and the last passenger sits 0.35 s earlier, at 0.6 s.
        EXPECT_NEAR(Now(s) - assigned, walk + 0.15, 1.5 * kFrame);
        // The walk's tweens run a frame ahead of the routines: two frames of slack.
        EXPECT_NEAR(Now(s) - seated, 0.35, 2.5 * kFrame)
            << "turns 0.35 s after the last passenger sat down";
        EXPECT_EQ(engine::Prefs::GetInt("coin"), car->carCoin);
        EXPECT_EQ(CountOneShots(s, "coin"), 1);
        EXPECT_TRUE(slot->isEmpty);
        // The earlier count was taken with the car parked, so its departure has to add exactly
        // one.
        EXPECT_EQ(Slots(s)->emptySlot, free + 1);

        ASSERT_GE(StepUntil(
                      s, [car] { return !car->gameObject()->activeSelf(); }, 5),
                  0);
        EXPECT_NEAR(car->transform()->heading(), 90, 0.5f);
        EXPECT_LT(engine::Distance(car->transform()->position(), entry + Vec3(20, 0, 0)), 1e-2f)
            << "20 units along +x from the slot's entry";
        // Goes on after the car has gone, so that a second payment from a late step would show in
        // both the balance and the sound count.
        s.game->Advance(3);
        EXPECT_EQ(engine::Prefs::GetInt("coin"), car->carCoin) << "paid once";
        EXPECT_EQ(CountOneShots(s, "coin"), 1);
    }
}

// ---- the Shuffle booster ----

TEST(CarShuffle, DealsColoursWithinEachSizeAmongFreeCarsOnly) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Scenario s(Scenario::Fixture("cars/shuffle"), seed);
        Formed(s);
        // The car claims its slot before the shuffle, which must take it out of the deal although
        // it has the same size as cars 0 to 2.
        Tap(s, 4);  // a Seat4 that is now driving
        s.Run("shuffle\n");
        std::vector<Car*> free{CarAt(s, 0), CarAt(s, 1), CarAt(s, 2), CarAt(s, 3)};
        // Cars in the deal cannot be tapped while their colours flicker, so a tap cannot send one
        // off with a colour that is about to change.
        for (Car* c : free) EXPECT_FALSE(c->_canMove);
        const double start = Now(s);
        ASSERT_GE(StepUntil(
                      s,
                      [&] {
                          return std::all_of(free.begin(), free.end(),
                                             [](Car* c) { return c->_canMove; });
                      },
                      2),
                  0);
        EXPECT_NEAR(Now(s) - start, 0.6, 1.5 * kFrame) << "tappable again after the flicker";

        // A multiset ignores which car got which colour but still counts the two reds, so a colour
        // lost or doubled in the deal is caught.
        std::multiset<ColorType> seat4;
        for (int i = 0; i < 3; ++i) seat4.insert(CarAt(s, i)->carColorType);
        EXPECT_EQ(seat4,
                  (std::multiset<ColorType>{ColorType::Red, ColorType::Red, ColorType::Green}));
        // With no other car of its size to trade with, it can only get its own colour back.
        EXPECT_EQ(CarAt(s, 3)->carColorType, ColorType::Yellow) << "alone in its size";
        EXPECT_EQ(CarAt(s, 4)->carColorType, ColorType::DarkBlue)
            << "a driving car keeps its colour";
        EXPECT_EQ(CarAt(s, 5)->carColorType, ColorType::Purple);
        EXPECT_TRUE(CarAt(s, 5)->questionMark->activeSelf()) << "a mystery car stays hidden";
        for (Car* c : free) EXPECT_TRUE(c->navigation->activeSelf());
    }
}

}  // namespace
