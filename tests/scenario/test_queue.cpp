// The slots and the passenger queue through the real game: priority order
// and counters, the run-in, refill and move-up, boarding, waiting, losing and
// continuing, the Sort booster, the win, replays, and one whole level.
#include <algorithm>
#include <cmath>

#include "PlaySteps.h"
#include "engine/platform/Prefs.h"
#include "game/GameManager.h"
#include "services/ManagerAds.h"
#include "ui/ContinuePopup.h"
#include "ui/PlayScreen.h"
#include "ui/WinPopup.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_queue {

using namespace play;
using nlohmann::json;

namespace {

constexpr int R = 1, G = 2, T = 3, O = 6, P = 7, Y = 8, Gy = 9;
constexpr int B = 5;  // DarkBlue

GameManager* Game(Scenario& s) {
    return s.game->scene().game;
}
PlayScreen* Screen(Scenario& s) {
    return s.game->scene().screen;
}

std::vector<std::string> Kinds(Scenario& s) {
    std::vector<std::string> v;
    for (const Slot* sl : Slots(s)->slots)
        v.push_back(sl == Slots(s)->vipSLot ? "vip"
                    : sl->openByAds         ? "ads" + std::to_string(sl->slotIndex)
                                            : "open");
    return v;
}

/// Taps the ads slot of that rank and takes its offer (the video granted at once).
void UnlockAds(Scenario& s, int rank) {
    ASSERT_TRUE(ManagerAds::ins);
    ManagerAds::ins->isNoAds = true;
    s.Run("tap slot " + std::to_string(rank) + "\npress PlayScreen/ParkingPopup/card/adsSlot\n");
    ManagerAds::ins->isNoAds = false;
}

bool AtPlace(Scenario& s, size_t passenger, size_t place) {
    const auto& places = Queue(s)->passengerPosition;
    return engine::Distance(Queue(s)->passengers[passenger]->transform()->position(),
                            places[place]->position()) < 1e-3f;
}

bool Has(const json& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// ---- slots ----

TEST(Slots, AdsTapsAndTheVipSlotKeepPriorityOrderAndCounts) {
    Scenario s(Scenario::Fixture("queue/lose"));
    Formed(s);
    EXPECT_EQ(Kinds(s), (std::vector<std::string>{"open", "open", "open", "open"}));
    EXPECT_EQ(Slots(s)->emptySlot, 4);
    s.State();

    UnlockAds(s, 2);
    EXPECT_EQ(s.State()["events"], json::array({"BUTTON_PARKING_OPEN"}));
    EXPECT_FALSE(Slots(s)->adsSlots[1]->adsSprite->activeSelf());
    s.Run("tap slot 2\n");
    EXPECT_EQ(s.State()["events"], json::array()) << "an unlocked ads slot is a plain slot";
    s.Run("vip\n");
    UnlockAds(s, 1);
    EXPECT_EQ(Kinds(s),
              (std::vector<std::string>{"vip", "open", "open", "open", "open", "ads1", "ads2"}));
    EXPECT_EQ(Slots(s)->emptySlot, 7);

    // Claims go front to back: the armed VIP slot first, then the open ones.
    for (int i = 0; i < 3; ++i) {
        Tap(s, i);
        EXPECT_EQ(Slots(s)->emptySlot, 6 - i);
        EXPECT_EQ(CarAt(s, i)->slot, Slots(s)->slots[size_t(i)]);
    }
}

// ---- the queue ----

struct SizeCase {
    const char* fixture;
    int count;
};

TEST(Queue, RunsInRefillsAndMovesUpWhateverItsLength) {
    for (const SizeCase& c : {SizeCase{"queue/size_20", 20}, SizeCase{"queue/size_13", 13},
                              SizeCase{"queue/size_5", 5}}) {
        SCOPED_TRACE(c.fixture);
        Scenario s(Scenario::Fixture(c.fixture));
        ASSERT_TRUE(s.game);
        PassengerManager* q = Queue(s);
        const size_t standing = size_t(std::min(c.count, 13));
        EXPECT_EQ(q->_currentPassengerAmount, c.count);
        EXPECT_EQ(q->passengerLeftText->text, std::to_string(c.count));
        EXPECT_EQ(q->passengers.size(), standing);
        EXPECT_EQ(q->passengerColors.size(), size_t(c.count) - standing);

        // Taps are accepted from the frame the passenger for the last place
        // arrives, not before and not only once the head stands too.
        const size_t last = standing - 1;
        ASSERT_GE(StepUntil(s,
                            [&] {
                                EXPECT_EQ(q->passsengerInPos, AtPlace(s, last, last))
                                    << "at " << Now(s) << " s";
                                return q->passsengerInPos;
                            }),
                  0);
        EXPECT_FALSE(AtPlace(s, 0, 0)) << "the head, with the longest run, is still coming";

        // One red boards; then the green head waits.
        Tap(s, 0);
        ASSERT_GE(StepUntil(s, [q] { return !q->passengersOutQueue.empty(); }), 0);
        const double sent = Now(s);
        const bool refill = c.count > 13;
        EXPECT_EQ(q->_currentPassengerAmount, c.count - 1);
        EXPECT_EQ(q->passengerLeftText->text, std::to_string(c.count - 1));
        ASSERT_EQ(q->passengers.size(), refill ? 13u : standing - 1);
        if (refill) {
            EXPECT_LT(engine::Distance(q->passengers.back()->transform()->position(),
                                       q->spawnNextPassenger->position()),
                      1e-3f);
            EXPECT_EQ(q->passengerColors.size(), size_t(c.count) - 14);
        }
        s.game->Advance(0.15f - 2 * kFrame);
        for (size_t i = 0; i + 1 < q->passengers.size(); ++i)
            EXPECT_TRUE(AtPlace(s, i, i + 1)) << "moved up early: " << i;
        while (Now(s) < sent + 0.15 + 0.25 + kFrame) Step(s);
        for (size_t i = 0; i < q->passengers.size(); ++i)
            EXPECT_TRUE(AtPlace(s, i, i)) << "not moved up: " << i;
        EXPECT_TRUE(q->isFirstPassengerMoving);
    }
}

TEST(Queue, HeadBoardsTheFirstMatchingCarInSlotPriority) {
    for (bool vip : {false, true}) {
        SCOPED_TRACE(vip ? "with the VIP slot" : "with an ads slot");
        Scenario s(Scenario::Fixture("queue/priority"));  // blue, red, yellow, red, green
        Formed(s);
        if (vip) {
            s.Run("vip\n");
            Park(s, 3);
        } else {
            UnlockAds(s, 1);
        }
        for (int i : {0, 1, 2}) Park(s, i);
        if (!vip) Park(s, 3);
        EXPECT_EQ(Queue(s)->passengersOutQueue.size(), 0u) << "the green head waited for its car";
        Park(s, 4);
        s.game->Advance(1);
        const int first = vip ? 3 : 1, other = vip ? 1 : 3;
        EXPECT_EQ(CarAt(s, 4)->currentPassenger, 1);
        EXPECT_EQ(CarAt(s, first)->currentPassenger, 2)
            << "both reds go to the first red car in slot order";
        EXPECT_EQ(CarAt(s, other)->currentPassenger, 0);
        EXPECT_EQ(QueueColors(s), (std::vector<int>{Gy, Gy}));
    }
}

TEST(Queue, WaitsWhileACarIsStillOnItsWay) {
    Scenario s(
        Scenario::Fixture("queue/waiting"));  // four wrong colours, a red car on the long way round
    Formed(s);
    UnlockAds(s, 1);
    for (int i = 0; i < 5; ++i) Tap(s, i);
    Car* red = CarAt(s, 4);
    int parkedBeforeRed = 0;
    ASSERT_GE(StepUntil(s,
                        [&] {
                            EXPECT_FALSE(Game(s)->isLose);
                            parkedBeforeRed = 0;
                            for (int i = 0; i < 4; ++i)
                                parkedBeforeRed += CarAt(s, i)->slot->carInSlot == CarAt(s, i);
                            return red->slot->carInSlot == red;
                        }),
              0);
    EXPECT_EQ(parkedBeforeRed, 4) << "the fixture must park the others first";
    EXPECT_EQ(red->currentPassenger, 1) << "its arrival tested the queue";
}

TEST(Queue, FourSeatCarTakesThreeRedsThenTheBlueHeadWaits) {
    Scenario s(Scenario::Fixture("queue/threereds"));  // queue R R R B R
    Formed(s);
    Car* red = CarAt(s, 0);
    Park(s, 0);
    std::vector<double> sends{Now(s)};
    int sent = red->currentPassenger;
    ASSERT_EQ(sent, 1);
    StepUntil(
        s,
        [&] {
            if (red->currentPassenger > sent) sends.push_back(Now(s)), sent = red->currentPassenger;
            return false;
        },
        1.5);
    ASSERT_EQ(sends.size(), 3u);
    for (size_t i = 1; i < sends.size(); ++i)
        EXPECT_NEAR(sends[i] - sends[i - 1], 0.15, 1.5 * kFrame);
    EXPECT_EQ(red->_currentChiar, 3);
    EXPECT_EQ(red->slot->carInSlot, red) << "it keeps its free seat and stays";
    EXPECT_TRUE(red->gameObject()->activeSelf());
    EXPECT_EQ(QueueColors(s), (std::vector<int>{B, R}));
    EXPECT_TRUE(Queue(s)->isFirstPassengerMoving);
}

// ---- losing and continuing ----

TEST(Queue, LossOffersContinueWhileAnAdsSlotIsLockedElseLoses) {
    for (bool allUnlocked : {false, true}) {
        SCOPED_TRACE(allUnlocked ? "every ads slot unlocked" : "an ads slot locked");
        Scenario s(Scenario::Fixture("queue/lose"));  // six cars, none red
        Formed(s);
        int cars = 4;
        if (allUnlocked) UnlockAds(s, 1), UnlockAds(s, 2), cars = 6;
        for (int i = 0; i < cars; ++i) Park(s, i);
        EXPECT_TRUE(Game(s)->isLose);
        s.State();
        const double lost = Now(s);
        s.game->Advance(2.5f - 2 * kFrame);
        EXPECT_EQ(s.State()["popups"], json::array());
        while (Now(s) < lost + 2.5 + kFrame) Step(s);
        const json st = s.State();
        EXPECT_EQ(st["popups"], json::array({allUnlocked ? "LosePopup" : "ContinuePopup"}));
        EXPECT_EQ(Has(st["events"], "LOSE_LEVEL_001"), allUnlocked);
        s.game->Advance(3);
        EXPECT_EQ(s.State()["events"], json::array()) << "the loss is announced once";
    }
}

TEST(Queue, ReplayBeforeTheContinueOfferNeverShowsIt) {
    Scenario s(Scenario::Fixture("queue/lose"));
    Formed(s);
    for (int i = 0; i < 4; ++i) Park(s, i);
    ASSERT_TRUE(Game(s)->isLose);
    s.game->Advance(1);
    Game(s)->Replay();
    EXPECT_FALSE(Game(s)->isLose);
    s.game->Advance(3);
    EXPECT_EQ(s.State()["popups"], json::array());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(CarAt(s, i)->hasSlot);
    EXPECT_EQ(Slots(s)->emptySlot, 4);
}

TEST(Queue, AContinuedLevelResumesTheQueueAndCanBeWon) {
    // Cars blue, green, yellow, red, gray; queue R R then four grays. The loss
    // comes right after the reds boarded, so nothing else would test the queue.
    // The player's button and the driver's command grant the same continue.
    for (bool button : {true, false}) {
        SCOPED_TRACE(button ? "the continue button" : "the continue command");
        Scenario s(Scenario::Fixture("queue/resume"));
        Formed(s);
        for (int i = 0; i < 4; ++i) Park(s, i);
        ASSERT_GE(StepUntil(
                      s, [&] { return Game(s)->isLose; }, 1),
                  0);
        EXPECT_FALSE(Queue(s)->isFirstPassengerMoving);
        ASSERT_GE(StepUntil(
                      s, [&] { return Screen(s)->continuePopup->gameObject()->activeSelf(); }, 3),
                  0);

        const int price = Game(s)->coinConfig.revivalCoin;
        if (button)
            s.Run("pref coin " + std::to_string(price) +
                  "\npress PlayScreen/ContinuePopup/card/goldButton\n");
        else
            s.Run("continue\n");
        EXPECT_FALSE(Game(s)->isLose);
        EXPECT_FALSE(Screen(s)->continuePopup->gameObject()->activeSelf());
        EXPECT_EQ(Kinds(s).back(), "ads1");
        if (button) {
            EXPECT_EQ(engine::Prefs::GetInt("coin"), 0) << "the price is charged";
        }
        Park(s, 4);
        ASSERT_GE(StepUntil(
                      s, [&] { return Queue(s)->won(); }, 5),
                  0)
            << "the queue never resumed";
        EXPECT_EQ(CarAt(s, 4)->currentPassenger, 4);
        s.game->Advance(3);
        EXPECT_EQ(s.State()["popups"], json::array({"WinPopup", "RateGame"}))
            << "the accepted offer is not made again";
    }
}

// ---- Sort ----

TEST(Queue, SortServesParkedSeatsThenTheLastFreeCars) {
    struct SortCase {
        const char* fixture;
        int park;                   // a car parked before the sort, or -1
        std::vector<int> standing;  // the queue after the sort (and any boarding it starts)
    };
    const SortCase cases[] = {
        // One free blue car: G Y B -> B Y G (a swap, not a shift).
        {"queue/sort_one", -1, {B, Y, G}},
        // Nothing parked, nothing free: the order stays.
        {"queue/sort_none", -1, {G, Y, B}},
        // Five free cars P O K B T: only the last two (B, T) count.
        {"queue/sort_cut", -1, {B, T, O, P}},
        // A parked red car's seats come before a free blue car's; the red head then boards.
        {"queue/sort_parked", 0, {B, Y, G}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        Scenario s(Scenario::Fixture(c.fixture));
        Formed(s);
        // The head runs in last; the sort must find everyone standing.
        ASSERT_GE(StepUntil(s, [&] { return AtPlace(s, 0, 0); }), 0);
        if (c.park >= 0) Park(s, c.park);
        const int left = Queue(s)->_currentPassengerAmount;
        const std::vector<int> before = QueueColors(s);
        std::vector<engine::Vec3> places;
        for (const Passenger* p : Queue(s)->passengers)
            places.push_back(p->transform()->position());
        s.Run("sort\n");
        EXPECT_EQ(QueueColors(s), c.standing);
        // The look: a recoloured figure starts where its colour stood and hops
        // home; the others stay put.
        if (c.park < 0) {
            for (size_t i = 0; i < c.standing.size(); ++i) {
                const Passenger* p = Queue(s)->passengers[i];
                const engine::Vec3 at = p->figure->localPosition();
                const bool moved = glm::length(engine::Vec2(at.x, at.z)) > 0.1f;  // not the bob
                EXPECT_EQ(moved, before[i] != c.standing[i]) << "passenger " << i;
            }
            if (std::string(c.fixture) == "queue/sort_one") {
                EXPECT_LT(glm::length(Queue(s)->passengers[0]->figure->position() - places[2]),
                          0.05f)
                    << "blue hops from where it stood";
            }
            s.Run("advance 0.6\n");
            for (const Passenger* p : Queue(s)->passengers) {
                const engine::Vec3 at = p->figure->localPosition();
                EXPECT_LT(glm::length(engine::Vec2(at.x, at.z)), 1e-3f) << "and lands";
            }
        }
        EXPECT_EQ(Queue(s)->passengersOutQueue.size(), c.park >= 0 ? 1u : 0u);
        EXPECT_EQ(Queue(s)->_currentPassengerAmount, left - (c.park >= 0 ? 1 : 0));
        for (size_t i = 0; i < c.standing.size(); ++i)
            EXPECT_TRUE(AtPlace(s, i, i + (c.park >= 0))) << "nobody moves";
    }
}

// ---- winning and replaying ----

TEST(Queue, WinSavesProgressThenPlaysTheSoundThenShowsThePopup) {
    Scenario s(Scenario::Fixture("queue/win"));  // two levels
    Formed(s);
    Park(s, 0);
    s.State();
    ASSERT_GE(StepUntil(s, [&] { return Queue(s)->passengers.empty(); }), 0);
    const double lastSent = Now(s);
    EXPECT_EQ(engine::Prefs::GetInt("levelIndex"), 1);

    ASSERT_GE(StepUntil(
                  s, [&] { return engine::Prefs::GetInt("levelIndex") == 2; }, 1),
              0);
    EXPECT_NEAR(Now(s) - lastSent, 0.15, 1.5 * kFrame) << "progress saved as the win starts";
    EXPECT_EQ(engine::Prefs::GetInt("level"), 2);
    const double saved = Now(s);
    ASSERT_GE(StepUntil(
                  s, [&] { return CountOneShots(s, "win") > 0; }, 3),
              0);
    EXPECT_NEAR(Now(s) - saved, 2.0, 1.5 * kFrame);
    const double sound = Now(s);
    EXPECT_FALSE(Has(s.State()["events"], "WIN_LEVEL_001"));
    ASSERT_GE(StepUntil(
                  s, [&] { return Screen(s)->winPopup->gameObject()->activeSelf(); }, 1),
              0);
    EXPECT_NEAR(Now(s) - sound, 0.25, 1.5 * kFrame);
    EXPECT_EQ(s.State()["events"], json::array({"WIN_LEVEL_001"}));
    s.game->Advance(3);
    EXPECT_EQ(CountOneShots(s, "win"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("levelIndex"), 2) << "the win counts once";
}

TEST(Queue, ReplayWhileTheLastPassengersWalkFillsNoSeat) {
    Scenario s(Scenario::Fixture("queue/win"));
    Formed(s);
    Park(s, 0);
    Car* red = CarAt(s, 0);
    ASSERT_GE(StepUntil(s, [red] { return red->currentPassenger == 4; }), 0);
    ASSERT_LT(red->_currentChiar, 4);
    const int boarded = CountOneShots(s, "humanGetIn");

    Game(s)->Replay();
    s.game->Advance(3);
    for (size_t i = 0; i < s.game->scene().level->carsSpawn.size(); ++i) {
        Car* c = CarAt(s, int(i));
        EXPECT_EQ(c->_currentChiar, 0);
        EXPECT_EQ(c->currentPassenger, 0);
        EXPECT_FALSE(c->hasSlot);
    }
    EXPECT_EQ(CountOneShots(s, "humanGetIn"), boarded) << "nobody got in after the replay";
    EXPECT_EQ(Queue(s)->passengersOutQueue.size(), 0u);
    EXPECT_EQ(Queue(s)->_currentPassengerAmount, 4);
    EXPECT_EQ(Slots(s)->emptySlot, 4) << "the full car's departure never ran";
    EXPECT_EQ(engine::Prefs::GetInt("coin"), 0);
}

TEST(Queue, PlaysALevelFromTheFirstTapToTheWin) {
    // Red and yellow Seat4 in front; a mystery green behind the red, a blue
    // Seat6 behind the yellow. Queue: 4 red, 4 yellow, 6 blue, 4 green.
    Scenario s(Scenario::Fixture("queue/playthrough"));
    Formed(s);
    Tap(s, 2);  // blocked: it stalls
    Tap(s, 1);  // still a mystery: ignored
    s.game->Advance(1);
    Park(s, 0);
    EXPECT_FALSE(CarAt(s, 1)->questionMark->activeSelf());
    Park(s, 3);
    Park(s, 2);
    Park(s, 1);
    ASSERT_GE(StepUntil(
                  s, [&] { return Screen(s)->winPopup->gameObject()->activeSelf(); }, 10),
              0);

    const json st = s.State();
    const CoinSO& coins = Game(s)->coinConfig;
    EXPECT_EQ(st["coin"], 3 * coins.seat4coin + coins.seat6coin);
    EXPECT_EQ(st["events"], json::array({"START_LEVEL_001", "PLAY_LEVEL_001", "WIN_LEVEL_001"}));
    EXPECT_EQ(st["passengersLeft"], 0);
    EXPECT_EQ(st["emptySlot"], 4);
    for (const json& c : st["cars"]) EXPECT_FALSE(c["active"].get<bool>()) << c.dump();
    EXPECT_EQ(CountOneShots(s, "carTap"), 5);
    EXPECT_EQ(CountOneShots(s, "carStuck"), 1);
    EXPECT_EQ(CountOneShots(s, "openSceretCar"), 1);
    EXPECT_EQ(CountOneShots(s, "coin"), 4);
    EXPECT_EQ(CountOneShots(s, "humanGetIn"), 18);
    EXPECT_EQ(CountOneShots(s, "win"), 1);
}

// Last in the file: the popup buttons call the controller; a fault there
// must not hide the results above.
TEST(Queue, PopupButtonsReachTheController) {
    Scenario s(Scenario::Fixture("queue/win"));
    Formed(s);
    Park(s, 0);
    ASSERT_GE(StepUntil(
                  s, [&] { return Screen(s)->winPopup->gameObject()->activeSelf(); }, 6),
              0);
    s.State();
    // The no-thanks button grows in after a moment; the coins land, then the next level.
    s.Run("advance 1.6\npress PlayScreen/WinPopup/card/noThankButton\nadvance 1.8\n");
    json st = s.State();
    EXPECT_EQ(st["coin"], 3 + Game(s)->coinConfig.rewardCoin);
    EXPECT_EQ(st["currentLevel"], 2);
    EXPECT_EQ(st["events"],
              json::array({"START_LEVEL_002", "PLAY_LEVEL_002", "BUTTON_WIN_NOTHANK"}));

    s.Run("press PlayScreen/replayButton\npress PlayScreen/ReplayPopup/card/replayButton\n");
    st = s.State();
    EXPECT_EQ(st["popups"], json::array());
    EXPECT_TRUE(Has(st["events"], "PLAY_LEVEL_002"));
}

}  // namespace

}  // namespace test_queue
