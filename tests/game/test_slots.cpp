/*
 * Exercises the slot manager in a small scene built by hand: which slot a car is given, when a
 * slot counts as held or parked, and how extra slots join the list. A car's path runs through
 * GetSlot, which claims a slot, AddCar, which parks the car there, RemoveCar, which ends its
 * boarding, and RemoveCarFromSlot, which frees the slot. The shared state is mgr->slots, whose
 * order decides both the next slot handed out and which parked car a passenger boards. OpenVipSlot
 * and a slot's OpenParking extend that list, and ResetSlots takes it back to the level start.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "cars/Car.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "parking/Passenger.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"
#include "services/Analytics.h"
#include "services/ManagerAds.h"
#include "ui/ParkingPopup.h"
#include "ui/PlayScreen.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Four always-open slots s0..s3 under a parent 3 units behind their entries,
// a VIP slot and two ads slots (rank 1 and 2); ads1 is also authored in the
// list, as a scene may do, and the first reset takes it out.
class SlotManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent = engine.scene().CreateObject("Slots");
        parent->transform().SetPosition({0, 0, 10});
        for (int i = 0; i < 4; ++i)
            open.push_back(MakeSlot("s" + std::to_string(i), {3.0f * float(i), 0, 13}));
        vip = MakeSlot("vip", {-3, 0, 13});
        ads1 = MakeSlot("ads1", {12, 0, 13}, 1);
        ads2 = MakeSlot("ads2", {15, 0, 13}, 2);

        mgr = engine.scene().CreateObject("SlotManager")->AddComponent<SlotManager>();
        // The lists must be filled before the frame below, since Start reads them to settle the
        // open slots and count the free ones.
        mgr->slots = {open[0], open[1], ads1, open[2], open[3]};
        mgr->vipSLot = vip;
        mgr->adsSlots = {ads1, ads2};
        engine.Frame(1.0f / 60);  // Start
    }

    // Rank 0 gives an always-open slot; a higher rank makes it a locked ads slot, with the rank in
    // slotIndex and a badge object that shows while it is locked.
    Slot* MakeSlot(const std::string& name, Vec3 pos, int adsRank = 0) {
        SceneObject* o = engine.scene().CreateObject(name, &parent->transform());
        o->transform().SetPosition(pos);
        Slot* s = o->AddComponent<Slot>();
        if (adsRank > 0) {
            s->openByAds = true;
            s->slotIndex = adsRank;
            s->adsSprite = engine.scene().CreateObject(name + "_badge", &o->transform());
        }
        return s;
    }

    // Boarding point and model both point at the car's own transform, so no child objects are
    // needed. `taken` presets seats already claimed, leaving seats - taken free.
    Car* MakeCar(ColorType color, int seats = 4, int taken = 0) {
        SceneObject* o = engine.scene().CreateObject("car");
        Car* c = o->AddComponent<Car>();
        c->carColorType = color;
        c->passengerAmount = seats;
        c->currentPassenger = taken;
        c->passengerGetIn = &o->transform();
        c->model = &o->transform();
        return c;
    }

    // Claims `s` for the car and parks it there, as a drive and an arrival do.
    // Claims go in priority order: free slots ahead of `s` are claimed by cars
    // that leave again at once.
    void Park(Slot* s, Car* c) {
        // A failed ASSERT here returns from Park only; the calling test carries on.
        ASSERT_TRUE(s->isEmpty);
        std::vector<Car*> ahead;
        // Parking at s2 with everything free: two green cars claim s0 and s1, the car then gets
        // s2, and releasing the green ones leaves s0 and s1 empty again.
        for (Slot* next : mgr->slots) {
            if (next == s) break;
            if (!next->isEmpty) continue;
            ahead.push_back(MakeCar(ColorType::Green));
            ASSERT_EQ(mgr->GetSlot(ahead.back()), next->transform());
        }
        ASSERT_EQ(mgr->GetSlot(c), s->transform());
        c->hasSlot = true;
        mgr->AddCar(c);
        for (Car* a : ahead) mgr->RemoveCarFromSlot(a);
    }

    // Searches the fixture's own slots rather than mgr->slots, so a locked ads slot or the
    // unopened VIP slot is found too. An unknown name gives null, so names in the case tables must
    // match those from SetUp.
    Slot* ByName(const std::string& name) {
        for (Slot* s : {open[0], open[1], open[2], open[3], vip, ads1, ads2})
            if (s->gameObject()->name() == name) return s;
        return nullptr;
    }

    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (Slot* s : mgr->slots) names.push_back(s->gameObject()->name());
        return names;
    }

    // Recounts from the slots themselves, giving an independent value to hold mgr->emptySlot
    // against.
    int CountEmpty() const {
        int n = 0;
        for (Slot* s : mgr->slots) n += s->isEmpty ? 1 : 0;
        return n;
    }

    engine::Engine engine;
    SceneObject* parent = nullptr;
    std::vector<Slot*> open;
    Slot* vip = nullptr;
    Slot* ads1 = nullptr;
    Slot* ads2 = nullptr;
    SlotManager* mgr = nullptr;
};

const std::vector<std::string> kOpen = {"s0", "s1", "s2", "s3"};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Only the slot manager writes a slot's state; cars and tests ask it.
static_assert(!std::is_assignable_v<decltype((std::declval<Slot&>().isEmpty)), bool>);
// The inner parentheses make decltype yield an lvalue reference for a plain member. Without them a
// plain pointer field would give just Car*, whose rvalue can't be assigned, and the assertion
// would pass even for a field that anyone can write.
static_assert(!std::is_assignable_v<decltype((std::declval<Slot&>().carInSlot)), Car*>);
static_assert(!std::is_assignable_v<decltype((std::declval<SlotManager&>().emptySlot)), int>);

TEST_F(SlotManagerTest, StartKeepsTheOpenSlotsAndMeasuresTheDriveIn) {
    EXPECT_EQ(SlotManager::Instance, mgr);
    EXPECT_EQ(Order(), kOpen) << "an ads slot authored in the list is taken out";
    EXPECT_EQ(mgr->emptySlot, 4);
    EXPECT_FLOAT_EQ(mgr->distanceFromRoadToSlot, 3.0f);
    EXPECT_TRUE(ads1->adsSprite->activeSelf());
    EXPECT_FALSE(ads1->hasOpen);
}

TEST_F(SlotManagerTest, HandsOutSlotsInOrderUntilEveryOneIsHeld) {
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(mgr->HasSlot());
        // HasOneSlot means exactly one free slot, not at least one: at k = 3 three are held and s3
        // remains.
        EXPECT_EQ(mgr->HasOneSlot(), k == 3);
        Car* car = MakeCar(ColorType::Red);
        EXPECT_EQ(mgr->GetSlot(car), open[size_t(k)]->transform());
        EXPECT_EQ(car->slot, open[size_t(k)]);
        EXPECT_FALSE(open[size_t(k)]->isEmpty);
        EXPECT_EQ(mgr->emptySlot, CountEmpty());
    }
    EXPECT_FALSE(mgr->HasSlot());
    Car* fifth = MakeCar(ColorType::Red);
    // With nothing free the request gives null, leaves the car without a slot and must not push
    // the count below zero.
    EXPECT_EQ(mgr->GetSlot(fifth), nullptr);
    EXPECT_EQ(fifth->slot, nullptr);
    EXPECT_EQ(mgr->emptySlot, 0);
}

// HasSlot asks for a slot nobody has claimed, CheckSlot for one without a parked car. The answers
// differ while a car is driving to the last slot, or has filled up but not yet left.
TEST_F(SlotManagerTest, CheckSlotSeesHeldSlotsWithoutAParkedCar) {
    std::vector<Car*> cars;
    for (int i = 0; i < 3; ++i) {
        cars.push_back(MakeCar(ColorType::DarkBlue));
        Park(open[size_t(i)], cars.back());
    }
    Car* driving = MakeCar(ColorType::DarkBlue);
    ASSERT_EQ(mgr->GetSlot(driving), open[3]->transform());
    EXPECT_FALSE(mgr->HasSlot());
    EXPECT_TRUE(mgr->CheckSlot()) << "a car on its way to the last slot: the queue waits";

    mgr->AddCar(driving);
    EXPECT_FALSE(mgr->CheckSlot()) << "every slot parked";

    // RemoveCar takes the car out of the parked ones but keeps its claim, so no other car can be
    // sent to a spot that is still occupied.
    mgr->RemoveCar(cars[1]);  // that car is full
    EXPECT_TRUE(mgr->CheckSlot());
    EXPECT_FALSE(mgr->HasSlot()) << "still held until the full car drives away";
    EXPECT_FALSE(open[1]->isEmpty);
    mgr->RemoveCarFromSlot(cars[1]);
    EXPECT_TRUE(open[1]->isEmpty);
    EXPECT_TRUE(mgr->HasOneSlot());
    EXPECT_EQ(mgr->emptySlot, CountEmpty());
}

// ---- Opening extra slots ---------------------------------------------------

namespace {
struct OrderCase {
    const char* name;
    std::vector<std::string> steps;  // "vip" opens the VIP slot, "adsN" unlocks rank N
    std::vector<std::string> order;
};

class SlotOrderTest : public SlotManagerTest, public ::testing::WithParamInterface<OrderCase> {};
}  // namespace

TEST_P(SlotOrderTest, ExtraSlotsKeepPriorityOrder) {
    for (const std::string& step : GetParam().steps) {
        // The VIP slot is opened through the manager, an ads slot through its own OpenParking,
        // which has to reach the manager for the slot to be listed.
        if (step == "vip")
            mgr->OpenVipSlot();
        else
            ByName(step)->OpenParking();
    }
    EXPECT_EQ(Order(), GetParam().order);
    // No car is present, so every listed slot is free. A repeated grant must not count twice:
    // ads1, ads1, vip, vip gives 4 + 1 + 1 = 6.
    EXPECT_EQ(mgr->emptySlot, int(mgr->slots.size()));
    for (const std::string& step : GetParam().steps) {
        if (step == "vip") continue;
        EXPECT_TRUE(ByName(step)->hasOpen) << step;
        EXPECT_FALSE(ByName(step)->adsSprite->activeSelf()) << step;
    }
}

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Slots, SlotOrderTest,
    ::testing::Values(
        OrderCase{"RankOneGoesBehindTheOpenSlots", {"ads1"}, Concat(kOpen, {"ads1"})},
        OrderCase{"RankTwoBeforeRankOne", {"ads2", "ads1"}, Concat(kOpen, {"ads1", "ads2"})},
        OrderCase{"RankOneBeforeRankTwo", {"ads1", "ads2"}, Concat(kOpen, {"ads1", "ads2"})},
        OrderCase{"VipGoesInFront", {"ads1", "vip"}, Concat(Concat({"vip"}, kOpen), {"ads1"})},
        OrderCase{"RankTwoAtSixBehindVipAndRankOne",
                  {"ads1", "vip", "ads2"},
                  Concat(Concat({"vip"}, kOpen), {"ads1", "ads2"})},
        OrderCase{"VipThenRankTwoThenRankOne",
                  {"vip", "ads2", "ads1"},
                  Concat(Concat({"vip"}, kOpen), {"ads1", "ads2"})},
        OrderCase{"RepeatedGrantsListOnce",
                  {"ads1", "ads1", "vip", "vip"},
                  Concat(Concat({"vip"}, kOpen), {"ads1"})}),
    [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

TEST_F(SlotManagerTest, VipSlotIsFirstChoiceAndStaysAfterItsCarLeaves) {
    mgr->OpenVipSlot();
    EXPECT_TRUE(mgr->canMoveByVipSlot);
    EXPECT_TRUE(mgr->_isOpenVip);
    EXPECT_EQ(mgr->freeAndVipSlot, 5);
    EXPECT_EQ(mgr->emptySlot, 5);
    Car* flown = MakeCar(ColorType::Red);
    EXPECT_EQ(mgr->GetSlot(flown), vip->transform());

    // Its car leaves: the slot is free again and still first.
    mgr->RemoveCarFromSlot(flown);
    EXPECT_EQ(mgr->GetSlot(MakeCar(ColorType::DarkBlue)), vip->transform());
}

TEST_F(SlotManagerTest, FirstAdsSlotFollowsTheContinueOrder) {
    EXPECT_EQ(mgr->FirstAdsSlot(), ads1);
    ads2->OpenParking();
    // Rank 1 is still locked, so the answer stays with the lowest locked rank even though rank 2
    // was unlocked first.
    EXPECT_EQ(mgr->FirstAdsSlot(), ads1);
    ads1->OpenParking();
    EXPECT_EQ(mgr->FirstAdsSlot(), nullptr) << "all unlocked: no continue offer";
}

TEST_F(SlotManagerTest, ResetReturnsToTheLevelStart) {
    mgr->OpenVipSlot();
    ads2->OpenParking();
    Park(vip, MakeCar(ColorType::Red));
    Park(open[0], MakeCar(ColorType::DarkBlue));
    Park(ads2, MakeCar(ColorType::Green));
    // The list is now vip, s0 to s3, ads2, with cars parked in vip, s0 and ads2. This car claims
    // s1 without arriving, so the reset has to clear a mere claim as well.
    mgr->GetSlot(MakeCar(ColorType::Pink));

    mgr->ResetSlots();
    EXPECT_EQ(Order(), kOpen);
    EXPECT_EQ(mgr->emptySlot, 4);
    EXPECT_EQ(mgr->freeAndVipSlot, 4);
    EXPECT_FALSE(mgr->_isOpenVip);
    EXPECT_FALSE(mgr->canMoveByVipSlot);
    for (Slot* s : {open[0], open[1], open[2], open[3], vip, ads2}) {
        EXPECT_TRUE(s->isEmpty) << s->gameObject()->name();
        EXPECT_EQ(s->carInSlot, nullptr) << s->gameObject()->name();
    }
    for (Slot* s : {ads1, ads2}) {
        EXPECT_FALSE(s->hasOpen);
        EXPECT_TRUE(s->adsSprite->activeSelf());
    }
    EXPECT_EQ(mgr->FirstAdsSlot(), ads1);

    // The VIP slot comes back free next time.
    mgr->OpenVipSlot();
    EXPECT_EQ(mgr->GetSlot(MakeCar(ColorType::Red)), vip->transform());
}

TEST_F(SlotManagerTest, VipSlotPlaneWithoutAPlaneStillParksTheCar) {
    int parked = 0;
    mgr->VipSlotPlane(MakeCar(ColorType::Red)->transform(), [&parked] { ++parked; });
    // No frame runs between the call and this check, so without a plane the callback has to come
    // at once, and once only.
    EXPECT_EQ(parked, 1);
}

// ---- Questions of the queue --------------------------------------------------

namespace {
struct Parked {
    const char* slot;
    ColorType color;
};
struct MatchCase {
    const char* name;
    bool vipOpen;
    std::vector<const char*> unlocked;
    // Cars park in this order, which may differ from slot order; that is how a case tells the two
    // apart.
    std::vector<Parked> parked;
    const char* expected;  // slot whose car takes the red passenger, "" for none
};

class CarInQueueTest : public SlotManagerTest, public ::testing::WithParamInterface<MatchCase> {};
}  // namespace

TEST_P(CarInQueueTest, HeadGoesToTheFirstParkedCarOfItsColour) {
    const MatchCase& c = GetParam();
    if (c.vipOpen) mgr->OpenVipSlot();
    for (const char* a : c.unlocked) ByName(a)->OpenParking();
    std::vector<Car*> cars;
    for (const Parked& p : c.parked) {
        cars.push_back(MakeCar(p.color));
        Park(ByName(p.slot), cars.back());
    }
    SceneObject* po = engine.scene().CreateObject("passenger");
    Passenger* passenger = po->AddComponent<Passenger>();
    passenger->passengerColorType = ColorType::Red;
    SceneObject* first = engine.scene().CreateObject("firstPoint");

    const bool expectMatch = std::string(c.expected).size() > 0;
    // A match takes effect within the call: it returns true, sets the passenger walking and claims
    // a seat in the car before the passenger gets there.
    EXPECT_EQ(mgr->CheckCarInQueue(passenger, &first->transform()), expectMatch);
    EXPECT_EQ(passenger->walking(), expectMatch);
    for (size_t i = 0; i < cars.size(); ++i) {
        // Going through std::string compares the text; two const char pointers would compare
        // addresses.
        const bool chosen = std::string(c.parked[i].slot) == c.expected;
        EXPECT_EQ(cars[i]->currentPassenger, chosen ? 1 : 0) << c.parked[i].slot;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, CarInQueueTest,
    ::testing::Values(
        MatchCase{"EarliestOfTwoMatches",
                  false,
                  {},
                  {{"s1", ColorType::Red}, {"s3", ColorType::Red}},
                  "s1"},
        MatchCase{"OtherColoursAreSkipped",
                  false,
                  {},
                  {{"s0", ColorType::DarkBlue}, {"s2", ColorType::Red}},
                  "s2"},
        MatchCase{
            "VipCarFirst", true, {}, {{"s1", ColorType::Red}, {"vip", ColorType::Red}}, "vip"},
        MatchCase{"AdsSlotsAfterTheOpenOnes",
                  false,
                  {"ads1"},
                  {{"ads1", ColorType::Red}, {"s3", ColorType::Red}},
                  "s3"},
        MatchCase{"AdsSlotsByRank",
                  false,
                  {"ads2", "ads1"},
                  {{"ads2", ColorType::Red}, {"ads1", ColorType::Red}},
                  "ads1"},
        MatchCase{
            "NoMatch", false, {}, {{"s0", ColorType::DarkBlue}, {"s1", ColorType::Green}}, ""}),
    [](const ::testing::TestParamInfo<MatchCase>& i) { return std::string(i.param.name); });

TEST_F(SlotManagerTest, CarStillDrivingInTakesNoPassenger) {
    Car* driving = MakeCar(ColorType::Red);
    ASSERT_NE(mgr->GetSlot(driving), nullptr);
    driving->hasSlot = true;
    Passenger* passenger = engine.scene().CreateObject("passenger")->AddComponent<Passenger>();
    passenger->passengerColorType = ColorType::Red;
    SceneObject* first = engine.scene().CreateObject("firstPoint");
    // The slot is claimed and hasSlot is set, but AddCar was never called, so the car isn't parked
    // and its matching colour doesn't count.
    EXPECT_FALSE(mgr->CheckCarInQueue(passenger, &first->transform()));
    EXPECT_EQ(driving->currentPassenger, 0);
}

TEST_F(SlotManagerTest, EmptyChairsColoursFollowSlotOrder) {
    struct Case {
        const char* name;
        std::vector<Parked> parked;
        std::vector<int> seats, taken;
        std::vector<ColorType> expected;
    };
    const ColorType R = ColorType::Red, B = ColorType::DarkBlue;
    // Each parked car adds its colour once per free seat. In the first case red gives 6 - 2 = 4
    // and blue 4 - 0 = 4; in the last red gives 4 - 4 = 0 and blue 4 - 3 = 1, leaving a single
    // blue.
    const Case cases[] = {
        {"red six with two, blue four",
         {{"s0", R}, {"s1", B}},
         {6, 4},
         {2, 0},
         {R, R, R, R, B, B, B, B}},
        {"slot order, not parking order",
         {{"s2", R}, {"s0", B}},
         {6, 4},
         {2, 0},
         {B, B, B, B, R, R, R, R}},
        {"a car with every seat claimed adds nothing", {{"s0", R}, {"s1", B}}, {4, 4}, {4, 3}, {B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the cars of the case before must give up their slots, or
        // Park would stop at its check that s0 is empty.
        mgr->ResetSlots();
        for (size_t i = 0; i < c.parked.size(); ++i)
            Park(ByName(c.parked[i].slot), MakeCar(c.parked[i].color, c.seats[i], c.taken[i]));
        mgr->GetSlot(MakeCar(ColorType::Green));  // on its way: no demand yet
        EXPECT_EQ(mgr->GetEmptyChairsColor(), c.expected);
    }
}

// ---- Tapping a slot ----------------------------------------------------------

TEST_F(SlotManagerTest, TapOnALockedAdsSlotOffersItAndTheGrantUnlocksIt) {
    PlayScreen* screen = engine.scene().CreateObject("PlayScreen")->AddComponent<PlayScreen>();
    engine::SceneObject* popupObj = engine.scene().CreateObject("ParkingPopup", nullptr, false);
    screen->parkingPopup = popupObj->AddComponent<ParkingPopup>();
    screen->parkingPopup->adsSlot = popupObj->AddComponent<engine::Button>();
    ManagerAds* ads = engine.scene().CreateObject("ManagerAds")->AddComponent<ManagerAds>();
    ads->isNoAds = true;  // the offer's video grants at once
    // Take hands over the names recorded so far and starts afresh, so each check sees only what
    // happened since the last one.
    Analytics::Recorder events;

    open[0]->OnPointerClick({});
    EXPECT_TRUE(events.Take().empty()) << "an always-open slot ignores taps";
    EXPECT_FALSE(popupObj->activeSelf());

    ads2->OnPointerClick({});
    EXPECT_EQ(events.Take(), std::vector<std::string>{"BUTTON_PARKING_OPEN"});
    ASSERT_TRUE(popupObj->activeSelf());
    // The tap must have told the popup which slot is at stake: the grant unlocks ads2, although
    // ads1 with its lower rank is still locked.
    screen->parkingPopup->adsSlot->OnPointerClick({});
    EXPECT_FALSE(popupObj->activeSelf());
    EXPECT_TRUE(ads2->hasOpen);
    EXPECT_EQ(Order(), Concat(kOpen, {"ads2"}));
    EXPECT_EQ(mgr->emptySlot, 5);

    ads2->OnPointerClick({});
    EXPECT_TRUE(events.Take().empty()) << "an unlocked ads slot ignores taps";
    EXPECT_FALSE(popupObj->activeSelf());
    engine.time().timeScale = 1;
}
