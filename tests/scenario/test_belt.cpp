// Conveyor belts on the real game: the loop, stopping and resuming, cars that
// leave, the Shuffle booster, and stalls that overlap.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "PlaySteps.h"
#include "cars/CarBox.h"
#include "cars/ConveyorBeltController.h"
#include "engine/core/ObjectPool.h"
#include "game/GameManager.h"

using namespace play;

namespace {

float X(const Car* c) {
    return c->transform()->position().x;
}

// Both conditions are needed: a tapped car that got a slot stays in belt->cars, and a car the pool
// has handed on no longer names this belt as its controller.
bool Riding(const Car* c, const ConveyorBeltController* belt) {
    return !c->hasSlot && c->conveyorBeltController == belt;
}

/// A belt of Seat4 cars built beside the fixture's board, far from it, with
/// the given layout; its marks are moved out of the way so no car is hidden.
ConveyorBeltController* MakeBelt(float carSpace, float carSpeed, float spawnX, float targetX,
                                 int cars) {
    // The belt comes from the pool under its prefab name. Spacing, speed, targetX and spawn point
    // are set before Init, since the cars already stand in their places when it returns.
    engine::SceneObject* o =
        engine::Pool::Spawn("ConveyorBelt", engine::Vec3(0, 0, -30), engine::Identity());
    auto* belt = o->GetComponent<ConveyorBeltController>();
    belt->carSpace = carSpace;
    belt->carSpeed = carSpeed;
    belt->targetX = targetX;
    belt->spawnPoint->SetPosition(engine::Vec3(spawnX, 0, -30));
    belt->left->SetPosition(engine::Vec3(-100, 0, -30));
    belt->rigt->SetPosition(engine::Vec3(-100, 0, -30));
    std::vector<CarInGarage> data;
    // The second field is the size key, and 0 gives a Seat4.
    for (int i = 0; i < cars; ++i) data.push_back(CarInGarage{i + 1, 0});
    belt->Init(data);
    return belt;
}

/// Each moment a car was moved back, with where it landed.
struct Jump {
    const Car* car;
    double t;
    float landed;
};

/// Steps `seconds` of frames, noting every backward move of the given cars.
std::vector<Jump> Watch(Scenario& s, const std::vector<Car*>& cars, double seconds,
                        const std::function<void()>& eachFrame = nullptr) {
    // Forward travel never counts: only a drop of more than 0.5 in X between two frames is a jump,
    // and a loop on these belts throws a car back much farther. The landing X is read at the end
    // of the frame, so it can include some travel after the move. The eachFrame callback runs once
    // all the cars have been updated.
    std::vector<Jump> jumps;
    std::map<const Car*, float> last;
    for (Car* c : cars) last[c] = X(c);
    const double end = Now(s) + seconds;
    while (Now(s) < end) {
        Step(s);
        for (Car* c : cars) {
            if (X(c) < last[c] - 0.5f) jumps.push_back({c, Now(s), X(c)});
            last[c] = X(c);
        }
        if (eachFrame) eachFrame();
    }
    return jumps;
}

/// The cars still riding stand a whole number of spacings apart and never
/// closer than one spacing.
void ExpectOnePhase(const std::vector<Car*>& riding, float space, float tolerance) {
    for (size_t i = 0; i < riding.size(); ++i)
        for (size_t j = i + 1; j < riding.size(); ++j) {
            // The gap is measured in spacings: cars at X 6 and 2 with a spacing of 2 are 2 apart.
            // The tolerance is scaled the same way, so 0.15 becomes 0.075.
            float gap = std::fabs(X(riding[i]) - X(riding[j])) / space;
            EXPECT_NEAR(gap, std::round(gap), tolerance / space) << "cars " << i << ", " << j;
            // Two cars on the same spot have gap 0, which is a whole number and passes the check
            // above, so overlap needs this lower bound.
            EXPECT_GE(gap, 1 - tolerance / space) << "cars " << i << ", " << j;
        }
}

// Keeps the order of belt->cars, so neighbours in the result are neighbours on the belt except
// where a departed car was left out.
std::vector<Car*> RidingCars(const ConveyorBeltController* belt) {
    std::vector<Car*> v;
    for (Car* c : belt->cars)
        if (Riding(c, belt)) v.push_back(c);
    return v;
}

}  // namespace

TEST(Belt, FourCarsLoopEveryHalfSecondAndKeepTheirSpacing) {
    Scenario s(Scenario::Fixture("belt/depart"));
    ASSERT_TRUE(s.game);
    ConveyorBeltController* belt = MakeBelt(2, 4, 6, 8, 4);
    ASSERT_EQ(belt->cars.size(), 4u);
    // The loop is cars times spacing, 4 * 2 = 8, so a car that reaches targetX 8 goes back to X 0,
    // one spacing behind the last car.
    EXPECT_FLOAT_EQ(belt->loopDistance, 8);
    // An index equal to the car count means that no car has been moved back yet.
    EXPECT_EQ(belt->firstCarIndex, 4);
    const std::vector<Car*> cars = belt->cars;
    const float starts[] = {6, 4, 2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(X(cars[size_t(i)]), starts[i]) << i;
        EXPECT_EQ(cars[size_t(i)]->conveyorBeltController, belt);
        EXPECT_NEAR(cars[size_t(i)]->transform()->heading(), 0, 1e-3) << "belt cars face +z";
    }

    // No time has been stepped since Init, so the due times below count from the belt's start.
    const double t0 = Now(s);
    // A cycle is 8 units at speed 4, or 2 s. The extra 0.25 s takes in the twelfth jump, due at
    // 6.0 s, and ends well before the thirteenth at 6.5 s.
    auto jumps = Watch(s, cars, 3 * 2.0 + 0.25, [&] {
        for (Car* c : cars) {
            EXPECT_GE(X(c), -0.01f);
            EXPECT_LE(X(c), 8.001f);
        }
        ExpectOnePhase(cars, 2, 0.15f);
    });
    // Three cycles: car k is moved back at 0.5 + 0.5 k into each, to X 0.
    ASSERT_EQ(jumps.size(), 12u);
    for (size_t n = 0; n < jumps.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "jump " << n);
        EXPECT_EQ(jumps[n].car, cars[n % 4]);
        // For n = 5 this is car 1 in the second cycle: 0.5 + 0.5 + 2.0 = 3.0 s.
        const double due = 0.5 + 0.5 * double(n % 4) + 2.0 * double(n / 4);
        EXPECT_NEAR(jumps[n].t - t0, due, 4 * kFrame);
        EXPECT_NEAR(jumps[n].landed, 0, 0.1);  // plus at most a frame of travel
    }
}

TEST(Belt, ResumeMakesTheCarNextInTurnTheHeadAndWaitsForIt) {
    struct Case {
        const char* name;
        // Each stop falls 0.2 s into a beat. At 1.2 s, for example, car 2 has gone from X 2 to 2 +
        // 4 * 1.2 = 6.8; cars 0 and 1 have already been moved back.
        double stopAt;  // seconds after Init; the head is then at X 6.8
        // The index of the car moved back last, or the car count while there is none.
        int firstCarIndex;
        // Initial indices in the order Resume should leave in belt->cars, starting with the car
        // next due at targetX.
        std::vector<int> order;
    };
    const Case cases[] = {
        {"before the first car reaches targetX", 0.2, 4, {0, 1, 2, 3}},
        {"waiting after car 1 was moved back", 1.2, 1, {2, 3, 0, 1}},
        {"waiting after the last car was moved back", 2.2, 3, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s(Scenario::Fixture("belt/depart"));
        ASSERT_TRUE(s.game);
        ConveyorBeltController* belt = MakeBelt(2, 4, 6, 8, 4);
        // A copy, because Resume reorders belt->cars while the case table refers to cars by their
        // initial index.
        const std::vector<Car*> cars = belt->cars;
        s.game->Advance(float(c.stopAt));
        EXPECT_EQ(belt->firstCarIndex, c.firstCarIndex);
        belt->Stop();
        EXPECT_TRUE(belt->_isStop);
        std::vector<float> frozen;
        for (Car* car : cars) frozen.push_back(X(car));
        s.game->Advance(0.5f);
        for (size_t i = 0; i < cars.size(); ++i) EXPECT_FLOAT_EQ(X(cars[i]), frozen[i]) << i;

        belt->Resume();
        EXPECT_FALSE(belt->_isStop);
        std::vector<Car*> expected;
        for (int i : c.order) expected.push_back(cars[size_t(i)]);
        EXPECT_EQ(belt->cars, expected);
        Car* head = expected[0];
        // The tolerance is two frames of travel at speed 4.
        EXPECT_NEAR(X(head), 6.8f, 2 * kFrame * 4);

        const double t0 = Now(s);
        // The head has 8 - 6.8 = 1.2 left to run, which takes 0.3 s. The second jump follows at
        // 0.8 s and a third would come at 1.3 s, so 0.9 s holds exactly two.
        auto jumps = Watch(s, cars, 0.9);
        ASSERT_EQ(jumps.size(), 2u);
        EXPECT_EQ(jumps[0].car, head);
        EXPECT_NEAR(jumps[0].t - t0, 0.3, 2 * kFrame) << "the head's remaining run";
        EXPECT_EQ(jumps[1].car, expected[1]);
        EXPECT_NEAR(jumps[1].t - jumps[0].t, 0.5, 2 * kFrame);
        ExpectOnePhase(cars, 2, 0.15f);
    }
}

TEST(Belt, DepartedCarLeavesAGapInTheBeatAndStaysHidden) {
    Scenario s(Scenario::Fixture("belt/depart"));
    ASSERT_TRUE(s.game);
    ConveyorBeltController* belt = Lvl(s)->conveyorBeltControllers.at(0);
    const int n = belt->_carAmount;
    ASSERT_EQ(n, 6);
    const float space = belt->carSpace, speed = belt->carSpeed;
    Formed(s);

    // The car next in turn: once it has gone, the belt's head has left.
    Car* next = nullptr;
    ASSERT_GE(StepUntil(s,
                        [&] {
                            // With no car moved back yet the turn is car 0's; otherwise it is the
                            // car after the last one moved, wrapping from 5 to 0 on this belt of
                            // six.
                            int k = belt->firstCarIndex == n ? 0 : (belt->firstCarIndex + 1) % n;
                            next = belt->cars[size_t(k)];
                            // The 0.4 margin picks the car while it is still short of its own move
                            // back, so the tap does not coincide with the loop.
                            return X(next) < belt->targetX - 0.4f &&
                                   next->gameObject()->activeSelf();
                        }),
              0);
    Tap(s, IndexOf(s, next));
    ASSERT_TRUE(next->hasSlot);
    EXPECT_TRUE(belt->_isStop);
    ASSERT_GE(StepUntil(
                  s, [&] { return !belt->_isStop; }, 10),
              0)
        << "resumes when the car reaches its slot";
    EXPECT_EQ(belt->cars[0], next) << "the departed car heads the belt";

    // Its turn still passes: the riders keep one phase, each is moved back
    // once a cycle, and the cars either side of the gap two beats apart.
    const std::vector<Car*> riding = RidingCars(belt);
    ASSERT_EQ(int(riding.size()), n - 1);
    // The cycle still counts all n cars, because the departed car keeps its place in the order.
    const float cycle = float(n) * space / speed;
    auto jumps = Watch(s, riding, 2 * cycle, [&] { ExpectOnePhase(riding, space, 0.15f); });
    std::map<const Car*, std::vector<double>> at;
    for (const Jump& j : jumps) at[j.car].push_back(j.t);
    for (Car* c : riding) EXPECT_EQ(at[c].size(), 2u);
    // The departed car sits at index 0, so its neighbours round the loop are the last entry and
    // entry 1.
    const Car* before = belt->cars[size_t(n - 1)];
    const Car* after = belt->cars[1];
    ASSERT_FALSE(at[before].empty());
    ASSERT_FALSE(at[after].empty());
    double beat = at[after][0] - at[before][0];
    // The car after the gap jumps first in the watched stretch and the one before it last, four
    // beats later with six cars. The difference of -4 beats plus a cycle of 6 gives the expected
    // 2.
    if (beat < 0) beat += cycle;
    EXPECT_NEAR(beat, 2 * space / speed, 3 * kFrame);

    // Full, it drives off and goes back to the pool; the visibility pass
    // never brings it back.
    ASSERT_GE(StepUntil(
                  s, [&] { return !next->gameObject()->activeSelf(); }, 20),
              0);
    // The car vanishes on the side of the left mark where belt cars are shown, so a pass that went
    // by X alone would switch it on again.
    EXPECT_GT(X(next), belt->left->position().x);
    // A whole cycle, so that the departed car's turn comes round at least once while it is in the
    // pool.
    s.game->Advance(cycle);
    EXPECT_FALSE(next->gameObject()->activeSelf());
}

TEST(Belt, CarBackFromThePoolForAGarageIsLeftAlone) {
    Scenario s(Scenario::Fixture("belt/reuse"));
    ASSERT_TRUE(s.game);
    ConveyorBeltController* belt = Lvl(s)->conveyorBeltControllers.at(0);
    Formed(s);
    Car* green = nullptr;
    ASSERT_GE(StepUntil(s,
                        [&] {
                            // There is no break, so the last matching car of the frame is taken.
                            for (Car* c : belt->cars)
                                if (c->gameObject()->activeSelf() && X(c) > 1 &&
                                    X(c) < belt->targetX - 0.4f)
                                    green = c;
                            return green != nullptr;
                        }),
              0);
    Tap(s, IndexOf(s, green));
    ASSERT_TRUE(green->hasSlot);
    ASSERT_GE(StepUntil(
                  s, [&] { return !green->gameObject()->activeSelf(); }, 20),
              0)
        << "full, gone";

    // The garage's Seat4 stands in its exit; as it leaves the Seat6 comes
    // out, and the pool hands back the car that left the belt.
    CarBox* box = Lvl(s)->carBoxes.at(0);
    const size_t before = Lvl(s)->carsSpawn.size();
    // The newest entry is the garage's first release, which the carBox check below confirms.
    Car* messenger = Lvl(s)->carsSpawn[before - 1];
    ASSERT_EQ(messenger->carBox, box);
    Tap(s, IndexOf(s, messenger));
    ASSERT_GE(StepUntil(
                  s, [&] { return Lvl(s)->carsSpawn.size() == before + 1; }, 1),
              0);
    Car* pink = Lvl(s)->carsSpawn.back();
    // A precondition for the rest: with any other car from the pool, the checks on pink would say
    // nothing about reuse.
    ASSERT_EQ(pink, green) << "the fixture relies on the pool reusing the departed Seat6";
    EXPECT_EQ(pink->conveyorBeltController, nullptr);
    EXPECT_EQ(pink->GetColorType(), ColorType::Pink);

    // Lets the released car finish coming out before its rest position is noted.
    s.game->Advance(0.6f);
    const engine::Vec3 rest = pink->transform()->position();
    std::vector<Car*> riding = RidingCars(belt);
    std::vector<float> xs;
    for (Car* c : riding) xs.push_back(X(c));
    // One full cycle gives every place in the belt's order its turn, including the one the reused
    // car once held.
    s.game->Advance(float(belt->_carAmount) * belt->carSpace / belt->carSpeed);
    EXPECT_EQ(pink->transform()->position(), rest);
    EXPECT_TRUE(pink->gameObject()->activeSelf());
    EXPECT_TRUE(pink->CanMove());
    int moved = 0;
    for (size_t i = 0; i < riding.size(); ++i) moved += X(riding[i]) != xs[i];
    EXPECT_EQ(moved, int(riding.size())) << "the belt runs on with its own cars";
}

TEST(Belt, ShuffleNeverTouchesABeltCar) {
    Scenario s(Scenario::Fixture("belt/depart"));
    ASSERT_TRUE(s.game);
    ConveyorBeltController* belt = Lvl(s)->conveyorBeltControllers.at(0);
    Formed(s);
    s.Run("shuffle\n");
    for (Car* c : belt->cars) {
        // A car that is flashing cannot move, so CanMove right after the command shows which cars
        // the booster picked.
        EXPECT_TRUE(c->CanMove()) << "no colour flash";
        EXPECT_EQ(c->GetColorType(), ColorType::Red);
    }
    EXPECT_FALSE(CarAt(s, 0)->CanMove()) << "the board cars do flash";
    EXPECT_FALSE(CarAt(s, 1)->CanMove());
    // By now the flash is over and the new colours are dealt.
    s.game->Advance(0.7f);
    for (Car* c : belt->cars) EXPECT_EQ(c->GetColorType(), ColorType::Red);
    std::vector<int> board = {int(CarAt(s, 0)->GetColorType()), int(CarAt(s, 1)->GetColorType())};
    // The deal may or may not swap the two board cars, so the colours are compared sorted. A belt
    // car drawn into the deal would bring Red onto the board.
    std::sort(board.begin(), board.end());
    EXPECT_EQ(board, (std::vector<int>{8, 9}));
}

TEST(Belt, TwoOverlappingStallsStopTheBeltUntilTheLastEnds) {
    Scenario s(Scenario::Fixture("belt/stall"));
    ASSERT_TRUE(s.game);
    ConveyorBeltController* belt = Lvl(s)->conveyorBeltControllers.at(0);
    Formed(s);
    std::vector<Car*> shown;
    ASSERT_GE(StepUntil(s,
                        [&] {
                            // The list is rebuilt each frame; otherwise one car seen in two frames
                            // would count as two.
                            shown.clear();
                            for (Car* c : belt->cars)
                                if (c->gameObject()->activeSelf() && X(c) < belt->targetX - 0.4f)
                                    shown.push_back(c);
                            return shown.size() >= 2;
                        }),
              0);
    Car* a = shown[0];
    Car* b = shown[1];
    Tap(s, IndexOf(s, a));
    ASSERT_FALSE(a->CanMove());
    ASSERT_FALSE(a->hasSlot) << "the row of board cars blocks every belt car";
    // The offset makes a's stall end before b's, leaving a stretch where only b holds the belt.
    s.game->Advance(0.05f);
    Tap(s, IndexOf(s, b));
    ASSERT_FALSE(b->CanMove());
    // Stops are counted, one per stalling car, so the end of a's stall must not restart the belt.
    EXPECT_EQ(belt->openStops(), 2);

    ASSERT_GE(StepUntil(
                  s, [&] { return a->CanMove(); }, 1),
              0);
    EXPECT_FALSE(b->CanMove());
    EXPECT_TRUE(belt->_isStop) << "b is still stalling";
    // a may move again but still rides a stopped belt, so a frame must leave its X unchanged.
    const float xa = X(a);
    s.game->Advance(kFrame);
    EXPECT_FLOAT_EQ(X(a), xa);

    ASSERT_GE(StepUntil(
                  s, [&] { return b->CanMove(); }, 1),
              0);
    EXPECT_FALSE(belt->_isStop);
    EXPECT_EQ(belt->openStops(), 0);

    // One loop cycle runs: each car is moved back once a cycle, never twice.
    const float cycle = float(belt->_carAmount) * belt->carSpace / belt->carSpeed;
    auto jumps =
        Watch(s, belt->cars, 2 * cycle, [&] { ExpectOnePhase(belt->cars, belt->carSpace, 0.15f); });
    std::map<const Car*, int> count;
    // A car that never jumped reads as 0 from the map below and fails the check.
    for (const Jump& j : jumps) count[j.car] += 1;
    for (Car* c : belt->cars) EXPECT_EQ(count[c], 2);
}

TEST(Belt, RebuildingALevelGivesHiddenBeltCarsBackToThePool) {
    Scenario s(Scenario::Fixture("belt/depart"));
    ASSERT_TRUE(s.game);
    engine::ObjectPool& pool = s.game->engine().pool();
    GameManager* gm = s.game->scene().game;
    size_t built = 0;
    for (int round = 0; round < 4; ++round) {
        s.Run("advance 3\n");  // some belt cars are behind the hood, hidden
        // Without a hidden belt car at the moment of the replay the round would prove nothing, so
        // this is checked each time.
        bool someHidden = false;
        for (Car* c : s.game->scene().level->carsSpawn)
            someHidden |= c->conveyorBeltController && !c->gameObject()->activeSelf();
        EXPECT_TRUE(someHidden) << "round " << round;
        gm->Replay();
        // The count is taken after the first replay, so round 0 compares it with itself. Rounds 1
        // to 3 do the real check: a hidden car not given back would force the pool to build
        // another and raise the count.
        if (round == 0) built = pool.BuiltCount("Seat4");
        EXPECT_EQ(pool.BuiltCount("Seat4"), built)
            << "round " << round << ": a replay reuses every car";
    }
}
