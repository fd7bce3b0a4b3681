// Garages on the real game: the count label and next-colour indicator, where
// released cars stand, the exit rays and the messenger car, and released cars
// behaving as ordinary board cars.
#include <algorithm>
#include <string>
#include <vector>

#include "PlaySteps.h"
#include "cars/CarBox.h"
#include "cars/RoadManager.h"
#include "game/CarMaterialData.h"
#include "game/GameManager.h"

using namespace play;

namespace {

/// The cars garage `box` has released so far, oldest first (a board car in
/// its exit carries its carBox too, but joined the list with the board).
std::vector<Car*> ReleasedBy(Scenario& s, const CarBox* box) {
    const auto& cars = Lvl(s)->carsSpawn;
    std::vector<Car*> out;
    for (size_t i = GameManager::Instance->levelDataJSON.LevelData.CarInfo.size(); i < cars.size();
         ++i)
        if (cars[i]->carBox == box) out.push_back(cars[i]);
    return out;
}

std::string Indicator(const CarBox* box) {
    return box->notiRender->materials.at(1).name;
}
std::string ColourName(ColorType c) {
    return CarMaterialData::Instance->GetMaterial(c).name;
}

/// Distance of `p` from `origin` along `dir`, and how far it lies off that line.
float Along(engine::Vec3 p, engine::Vec3 origin, engine::Vec3 dir) {
    return glm::dot(p - origin, dir);
}
float Off(engine::Vec3 p, engine::Vec3 origin, engine::Vec3 dir) {
    engine::Vec3 d = p - origin;
    d -= glm::dot(d, dir) * dir;
    return glm::length(engine::Vec3(d.x, 0, d.z));
}

}  // namespace

TEST(Garage, LabelCountsDownAndShrinksAwayStillShowingOne) {
    Scenario s(Scenario::Fixture("garage/release"));
    ASSERT_TRUE(s.game);
    CarBox* box = Lvl(s)->carBoxes.at(0);
    EXPECT_EQ(box->carCountText->text, "3");
    EXPECT_EQ(Indicator(box), ColourName(ColorType::Red));

    // 0.25 s after Init the exit is clear: the first car comes out.
    double first = StepUntil(s, [&] { return ReleasedBy(s, box).size() == 1; });
    EXPECT_NEAR(first, 0.25, 2 * kFrame);
    EXPECT_EQ(box->carCountText->text, "2");
    EXPECT_EQ(Indicator(box), ColourName(ColorType::Green));
    Formed(s);

    // Each release stands in the exit; it lets the next out as it leaves.
    Car* red = ReleasedBy(s, box)[0];
    ASSERT_EQ(IndexOf(s, red), 2);  // after board cars 0 and 1
    Tap(s, 2);
    EXPECT_TRUE(red->hasSlot) << "a released car drives off like any other";
    ASSERT_GE(StepUntil(
                  s, [&] { return ReleasedBy(s, box).size() == 2; }, 1),
              0);
    EXPECT_EQ(box->carCountText->text, "1");
    EXPECT_EQ(Indicator(box), ColourName(ColorType::DarkBlue));

    Car* second = ReleasedBy(s, box)[1];
    ASSERT_GE(StepUntil(
                  s, [&] { return second->CanMove(); }, 1),
              0);
    Tap(s, IndexOf(s, second));
    ASSERT_GE(StepUntil(
                  s, [&] { return ReleasedBy(s, box).size() == 3; }, 1),
              0);
    EXPECT_EQ(box->carCountText->text, "1") << "the label is not updated after the last release";
    EXPECT_EQ(ReleasedBy(s, box)[2]->GetColorType(), ColorType::DarkBlue);

    // 0.15 s delay, then 0.15 s of linear shrink, then back to the pool.
    s.game->Advance(0.15f + 0.075f);
    EXPECT_NEAR(box->transform()->localScale().x, 0.5f, 0.1f);
    EXPECT_TRUE(box->gameObject()->activeSelf());
    s.game->Advance(0.1f);
    auto st = s.State();
    EXPECT_FALSE(st["garages"][0]["active"].get<bool>());
    EXPECT_EQ(st["garages"][0]["remaining"], 1);
    ASSERT_GE(StepUntil(
                  s, [&] { return red->slot && red->slot->carInSlot == red; }, 5),
              0)
        << "and parks";
}

TEST(Garage, ReleasedCarStandsOneAndAHalfBeyondTheMouthOfItsSize) {
    struct Case {
        int sizeKey;
        float mouth;  // model starts here, ahead of spawnPos
        float heading;
    };
    const Case cases[] = {
        {0, 1.4f, 0},  {1, 1.5f, 0},
        {2, 1.6f, 0},  {9, 0.0f, 0},  // a key outside 0 ... 2 has no mouth
        {1, 1.5f, 90},                // along the garage's own forward axis
    };
    Scenario s(Scenario::Fixture("garage/release"));
    ASSERT_TRUE(s.game);
    GameManager::Instance->_carSizeDictionary[9] = "Seat4";
    CarBox* box = Lvl(s)->carBoxes.at(0);
    std::vector<Car*> spawned;
    for (const Case& c : cases) {
        box->transform()->SetRotation(engine::Euler(0, c.heading, 0));
        // A second entry keeps the garage from shrinking away.
        box->carInBox = {CarInGarage{1, c.sizeKey}, CarInGarage{2, 0}};
        box->SpawnNextCar();
        Car* car = Lvl(s)->carsSpawn.back();
        spawned.push_back(car);
        const engine::Vec3 from = box->spawnPos->position(), fwd = box->spawnPos->forward();
        SCOPED_TRACE(testing::Message() << "size key " << c.sizeKey << ", heading " << c.heading);
        EXPECT_NEAR(Along(car->transform()->position(), from, fwd), c.mouth + 1.5f, 1e-3);
        EXPECT_NEAR(Off(car->transform()->position(), from, fwd), 0, 1e-3);
        EXPECT_NEAR(glm::distance(car->_oldPosition, car->transform()->position()), 0, 1e-3);
        EXPECT_NEAR(Along(car->model->position(), from, fwd), c.mouth, 1e-3);
        EXPECT_NEAR(Off(car->model->position(), from, fwd), 0, 1e-3);
        EXPECT_EQ(car->model->localScale(), engine::Vec3(0));
        EXPECT_NEAR(car->transform()->heading(), c.heading, 0.01);
        EXPECT_EQ(car->carBox, box);
        EXPECT_EQ(box->carRemain, 1);
    }
    // The body grows in 0.2 s and slides home in 0.5 s.
    s.game->Advance(0.1f);
    EXPECT_NEAR(spawned[0]->model->localScale().x, 0.5f, 0.1f);
    s.game->Advance(0.45f);
    for (Car* car : spawned) {
        EXPECT_NEAR(glm::length(car->model->localPosition()), 0, 1e-4);
        EXPECT_NEAR(car->model->localScale().x, 1, 1e-4);
    }
}

TEST(Garage, EitherExitRayWithinReachHoldsTheNextCarBack) {
    struct Case {
        const char* name;
        bool fromRight;  // measured from checkRight, else checkLeft
        float side;      // car centre across the ray, towards the outside
        float ahead;     // the car's near face ahead of the ray origin
        bool blocks;
    };
    const Case cases[] = {
        {"right ray only, near face 4.4 ahead", true, 0.4f, 4.4f, true},
        {"right ray only, near face 4.6 ahead", true, 0.4f, 4.6f, false},
        {"left ray only, near face 2 ahead", false, 0.4f, 2.0f, true},
        {"beside the exit, missing both rays", true, 0.6f, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s(Scenario::Fixture("garage/exit"));
        ASSERT_TRUE(s.game);
        CarBox* box = Lvl(s)->carBoxes.at(0);
        Car* a = CarAt(s, 0);
        engine::Transform* ray = c.fromRight ? box->checkRight : box->checkLeft;
        const float halfLength = 1.9f / 2;  // Seat4
        engine::Vec3 p = ray->position();
        p.x += c.fromRight ? c.side : -c.side;
        p.y = 0;
        p.z += c.ahead + halfLength;
        a->transform()->SetPosition(p);
        s.game->Advance(0.3f);
        EXPECT_EQ(ReleasedBy(s, box).size(), c.blocks ? 0u : 1u);
        EXPECT_EQ(a->carBox == box, c.blocks);
        EXPECT_EQ(box->carRemain, c.blocks ? 2 : 1);
    }
}

TEST(Garage, NextCarComesOutTwoTenthsAfterTheBlockerLeaves) {
    Scenario s(Scenario::Fixture("garage/exit"));
    ASSERT_TRUE(s.game);
    CarBox* box = Lvl(s)->carBoxes.at(0);
    Formed(s);
    ASSERT_EQ(CarAt(s, 0)->carBox, box) << "the fixture's car 0 stands in the exit";
    ASSERT_TRUE(ReleasedBy(s, box).empty());
    Tap(s, 1);  // the car ahead of the blocker goes first
    s.game->Advance(0.5f);
    Tap(s, 0);
    double t = StepUntil(
        s, [&] { return !ReleasedBy(s, box).empty(); }, 1);
    EXPECT_NEAR(t, 0.2, 2 * kFrame);
    EXPECT_EQ(ReleasedBy(s, box)[0]->GetColorType(), ColorType::DarkBlue);
}

TEST(Garage, BlockerThatStallsKeepsTheGarageWaitingUntilItLeaves) {
    Scenario s(Scenario::Fixture("garage/exit"));
    ASSERT_TRUE(s.game);
    CarBox* box = Lvl(s)->carBoxes.at(0);
    Car* blocker = CarAt(s, 0);
    Formed(s);
    Tap(s, 0);  // car 1 stands in its way
    EXPECT_FALSE(blocker->CanMove());
    ASSERT_GE(StepUntil(
                  s, [&] { return blocker->CanMove(); }, 1),
              0);
    s.game->Advance(1);
    EXPECT_TRUE(ReleasedBy(s, box).empty());
    EXPECT_FALSE(blocker->hasSlot);
    EXPECT_EQ(blocker->carBox, box);

    Tap(s, 1);
    s.game->Advance(1);
    EXPECT_TRUE(ReleasedBy(s, box).empty()) << "only the messenger makes the garage look again";
    Tap(s, 0);
    EXPECT_TRUE(blocker->hasSlot);
    double t = StepUntil(
        s, [&] { return !ReleasedBy(s, box).empty(); }, 1);
    EXPECT_NEAR(t, 0.2, 2 * kFrame);
}

TEST(Garage, ReleasedCarStallsAgainstABoardCarAndKeepsTheExitShut) {
    Scenario s(Scenario::Fixture("garage/release"));
    ASSERT_TRUE(s.game);
    CarBox* box = Lvl(s)->carBoxes.at(1);  // board car 0 stands in its released car's way
    Formed(s);
    ASSERT_EQ(ReleasedBy(s, box).size(), 1u);
    Car* pink = ReleasedBy(s, box)[0];
    Tap(s, IndexOf(s, pink));
    EXPECT_FALSE(pink->CanMove());
    EXPECT_FALSE(pink->hasSlot);
    ASSERT_GE(StepUntil(
                  s, [&] { return pink->CanMove(); }, 1),
              0);
    EXPECT_NEAR(glm::length(pink->model->localPosition()), 0, 1e-3)
        << "the body springs back to its rest place";
    s.game->Advance(1);
    EXPECT_EQ(ReleasedBy(s, box).size(), 1u);
    EXPECT_EQ(box->carRemain, 1);
}

TEST(Garage, CarTappedWhileGrowingDrivesOffFullSize) {
    Scenario s(Scenario::Fixture("garage/release"));
    ASSERT_TRUE(s.game);
    CarBox* box = Lvl(s)->carBoxes.at(0);
    Formed(s);
    Tap(s, 2);
    ASSERT_GE(StepUntil(
                  s, [&] { return ReleasedBy(s, box).size() == 2; }, 1),
              0);
    Car* green = ReleasedBy(s, box)[1];
    s.game->Advance(0.05f);
    EXPECT_LT(green->model->localScale().x, 0.5f);
    Tap(s, IndexOf(s, green));
    ASSERT_TRUE(green->hasSlot);
    EXPECT_NEAR(glm::length(green->model->localPosition()), 0, 1e-4) << "the slide stops at once";
    EXPECT_NEAR(green->model->localScale().x, 1, 1e-4) << "and the body is whole";
    s.game->Advance(0.3f);
    EXPECT_NEAR(green->model->localScale().x, 1, 1e-4);
}

TEST(Garage, CarCutShortWhileGrowingComesOutFullSizeNextTime) {
    // Garage cars only: no board car takes the half-grown car from the pool first.
    Scenario s(Scenario::Fixture("garage/road_reused"));
    ASSERT_TRUE(s.game);
    ASSERT_GE(StepUntil(
                  s, [&] { return !Lvl(s)->carsSpawn.empty(); }, 1),
              0);
    Car* car = Lvl(s)->carsSpawn[0];
    s.game->Advance(0.05f);
    ASSERT_LT(car->model->localScale().x, 0.9f) << "still growing";
    s.game->scene().game->Replay();
    ASSERT_GE(StepUntil(
                  s, [&] { return !Lvl(s)->carsSpawn.empty(); }, 1),
              0);
    ASSERT_EQ(Lvl(s)->carsSpawn[0], car) << "the same car comes out again";
    s.game->Advance(0.6f);
    EXPECT_NEAR(car->model->localScale().x, 1, 1e-4);
}

TEST(Garage, ShuffleDealsTheColoursOfReleasedCarsToo) {
    Scenario s(Scenario::Fixture("garage/release"));
    ASSERT_TRUE(s.game);
    Formed(s);
    auto colours = [&] {
        std::vector<int> v;
        for (Car* c : Lvl(s)->carsSpawn) v.push_back(int(c->GetColorType()));
        std::sort(v.begin(), v.end());
        return v;
    };
    ASSERT_EQ(Lvl(s)->carsSpawn.size(), 4u);  // two board cars, one release per garage
    const std::vector<int> before = colours();
    s.Run("shuffle\n");
    for (Car* c : Lvl(s)->carsSpawn) EXPECT_FALSE(c->CanMove()) << "every free Seat4 flashes";
    s.game->Advance(0.7f);
    for (Car* c : Lvl(s)->carsSpawn) EXPECT_TRUE(c->CanMove());
    EXPECT_EQ(colours(), before);
}

TEST(Garage, VipPlaneLiftsAReleasedCarAndTheGarageLetsTheNextOut) {
    Scenario s(Scenario::Fixture("garage/release"));
    ASSERT_TRUE(s.game);
    CarBox* box = Lvl(s)->carBoxes.at(1);
    Formed(s);
    Car* pink = ReleasedBy(s, box).at(0);
    s.Run("vip\n");
    Tap(s, IndexOf(s, pink));
    EXPECT_TRUE(pink->hasSlot) << "a blocked car is airlifted, not stalled";
    ASSERT_GE(StepUntil(
                  s, [&] { return ReleasedBy(s, box).size() == 2; }, 1),
              0);
    ASSERT_GE(StepUntil(
                  s, [&] { return pink->slot && pink->slot->carInSlot == pink; }, 5),
              0);
    auto st = s.State();
    EXPECT_EQ(st["slots"][0]["kind"], "vip");
    EXPECT_EQ(st["slots"][0]["car"], IndexOf(s, pink));
}

TEST(Garage, CarInTwoExitsLetsBothGaragesLookAgainWhenItLeaves) {
    Scenario s(Scenario::Fixture("garage/two"));
    ASSERT_TRUE(s.game);
    CarBox* first = Lvl(s)->carBoxes.at(0);
    CarBox* last = Lvl(s)->carBoxes.at(1);
    Formed(s);
    EXPECT_EQ(CarAt(s, 0)->carBox, last) << "the garage that looked last";
    EXPECT_TRUE(ReleasedBy(s, first).empty());
    EXPECT_TRUE(ReleasedBy(s, last).empty());
    // Only one garage can be this car's messenger target, yet the other
    // would otherwise wait for the rest of the level.
    Tap(s, 0);
    s.game->Advance(0.2f + 2 * kFrame);
    EXPECT_EQ(ReleasedBy(s, last).size(), 1u);
    EXPECT_EQ(ReleasedBy(s, first).size(), 1u);
}

TEST(Garage, ReplayWhileAReleasedCarIsOnTheRoadLeavesNoCarInASlot) {
    // Garage cars only, so no board car's reset stops the road legs. With one
    // car the new garage takes the same object back out of the pool; with two
    // it takes the other and the first stays in the pool.
    for (const char* fixture : {"garage/road_reused", "garage/road_ghost"}) {
        SCOPED_TRACE(fixture);
        Scenario s(Scenario::Fixture(fixture));
        ASSERT_TRUE(s.game);
        Formed(s);
        Car* car = CarAt(s, 0);
        ASSERT_NE(car, nullptr);
        Tap(s, 0);
        ASSERT_TRUE(car->hasSlot);
        const engine::Vec3 end = s.game->scene().roads->roadLeft->position();
        ASSERT_GE(
            StepUntil(
                s, [&] { return glm::distance(car->transform()->position(), end) < 1.0f; }, 3),
            0)
            << "the car never took the left road";

        s.game->scene().game->Replay();
        s.game->Advance(1);
        for (size_t i = 0; i < Slots(s)->slots.size(); ++i)
            EXPECT_EQ(Slots(s)->slots[i]->carInSlot, nullptr) << "slot " << i;
        EXPECT_EQ(Slots(s)->emptySlot, 4);
        ASSERT_FALSE(Lvl(s)->carsSpawn.empty());
        Car* again = Lvl(s)->carsSpawn[0];
        EXPECT_FALSE(again->hasSlot);
        EXPECT_NEAR(glm::distance(again->transform()->position(), again->_oldPosition), 0, 1e-3)
            << "the released car stands where its garage put it";
    }
}

// A garage car can come out in the body of a car that left full: the state
// then lists the departed car's entry as gone, with the load it left with,
// and only the new entry answers to taps and slots.
TEST(Garage, ADepartedCarWhoseBodyAGarageTakesOverKeepsAnEntryThatIsGone) {
    Scenario s(Scenario::Fixture("garage/release"));
    ASSERT_TRUE(s.game);
    CarBox* box = Lvl(s)->carBoxes.at(0);
    Formed(s);
    Car* red = CarAt(s, 2);
    Tap(s, 2);
    ASSERT_GE(StepUntil(s, [&] { return !red->gameObject()->activeSelf(); }), 0)
        << "the red car never left";
    ASSERT_GE(StepUntil(s, [&] { return ReleasedBy(s, box).size() == 2; }, 1), 0);
    Tap(s, 4);  // green (3 is the other garage's): dark blue comes out after it
    ASSERT_GE(StepUntil(s, [&] { return ReleasedBy(s, box).size() == 3; }, 1), 0);
    ASSERT_EQ(CarAt(s, 5), red) << "the pool gave the dark blue car another body";

    auto st = s.State();
    const auto& gone = st["cars"][2];
    EXPECT_TRUE(gone["gone"].get<bool>());
    EXPECT_FALSE(gone["active"].get<bool>());
    EXPECT_EQ(gone["color"], int(ColorType::Red));
    EXPECT_EQ(gone["passengers"], gone["seats"]) << "it left full";
    EXPECT_TRUE(gone["screen"].is_null());
    const auto& now = st["cars"][5];
    EXPECT_FALSE(now["gone"].get<bool>());
    EXPECT_EQ(now["color"], int(ColorType::DarkBlue));
    EXPECT_NE(gone["pos"], now["pos"]);
    std::istringstream in("tap car 2\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunScript(*s.game, in, out, err), 2);
    EXPECT_NE(err.str().find("car 2 has left the board"), std::string::npos) << err.str();
    EXPECT_FALSE(red->hasSlot) << "the tap did not send the dark blue car";
    Park(s, 5);
    st = s.State();
    bool named = false;
    for (const auto& slot : st["slots"]) named = named || slot["car"] == 5;
    EXPECT_TRUE(named) << "the slot names the car's live entry: " << st["slots"].dump();
}
