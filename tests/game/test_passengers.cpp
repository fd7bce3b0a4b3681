/*
 * Runs the passenger queue of the parking game against a real engine, with each test moving the
 * clock on itself through engine.Frame and engine.Advance. PassengerTest drives a single figure
 * with one car and one point; QueueTest builds the whole cast of controller, slots, popups and
 * sounds. In the queue tests Form brings the figures to their places and Park puts a car in a slot
 * and wakes a waiting head, after which the test checks who was sent, who stands where and what
 * was announced. The flag isFirstPassengerMoving runs through most of this: true means the head is
 * waiting for a car, false after a sending means an advance is pending.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cars/Car.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Prefs.h"
#include "game/CarMaterialData.h"
#include "game/GameManager.h"
#include "parking/Passenger.h"
#include "parking/PassengerManager.h"
#include "parking/Slot.h"
#include "parking/SlotManager.h"
#include "services/Analytics.h"
#include "ui/ContinuePopup.h"
#include "ui/LosePopup.h"
#include "ui/PlayScreen.h"
#include "ui/WinPopup.h"
#include "ui/sound/AudioAssistan.h"

using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

namespace {

// One 60 Hz step. It also serves as the tolerance for times, since a change can only be noticed at
// the end of a frame.
constexpr float kFrame = 1.0f / 60;
const ColorType R = ColorType::Red, G = ColorType::Green, B = ColorType::DarkBlue,
                Y = ColorType::Yellow, P = ColorType::Pink;

// The passenger template: a figure with an animator, one coloured body and
// two angry emoji variants.
void BuildPassenger(SceneObject& root) {
    Passenger* p = root.AddComponent<Passenger>();
    p->animator = root.AddComponent<engine::Animator>();
    // The body is the one renderer listed in renders, so a colour given by Init can be read back
    // from renders[0].
    SceneObject* body = root.scene().CreateObject("body", &root.transform());
    p->renders.push_back(body->AddComponent<engine::MeshRenderer>());
    // The emoji start inactive, so ShownEmoji gives 0 until ShowEmoji has run.
    for (const char* name : {"mad1", "mad2"})
        p->angryEmoji.push_back(root.scene().CreateObject(name, &root.transform(), false));
}

// Counts by each emoji's own active flag, giving 0 to 2 with the template above.
int ShownEmoji(const Passenger* p) {
    int n = 0;
    for (SceneObject* e : p->angryEmoji) n += e->activeSelf() ? 1 : 0;
    return n;
}

// SpawnFirstTurn takes its colours as ints, and the sort test compares both sides in the same
// form.
std::vector<int> Ints(const std::vector<ColorType>& colors) {
    std::vector<int> v;
    for (ColorType c : colors) v.push_back(int(c));
    return v;
}

}  // namespace

// ---- One passenger -----------------------------------------------------------

namespace {
// A small fixture without slots or a controller, so a passenger moves only when the test tells it
// to and the queue's rules cannot interfere.
class PassengerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pool needs the builder under this name before Spawn asks for a figure.
        engine.pool().Register("Passenger", BuildPassenger);
        queue = engine.scene().CreateObject("Queue")->AddComponent<PassengerManager>();
        // Left at the origin, so the default spawn at (-1, 0, -2) is about 2.24 units away from
        // it.
        firstPoint = &engine.scene().CreateObject("firstPoint")->transform();
        SceneObject* carObj = engine.scene().CreateObject("car");
        carObj->transform().SetPosition({5, 0, 0});  // the door 5 units from firstPoint
        car = carObj->AddComponent<Car>();
        car->passengerAmount = 4;
        // Set by hand because no SlotManager exists here to park the car.
        car->hasSlot = true;
        car->passengerGetIn = &carObj->transform();
        car->model = &carObj->transform();
    }

    // Init gives the figure a known colour and, as the emoji test shows, leaves its animator on
    // idle.
    Passenger* Spawn(Vec3 at = {-1, 0, -2}) {
        SceneObject* o = engine::Pool::Spawn("Passenger", at, engine::Identity());
        Passenger* p = o->GetComponent<Passenger>();
        p->Init(R);
        return p;
    }

    // The value -1 means a stage has not been reached. Trace fills a field only while it is
    // negative, so the first sighting is kept, and a stage that never comes stays at -1 and fails
    // the check on it.
    struct Walk {
        double atFirstPoint = -1, boarded = -1;
        float headingAt01 = -1, walkHeading = -1, xHalfway = -1;
        std::string triggerWhileWalking;
    };
    // Runs frames from the start of a walk and notes when each stage is reached.
    Walk Trace(Passenger* p, float seconds = 1.5f) {
        Walk w;
        const double start = engine.time().time;
        // The default of 1.5 s is about 90 frames, well beyond the 0.65 s a whole walk takes.
        for (int f = 0; f < int(seconds / kFrame); ++f) {
            engine.Frame(kFrame);
            const double t = engine.time().time - start;
            Transform* tr = p->transform();
            // The slack of 1e-6 lets a frame count when its summed time falls a rounding error
            // short of 0.1 s.
            if (w.headingAt01 < 0 && t >= 0.1 - 1e-6) w.headingAt01 = tr->heading();
            // Boarding hands the figure back to the pool, so leaving the spawned set is the sign
            // that it has boarded.
            if (w.boarded < 0 && !engine.pool().IsSpawned(p->gameObject())) w.boarded = t;
            // A figure back in the pool no longer has a meaningful position, so nothing more is
            // read from it, though the frames keep running.
            if (w.boarded >= 0) continue;
            if (w.atFirstPoint < 0 &&
                engine::Distance(tr->position(), firstPoint->position()) < 1e-4f)
                w.atFirstPoint = t;
            // A quarter of a second is half of the 0.5 s walk from firstPoint to the door, so the
            // position is sampled midway.
            if (w.atFirstPoint >= 0 && w.xHalfway < 0 && t >= w.atFirstPoint + 0.25 - 1e-6) {
                w.xHalfway = tr->position().x;
                w.walkHeading = tr->heading();
                // One test removes the animator, so the pointer may be null here.
                if (p->animator) w.triggerWhileWalking = p->animator->lastTrigger();
            }
        }
        return w;
    }

    engine::Engine engine;
    PassengerManager* queue = nullptr;
    Transform* firstPoint = nullptr;
    Car* car = nullptr;
};
}  // namespace

// Follows both legs of the walk. Reaching firstPoint takes 0.15 s and the 5 units to the door take
// 5 / 10 = 0.5 s, so boarding falls at 0.65 s, earlier than the 0.85 s held in moveToCarTime.
TEST_F(PassengerTest, MoveToCarStepsToFirstPointThenWalksToTheDoorAndBoards) {
    engine::Prefs::SetInt("haptic", 1);
    Passenger* p = Spawn();
    // Nothing in this fixture sends the passenger, so it is listed as outgoing by hand; boarding
    // has to take it off the list again.
    queue->passengersOutQueue.push_back(p);

    p->MoveToCar(car, car->passengerGetIn, firstPoint);
    EXPECT_NEAR(p->moveToCarTime, 0.85f, 1e-5f) << "5 units at 10 per second plus 0.35 s";
    EXPECT_TRUE(p->walking());
    EXPECT_EQ(p->animator->lastTrigger(), "run");

    Walk w = Trace(p);
    EXPECT_NEAR(w.headingAt01, 180, 1) << "turned to the queue exit in 0.1 s";
    EXPECT_NEAR(w.atFirstPoint, 0.15, kFrame + 1e-4);
    EXPECT_NEAR(w.walkHeading, 90, 1) << "faces the door";
    // At 10 units per second one frame covers about 0.17 units, which is the error allowed around
    // the midpoint.
    EXPECT_NEAR(w.xHalfway, 2.5f, 10 * kFrame + 1e-3f) << "linear walk";
    EXPECT_NEAR(w.boarded - w.atFirstPoint, 0.5, kFrame + 1e-4);

    EXPECT_FALSE(p->walking());
    EXPECT_TRUE(queue->passengersOutQueue.empty());
    // This counter rises when a passenger sits down, while currentPassenger, used in the queue
    // tests, already rises when one is sent.
    EXPECT_EQ(car->_currentChiar, 1) << "one seat filled";
    EXPECT_EQ(engine.haptics().pulses, 1);
}

TEST_F(PassengerTest, MoveToCarOverridesAMoveUpStillRunning) {
    Passenger* p = Spawn({-1, 0, 0});
    SceneObject* place = engine.scene().CreateObject("place");
    place->transform().SetPosition({-6, 0, 0});
    // The move up leads away from firstPoint, to x = -6 in 0.25 s, and is only a fifth done when
    // the car calls. Were it still running, it would drag the figure off course and set idle 0.2 s
    // into the walk, before the trigger is sampled.
    p->Move(&place->transform(), 0.25f);
    engine.Advance(0.05f);

    p->MoveToCar(car, car->passengerGetIn, firstPoint);
    Walk w = Trace(p);
    EXPECT_NEAR(w.atFirstPoint, 0.15, kFrame + 1e-4);
    EXPECT_EQ(w.triggerWhileWalking, "run") << "the stopped move up never ends in idle";
    EXPECT_NEAR(w.boarded, 0.65, kFrame + 1e-4);
}

TEST_F(PassengerTest, TwoPassengersForOneCarEachFillASeat) {
    Passenger* a = Spawn();
    Passenger* b = Spawn({-2, 0, -2});
    a->MoveToCar(car, car->passengerGetIn, firstPoint);
    // The second passenger starts 0.15 s after the first, so the first has just reached
    // firstPoint. The second boards at about 0.8 s, inside the 1.05 s run in total.
    engine.Advance(0.15f);
    b->MoveToCar(car, car->passengerGetIn, firstPoint);
    engine.Advance(0.9f);
    EXPECT_EQ(car->_currentChiar, 2);
}

TEST_F(PassengerTest, BoardingPulsesOnlyWhenHapticIsOn) {
    struct Case {
        int haptic;  // -1: never set
        int pulses;
    };
    // The value 2 gives no pulse, so the setting has to equal 1 and not merely be nonzero. An
    // unset key counts as off.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{2, 0}}) {
        SCOPED_TRACE(c.haptic);
        if (c.haptic >= 0)
            engine::Prefs::SetInt("haptic", c.haptic);
        else
            engine::Prefs::DeleteKey("haptic");
        // The pulse count runs on through the cases, so each one is judged by the difference.
        const int before = engine.haptics().pulses;
        Spawn()->MoveToCar(car, car->passengerGetIn, firstPoint);
        engine.Advance(1);
        EXPECT_EQ(engine.haptics().pulses - before, c.pulses);
    }
}

TEST_F(PassengerTest, WithoutAnAnimatorItStillWalksAndBoards) {
    Passenger* p = Spawn();
    // Trace then skips the trigger, and the timings must match those of a figure that has an
    // animator.
    p->animator = nullptr;
    p->MoveToCar(car, car->passengerGetIn, firstPoint);
    Walk w = Trace(p);
    EXPECT_NEAR(w.boarded, 0.65, kFrame + 1e-4);
    EXPECT_EQ(car->_currentChiar, 1);
}

TEST_F(PassengerTest, MoveTurnsAtOnceAndGoesLinearlyToThePlace) {
    Passenger* p = Spawn({0, 0, 0});
    SceneObject* place = engine.scene().CreateObject("place");
    place->transform().SetPositionAndRotation({4, 0, 0}, engine::Euler(0, -90, 0));

    p->Move(&place->transform(), 0.5f);
    // The figure takes the yaw of the place, -90 read as 270, and not the direction of travel,
    // which is towards +x and would read 90.
    EXPECT_NEAR(p->transform()->heading(), 270, 0.5f);
    EXPECT_EQ(p->animator->lastTrigger(), "run");
    engine.Advance(0.25f);
    // Four units in 0.5 s is 8 per second, so 2 units are covered by half time. The tolerance is
    // about half a frame of walking.
    EXPECT_NEAR(p->transform()->position().x, 2, 4 * kFrame + 1e-3f);
    // Two spare frames let the move finish and the animator change to idle.
    engine.Advance(0.25f + 2 * kFrame);
    EXPECT_NEAR(p->transform()->position().x, 4, 1e-4f);
    EXPECT_EQ(p->animator->lastTrigger(), "idle");
}

TEST_F(PassengerTest, EmojiShowsForTwoSecondsAndInitHidesIt) {
    Passenger* p = Spawn();
    p->ShowEmoji();
    EXPECT_EQ(ShownEmoji(p), 1);
    engine.Advance(1);
    p->ShowEmoji();
    // The second call may show the other variant beside the first or the same one again, so one or
    // two can be visible.
    EXPECT_GE(ShownEmoji(p), 1);
    // This is 2 s after the first call but only 1 s after the second, so the second call does not
    // postpone the hide already due.
    engine.Advance(1 + 2 * kFrame);
    EXPECT_EQ(ShownEmoji(p), 0) << "the first scheduled hide clears every emoji";

    p->ShowEmoji();
    // No frame runs between the two calls, so it is Init itself that hides the emoji and not a
    // scheduled hide.
    p->Init(G);
    EXPECT_EQ(ShownEmoji(p), 0);
    EXPECT_EQ(p->GetPassengerColor(), G);
    EXPECT_EQ(p->animator->lastTrigger(), "idle");
}

TEST_F(PassengerTest, InitAppliesTheColourMaterial) {
    CarMaterialData* materials =
        engine.scene().CreateObject("Materials")->AddComponent<CarMaterialData>();
    // Only green gets an entry. Spawn runs Init with red first, so the material found at the end
    // comes from the second Init.
    materials->_carMaterialDictionary[G] = engine::Material{"green", {0, 1, 0}, 1, false};
    Passenger* p = Spawn();
    p->Init(G);
    EXPECT_EQ(p->renders[0]->material().name, "green");
}

// ---- The Sort selection ------------------------------------------------------

TEST(SortQueue, MatchesDemandFromTheFrontBySwapping) {
    struct Case {
        const char* name;
        std::vector<ColorType> queue, demand, expected;
    };
    // Each demanded colour found is swapped into the next position from the front. With R B G R B
    // and demand B B R, the first B swaps with position 0 to give B R G R B, the next with
    // position 1 to give B B G R R, and R with position 2 to give B B R G R. A colour not found
    // leaves the position open for the next demand.
    const Case cases[] = {
        {"swap, not shift", {G, Y, B}, {B}, {B, Y, G}},
        {"several matches", {R, B, G, R, B}, {B, B, R}, {B, B, R, G, R}},
        {"absent colours use up no position", {G, R, Y}, {P, R, P, Y}, {R, Y, G}},
        {"no demand keeps the order", {G, Y, B}, {}, {G, Y, B}},
        {"demand longer than the queue", {R, B}, {B, R, R, B, G}, {B, R}},
        {"empty queue", {}, {R}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ints(PassengerManager::SortQueue(c.queue, c.demand)), Ints(c.expected));
    }
}

// ---- The queue and its rules --------------------------------------------------

namespace {

// The whole play-scene cast the queue talks to: controller, play screen,
// sounds, four open slots and one ads slot, and the 13 queue places in an L:
// places 0-8 run along +x from firstPoint (facing -x), 9-12 up +z from the
// corner at place 8 (facing -z), towards the spawn point.
class QueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.pool().Register("Passenger", BuildPassenger);
        auto& scene = engine.scene();

        gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        screen = scene.CreateObject("PlayScreen")->AddComponent<PlayScreen>();
        // The popups are created inactive, so an active one later proves that the game opened it.
        screen->continuePopup =
            scene.CreateObject("continue", nullptr, false)->AddComponent<ContinuePopup>();
        screen->losePopup = scene.CreateObject("lose", nullptr, false)->AddComponent<LosePopup>();
        screen->winPopup = scene.CreateObject("win", nullptr, false)->AddComponent<WinPopup>();
        SceneObject* audio = scene.CreateObject("Audio");
        sounds = audio->AddComponent<AudioAssistan>();
        sounds->audioSource = audio->AddComponent<engine::AudioSource>();
        // The audio backend reports one-shots by clip name, and the win test looks for this one.
        winClip.name = "win";
        sounds->win = &winClip;

        SceneObject* slotRoot = scene.CreateObject("Slots");
        slotManager = scene.CreateObject("SlotManager")->AddComponent<SlotManager>();
        for (int i = 0; i < 5; ++i) {
            SceneObject* o = scene.CreateObject("slot" + std::to_string(i), &slotRoot->transform());
            o->transform().SetPosition({-3.0f * float(i + 1), 0, 3});
            slots.push_back(o->AddComponent<Slot>());
        }
        slots[4]->openByAds = true;
        slots[4]->slotIndex = 1;
        // The order of this list is the order in which free slots are claimed, which Park relies
        // on.
        slotManager->slots = {slots[0], slots[1], slots[2], slots[3]};
        slotManager->adsSlots = {slots[4]};
        SceneObject* vip = scene.CreateObject("vip", &slotRoot->transform());
        // The VIP slot is in neither list and comes into play only when a test calls OpenVipSlot.
        slotManager->vipSLot = vip->AddComponent<Slot>();

        queue = scene.CreateObject("Queue")->AddComponent<PassengerManager>();
        queue->firstPoint = MakePoint("firstPoint", {0, 0, 0}, 0);
        for (int i = 0; i <= 8; ++i)
            queue->passengerPosition.push_back(MakePoint("place", {1.0f + i, 0, 0}, -90));
        for (int i = 9; i <= 12; ++i)
            queue->passengerPosition.push_back(MakePoint("place", {9, 0, float(i - 8)}, 180));
        queue->spawnPos = MakePoint("spawnPos", {9, 0, 6}, 180);
        // Place 12 stands at z = 4, so refills start one unit behind it and spawnPos lies one unit
        // further back.
        queue->spawnNextPassenger = MakePoint("spawnNext", {9, 0, 5}, 180);
        queue->passengerParent = &scene.CreateObject("Passengers")->transform();
        counter = scene.CreateObject("counter")->AddComponent<engine::TextLabel>();
        queue->passengerLeftText = counter;

        engine.Frame(kFrame);  // every Start: the controller clears the queue, the slots reset
        gm->jsonDatas.assign(3, LevelText{"level.json", "{}"});
    }

    Transform* MakePoint(const char* name, Vec3 pos, float yaw) {
        SceneObject* o = engine.scene().CreateObject(name);
        o->transform().SetPositionAndRotation(pos, engine::Euler(0, yaw, 0));
        return &o->transform();
    }

    // Forms the queue and waits for the run-in to end.
    void Form(const std::vector<ColorType>& colors) {
        queue->SpawnFirstTurn(Ints(colors));
        // A fixed wait is used because passsengerInPos turns true when the last place is reached,
        // while the head, with the longest run, may still be under way.
        engine.Advance(3.5f);
        ASSERT_TRUE(queue->passsengerInPos);
    }

    // The car has a colour and seats but no slot; the caller has to claim one with GetSlot.
    Car* MakeCar(ColorType color, int seats) {
        SceneObject* o = engine.scene().CreateObject("car");
        Car* c = o->AddComponent<Car>();
        c->carColorType = color;
        c->passengerAmount = seats;
        c->passengerGetIn = &o->transform();
        c->model = &o->transform();
        cars.push_back(c);
        return c;
    }

    // A car arrives in its slot: it parks and wakes the waiting head.
    Car* Park(Slot* slot, ColorType color, int seats = 4) {
        Car* c = MakeCar(color, seats);
        EXPECT_TRUE(slot->isEmpty);
        // Claims go in priority order: free slots ahead are claimed and given back.
        std::vector<Car*> ahead;
        for (Slot* next : slotManager->slots) {
            if (next == slot) break;
            if (!next->isEmpty) continue;
            ahead.push_back(MakeCar(ColorType::Green, 4));
            slotManager->GetSlot(ahead.back());
        }
        // GetSlot both reserves a slot and returns its transform, so this claims the slot and
        // proves it is the one the test asked for.
        EXPECT_EQ(slotManager->GetSlot(c), slot->transform());
        for (Car* a : ahead) slotManager->RemoveCarFromSlot(a);
        // Together with AddCar this marks the car as arrived. A car that only holds a claim counts
        // as still driving in.
        c->hasSlot = true;
        c->transform()->SetPosition(slot->transform()->position());
        slotManager->AddCar(c);
        // The flag is true while the head waits, and only then does an arriving car test it. While
        // it is false after a sending, the pending advance makes the next test, and one made here
        // would send a passenger too early.
        if (queue->isFirstPassengerMoving) queue->FirstPassengerCheck();
        return c;
    }

    // Gives the colours of the figures on the places, front first. Colours still without a figure
    // are in passengerColors.
    std::vector<ColorType> Standing() const {
        std::vector<ColorType> v;
        for (Passenger* p : queue->passengers) v.push_back(p->GetPassengerColor());
        return v;
    }

    std::vector<ColorType> Repeat(ColorType c, int n) {
        return std::vector<ColorType>(size_t(n), c);
    }
    std::vector<ColorType> Join(std::vector<ColorType> a, const std::vector<ColorType>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    std::vector<std::string> OneShots() {
        // The cast holds only while the engine runs on the null backend, which keeps the list of
        // clips played.
        return static_cast<engine::NullAudioBackend&>(engine.audio()).OneShots();
    }

    engine::Engine engine;
    GameManager* gm = nullptr;
    PlayScreen* screen = nullptr;
    AudioAssistan* sounds = nullptr;
    // A member, because the sound component keeps its address for the whole test.
    engine::AudioClip winClip;
    SlotManager* slotManager = nullptr;
    std::vector<Slot*> slots;
    PassengerManager* queue = nullptr;
    engine::TextLabel* counter = nullptr;
    std::vector<Car*> cars;
};

// Of count colours handed in, standing get a figure at once: the smaller of count and the 13
// places.
struct RunInCase {
    int count, standing;
};
class RunInTest : public QueueTest, public ::testing::WithParamInterface<RunInCase> {};

}  // namespace

TEST_P(RunInTest, FillsThePlacesItHasPassengersForAndEndsWhenTheLastPlaceIsReached) {
    const RunInCase c = GetParam();
    std::vector<ColorType> colors;
    // Alternating colours make neighbours differ, so two passengers in each other's places would
    // be noticed.
    for (int i = 0; i < c.count; ++i) colors.push_back(i % 2 ? B : R);

    queue->SpawnFirstTurn(Ints(colors));
    // The counter covers everyone still to board, including those without a figure yet: 20 colours
    // read 20 although 13 stand.
    EXPECT_EQ(counter->text, std::to_string(c.count));
    ASSERT_EQ(int(queue->passengers.size()), c.standing);
    EXPECT_EQ(int(queue->passengerColors.size()), c.count - c.standing);
    EXPECT_EQ(queue->passsengerInPos, c.count == 0) << "an empty queue has nothing to wait for";

    if (c.count > 0) {
        // Cars take taps from the frame the passenger for the last place
        // arrives; the head, with the longest run, may still be on its way.
        const size_t last = size_t(c.standing - 1);
        Transform* runner = queue->passengers[last]->transform();
        Transform* place = queue->passengerPosition[last];
        bool headThere = true;
        // The bound of 240 frames, or 4 s, keeps the loop finite if the flag never turns.
        for (int f = 0; f < 240 && !queue->passsengerInPos; ++f) {
            engine.Frame(kFrame);
            const bool arrived = engine::Distance(runner->position(), place->position()) < 1e-4f;
            // Comparing in each frame ties the flag to the very frame of arrival, neither earlier
            // nor later.
            ASSERT_EQ(queue->passsengerInPos, arrived) << "frame " << f;
            headThere = engine::Distance(queue->passengers[0]->transform()->position(),
                                         queue->passengerPosition[0]->position()) < 1e-4f;
        }
        ASSERT_TRUE(queue->passsengerInPos);
        // With a single passenger the head is also the last, so it has arrived by definition.
        EXPECT_EQ(headThere, c.standing == 1) << "the head arrives after the last place";
    }
    engine.Advance(2);
    EXPECT_TRUE(queue->passsengerInPos);
    for (int i = 0; i < c.standing; ++i) {
        SCOPED_TRACE(i);
        Transform* t = queue->passengers[size_t(i)]->transform();
        EXPECT_NEAR(
            engine::Distance(t->position(), queue->passengerPosition[size_t(i)]->position()), 0,
            1e-4f);
        EXPECT_NEAR(t->heading(), i <= 8 ? 270 : 180, 0.5f);
        EXPECT_EQ(queue->passengers[size_t(i)]->GetPassengerColor(), colors[size_t(i)]);
        EXPECT_EQ(queue->passengers[size_t(i)]->animator->lastTrigger(), "idle");
    }
}

INSTANTIATE_TEST_SUITE_P(Queue, RunInTest,
                         ::testing::Values(RunInCase{20, 13}, RunInCase{13, 13}, RunInCase{5, 5},
                                           RunInCase{1, 1}, RunInCase{0, 0}),
                         [](const ::testing::TestParamInfo<RunInCase>& i) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores; the counts differ, so they are enough.
                             return std::to_string(i.param.count) + "Passengers";
                         });

TEST_F(QueueTest, HeadBoardsTheFirstParkedCarOfItsColourAndTheQueueMovesUp) {
    Form(Join({R, B}, Repeat(G, 18)));
    Car* blue = Park(slots[0], B);
    EXPECT_EQ(blue->currentPassenger, 0) << "the red head does not match";
    Car* red = Park(slots[1], R);

    EXPECT_EQ(red->currentPassenger, 1);
    EXPECT_FALSE(queue->isFirstPassengerMoving);
    EXPECT_EQ(counter->text, "19");
    ASSERT_EQ(queue->passengersOutQueue.size(), 1u);
    EXPECT_TRUE(queue->passengersOutQueue[0]->walking());
    ASSERT_EQ(queue->passengers.size(), 13u) << "refilled at once";
    EXPECT_NEAR(engine::Distance(queue->passengers.back()->transform()->position(),
                                 queue->spawnNextPassenger->position()),
                0, 1e-4f);
    // Of 20 colours 13 stand and 7 wait. Sending the head frees a place, and the refill takes one
    // colour, leaving 6.
    EXPECT_EQ(queue->passengerColors.size(), 6u);

    engine.Advance(0.1f);
    EXPECT_EQ(blue->currentPassenger, 0) << "the next test comes 0.15 s after the boarding";
    engine.Advance(0.05f + kFrame);
    EXPECT_EQ(blue->currentPassenger, 1);
    // Long enough for both walkers to sit down and for the moved-up and refilled figures to reach
    // their places.
    engine.Advance(1.5f);
    EXPECT_TRUE(queue->isFirstPassengerMoving) << "green head waits";
    for (size_t i = 0; i < queue->passengers.size(); ++i)
        EXPECT_NEAR(engine::Distance(queue->passengers[i]->transform()->position(),
                                     queue->passengerPosition[i]->position()),
                    0, 1e-4f)
            << i;
    EXPECT_EQ(red->_currentChiar, 1);
    EXPECT_EQ(blue->_currentChiar, 1);
}

TEST_F(QueueTest, MatchingHeadsLeaveEveryPointFifteenUntilOneWaits) {
    Form(Join({R, R, R, B, R}, Repeat(G, 8)));
    Car* red = Park(slots[0], R);
    std::vector<int> sent;
    for (int step = 0; step < 4; ++step) {
        sent.push_back(red->currentPassenger);
        // The first step runs one frame longer, so each later reading falls just after a test and
        // not on its edge.
        engine.Advance(0.15f + (step == 0 ? kFrame : 0));
    }
    // One red goes when the car parks, one at 0.15 s and one at 0.30 s. At 0.45 s blue is the head
    // and finds no car, so the count stays at 3.
    EXPECT_EQ(sent, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_TRUE(queue->isFirstPassengerMoving);
    EXPECT_EQ(queue->passengers.front()->GetPassengerColor(), B);
    EXPECT_EQ(slots[0]->carInSlot, red) << "the red car keeps its free seat and stays";
    EXPECT_EQ(counter->text, "10");
    EXPECT_EQ(queue->passengers.size(), 10u) << "no colours left to refill";
}

TEST_F(QueueTest, WaitsWhileACarIsStillDrivingInAndItsArrivalTestsTheHead) {
    Form(Join({R}, Repeat(G, 12)));
    // A fifth slot is held by a car still on its way.
    slotManager->OpenVipSlot();
    Car* coming = MakeCar(R, 4);
    // Once open, the VIP slot is handed out ahead of the four empty ordinary ones.
    ASSERT_EQ(slotManager->GetSlot(coming), slotManager->vipSLot->transform());
    // None of these cars is red, so all arrived cars refuse the head. Only the claim of the car
    // still on its way keeps this from being a loss.
    for (int i = 0; i < 4; ++i) Park(slots[size_t(i)], i % 2 ? B : Y);
    EXPECT_TRUE(queue->isFirstPassengerMoving);
    EXPECT_FALSE(gm->isLose);

    coming->hasSlot = true;
    slotManager->AddCar(coming);
    queue->FirstPassengerCheck();  // what its arrival does
    EXPECT_EQ(coming->currentPassenger, 1);
}

TEST_F(QueueTest, AngryEmojisOnlyInTheFirstNinePlacesWhileWaiting) {
    // A blue car never takes a red head, so the queue stands still and index i stays the passenger
    // on place i.
    Form(Repeat(R, 13));
    Park(slots[0], B);
    ASSERT_TRUE(queue->isFirstPassengerMoving);
    for (int i = 0; i < 10; ++i) queue->FirstPassengerCheck();  // each waiting test adds a routine
    int shown = 0;
    for (int f = 0; f < int(20 / kFrame); ++f) {
        engine.Frame(kFrame);
        for (size_t i = 0; i < queue->passengers.size(); ++i) {
            int n = ShownEmoji(queue->passengers[i]);
            shown += n;
            if (i >= 9) {
                ASSERT_EQ(n, 0) << "place " << i;
            }
        }
    }
    // Without this the test would also pass if no emoji ever appeared.
    EXPECT_GT(shown, 0);
}

namespace {
// Both shown flags false means that neither popup may open, as after a replay during the delay.
struct LoseCase {
    const char* name;
    bool adsSlotUnlocked;
    bool replayBeforePopup;
    bool continueShown, loseShown;
};
class LoseTest : public QueueTest, public ::testing::WithParamInterface<LoseCase> {};
}  // namespace

TEST_P(LoseTest, EveryParkedCarWrongColourOffersContinueOrLoses) {
    const LoseCase c = GetParam();
    Form(Join({R}, Repeat(G, 12)));
    if (c.adsSlotUnlocked) slots[4]->OpenParking();
    for (Slot* s : slotManager->slots) Park(s, Y);
    EXPECT_TRUE(gm->isLose);
    queue->FirstPassengerCheck();  // a loss is announced once
    // The popup is due 2.5 s after the loss, so it must still be hidden at 2.4 s and be open one
    // frame past 2.5 s.
    engine.Advance(2.4f);
    EXPECT_FALSE(screen->continuePopup->gameObject()->activeSelf());
    EXPECT_FALSE(screen->losePopup->gameObject()->activeSelf());
    if (c.replayBeforePopup) {
        queue->Replay();
        gm->isLose = false;
    }
    engine.Advance(0.1f + kFrame);
    EXPECT_EQ(screen->continuePopup->gameObject()->activeSelf(), c.continueShown);
    EXPECT_EQ(screen->losePopup->gameObject()->activeSelf(), c.loseShown);
}

INSTANTIATE_TEST_SUITE_P(
    Queue, LoseTest,
    ::testing::Values(LoseCase{"AdsSlotLockedOffersContinue", false, false, true, false},
                      LoseCase{"AllSlotsOpenLoses", true, false, false, true},
                      LoseCase{"ReplayCancelsThePopup", false, true, false, false}),
    [](const ::testing::TestParamInfo<LoseCase>& i) { return std::string(i.param.name); });

TEST_F(QueueTest, ContinueAfterALossThatFollowedABoardingResumesTheQueue) {
    Form(Join({R, B}, Repeat(G, 11)));
    Park(slots[0], R);
    Park(slots[1], Y);
    Park(slots[2], Y);
    Park(slots[3], P);
    engine.Advance(0.15f + kFrame);  // the red head has boarded; blue matches nothing
    ASSERT_TRUE(gm->isLose);
    // The loss came from the advance after a boarding and not from a waiting head, so the flag is
    // still false. In that state a newly parked car would not test the head, which is why
    // ResumeAfterContinue has to set it again.
    ASSERT_FALSE(queue->isFirstPassengerMoving);

    // The continue grant.
    gm->Revival();
    slotManager->FirstAdsSlot()->OpenParking();
    queue->ResumeAfterContinue();
    EXPECT_FALSE(gm->isLose);
    EXPECT_TRUE(queue->isFirstPassengerMoving) << "the head waits for the new slot";

    Car* blue = Park(slots[4], B);
    EXPECT_EQ(blue->currentPassenger, 1) << "the next parked car wakes the queue";
}

TEST_F(QueueTest, ContinueDuringABoardingChainLeavesTheChainAlone) {
    Form(Join({R, B, R, G}, Repeat(Y, 9)));
    Car* red = Park(slots[0], R);
    Car* green = Park(slots[1], G);
    Park(slots[2], P);
    Park(slots[3], P);
    engine.Advance(0.15f + kFrame);
    ASSERT_TRUE(gm->isLose);

    // The standing blue, red, green become red, green, blue by swapping, so a red boards now and
    // green is next in line.
    gm->Revival();  // Sort puts a red in front: it boards at once
    EXPECT_EQ(red->currentPassenger, 2);
    slotManager->FirstAdsSlot()->OpenParking();
    queue->ResumeAfterContinue();
    // The boarding just made has its own advance pending, so the resume must leave the flag alone.
    EXPECT_FALSE(queue->isFirstPassengerMoving);
    EXPECT_EQ(green->currentPassenger, 0) << "no second test beside the chain";
    engine.Advance(0.15f + kFrame);
    EXPECT_EQ(green->currentPassenger, 1) << "the chain sends the next head";
}

TEST_F(QueueTest, SortRecoloursTheStandingQueueAndTestsTheHead) {
    Form(Join(Repeat(G, 13), {B, Y}));
    Car* blue = Park(slots[0], B, 1);
    ASSERT_TRUE(queue->isFirstPassengerMoving);

    // The single blue seat demands one blue. It is found at index 13, behind the places, and swaps
    // with the green head; after it is sent, that green refills the queue and only yellow remains.
    queue->Sort(nullptr);
    EXPECT_EQ(blue->currentPassenger, 1)
        << "the blue behind the places was swapped to the head and sent";
    ASSERT_EQ(queue->passengersOutQueue.size(), 1u);
    EXPECT_EQ(queue->passengersOutQueue[0]->GetPassengerColor(), B);
    EXPECT_EQ(Standing(), Repeat(G, 13)) << "the green it swapped with refilled the queue";
    EXPECT_EQ(queue->passengerColors, std::vector<ColorType>{Y});
    EXPECT_EQ(counter->text, "14") << "only the boarding counts";
}

TEST_F(QueueTest, SortWithoutDemandKeepsTheOrderAndTestsOnce) {
    std::vector<ColorType> colors = Join({G, Y, B, R}, Repeat(P, 11));
    Form(colors);
    queue->Sort(nullptr);
    EXPECT_EQ(Standing(), std::vector<ColorType>(colors.begin(), colors.begin() + 13));
    EXPECT_EQ(queue->passengerColors, std::vector<ColorType>(colors.begin() + 13, colors.end()));
    EXPECT_TRUE(queue->isFirstPassengerMoving);
    // No car is parked and the slots are free, so a head without a match waits and does not lose.
    EXPECT_FALSE(gm->isLose);
}

TEST_F(QueueTest, LastPassengerSentWinsOnceWithSoundAndScreenOnTime) {
    // The recorder has to exist before the win so that the event lands in it.
    Analytics::Recorder events;
    Form({R});
    ASSERT_EQ(engine::Prefs::GetInt("levelIndex"), 1);
    Park(slots[0], R);
    EXPECT_FALSE(queue->won());
    // Sending the last passenger is not yet the win. The advance 0.15 s later finds the queue
    // empty and declares it.
    engine.Advance(0.15f + kFrame);
    EXPECT_TRUE(queue->won());
    EXPECT_EQ(engine::Prefs::GetInt("levelIndex"), 2) << "progress saved at once";

    queue->Sort(nullptr);  // a test during the win sequence
    Park(slots[1], B);
    // The sound is due 2 s after the win and the popup 0.25 s after the sound; the runs stop just
    // before and just after those moments.
    engine.Advance(1.8f);
    EXPECT_TRUE(OneShots().empty());
    engine.Advance(0.2f + kFrame);
    EXPECT_EQ(OneShots(), std::vector<std::string>{"win"});
    EXPECT_FALSE(screen->winPopup->gameObject()->activeSelf());
    engine.Advance(0.25f + kFrame);
    EXPECT_TRUE(screen->winPopup->gameObject()->activeSelf());
    EXPECT_TRUE(events.Has("WIN_LEVEL_001"));

    engine.Advance(3);
    // By now a second win started by the sort or the blue car above would have shown itself.
    EXPECT_EQ(engine::Prefs::GetInt("levelIndex"), 2) << "the win is not counted twice";
    EXPECT_EQ(OneShots().size(), 1u);
}

TEST_F(QueueTest, ReplayStopsWalkersSoNoSeatIsFilled) {
    Form(Repeat(R, 15));
    Car* red = Park(slots[0], R);
    ASSERT_EQ(queue->passengersOutQueue.size(), 1u);

    queue->Replay();
    EXPECT_TRUE(queue->passengers.empty());
    EXPECT_TRUE(queue->passengersOutQueue.empty());
    // The emptied queue is back in its waiting state, with no advance pending.
    EXPECT_TRUE(queue->isFirstPassengerMoving);
    engine.Advance(1.5f);
    EXPECT_EQ(red->_currentChiar, 0);
    EXPECT_EQ(red->currentPassenger, 1) << "only the one sent before the replay";
    // The counts agree only if the standing figures, the refill and the stopped walker have all
    // gone back to the pool.
    EXPECT_EQ(engine.pool().FreeCount("Passenger"), engine.pool().BuiltCount("Passenger"));
}

// While a boarding is under way the queue tests itself: a car that parks
// then leaves the next test to the advance, and a test made in the meantime
// (the Sort booster's) already sees the new head, never the one sent.
TEST_F(QueueTest, TestsWhileTheQueueIsBusySeeTheNewHeadAndNeverSendOneTwice) {
    Form(Join({R, B, B}, Repeat(G, 17)));
    Car* red = Park(slots[0], R);
    ASSERT_EQ(red->currentPassenger, 1);
    ASSERT_FALSE(queue->isFirstPassengerMoving) << "busy: the advance is pending";

    // A blue car parks the way a car does: its arrival makes no test now.
    Car* blue = MakeCar(B, 4);
    // The red car holds slot 0, so the next claim falls to slot 1.
    ASSERT_EQ(slotManager->GetSlot(blue), slots[1]->transform());
    blue->hasSlot = true;
    // This is the car's own arrival path, unlike Park, so it shows that the car itself respects
    // the busy flag.
    blue->GetInSlot();
    EXPECT_EQ(blue->currentPassenger, 0) << "the advance makes the next test, 0.15 s on";

    // A test in the meantime sends the new head, not the red one again.
    queue->FirstPassengerCheck();
    EXPECT_EQ(red->currentPassenger, 1);
    EXPECT_EQ(blue->currentPassenger, 1);
    EXPECT_EQ(queue->passengersOutQueue.size(), 2u);
    EXPECT_EQ(counter->text, "18");

    // The advance pending since the red boarding finds the second blue at the head. The counter
    // goes from 20 to 17 over the three sendings.
    engine.Advance(0.15f + kFrame);
    EXPECT_EQ(blue->currentPassenger, 2) << "the advances go on with the next blue";
    EXPECT_EQ(red->currentPassenger, 1);
    engine.Advance(1.0f);
    EXPECT_TRUE(queue->isFirstPassengerMoving) << "the green head waits";
    EXPECT_EQ(counter->text, "17");
    EXPECT_EQ(red->_currentChiar + blue->_currentChiar, 3) << "every passenger sent sat down once";
}
