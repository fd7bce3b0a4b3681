// The first level's tutorial through the real game: the hand guides the
// first four taps, other cars ignore taps meanwhile, and a saved later level
// or the tools' switch leaves it out.
#include <string>

#include "PlaySteps.h"
#include "engine/physics/BoxCollider.h"
#include "ui/tutorial/TutManager.h"

using namespace play;
using nlohmann::json;

namespace {

TutManager* Tut(Scenario& s) {
    return s.game->scene().tut;
}

json Tutorial(Scenario& s) {
    return s.State()["tutorial"];
}

// Where the hand stands for each stage, against the car it guides: beside
// the car's rear, the finger pointing up the board at it.
void ExpectHandAt(Scenario& s, int car) {
    const engine::Vec3 hand = Tut(s)->hand->position();
    const engine::Vec3 at = CarAt(s, car)->transform()->position();
    EXPECT_NEAR(hand.x, at.x, 0.6f) << "car " << car;
    EXPECT_GT(at.z - hand.z, 1.5f) << "car " << car;
    EXPECT_LT(at.z - hand.z, 3.5f) << "car " << car;
}

TEST(Tutorial, GuidesTheFirstFourTapsAndIgnoresTheOtherCars) {
    Scenario s("", 1, /*tutorial=*/true);
    json t = Tutorial(s);
    EXPECT_EQ(t["hand"], false);  // not before the queue has formed
    Formed(s);
    Step(s);
    t = Tutorial(s);
    EXPECT_EQ(t["done"], false);
    EXPECT_EQ(t["hand"], true);
    EXPECT_EQ(t["tappable"], json::array({0}));

    for (int stage = 1; stage <= 4; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        EXPECT_EQ(Tut(s)->currentStage, stage);
        ExpectHandAt(s, stage - 1);
        // Any other car still on the board takes no tap.
        for (int other = stage; other < 4; ++other) {
            Tap(s, other);
            EXPECT_FALSE(CarAt(s, other)->hasSlot) << "car " << other;
        }
        EXPECT_EQ(Tut(s)->currentStage, stage);
        Tap(s, stage - 1);
        EXPECT_TRUE(CarAt(s, stage - 1)->hasSlot);
        s.Run("advance 0.5\n");
    }
    t = Tutorial(s);
    EXPECT_EQ(t["currentStage"], 5);
    EXPECT_EQ(t["hand"], false);
    // A fifth accepted tap (a later car of the level would make one) changes nothing.
    Tut(s)->UpStage();
    EXPECT_EQ(Tut(s)->currentStage, 5);
    EXPECT_FALSE(Tut(s)->hand->gameObject()->activeSelf());
    ASSERT_GE(StepUntil(
                  s, [&] { return s.State()["won"].get<bool>(); }, 20),
              0);
}

TEST(Tutorial, ASavedLaterLevelOrTheToolsSwitchLeaveItOut) {
    struct Case {
        const char* what;
        bool tutorialOn;
        const char* script;
    };
    // Level 2 saved (with level 1 shown, as a restored profile could have it),
    // and the switch on a fresh profile.
    for (const Case c :
         {Case{"saved level 2", true, "pref level 2\n"}, Case{"--no-tutorial", false, ""}}) {
        SCOPED_TRACE(c.what);
        Scenario s("", 1, c.tutorialOn);
        if (*c.script) {
            s.Run(c.script);
            Tut(s)->Awake();  // the scene's creation reads the saved level
        }
        Formed(s);
        Step(s);
        json t = Tutorial(s);
        EXPECT_EQ(t["done"], true);
        EXPECT_EQ(t["hand"], false);
        EXPECT_EQ(t["tappable"], json::array({0, 1, 2, 3}));
        Tap(s, 3);  // any car, in any order
        EXPECT_TRUE(CarAt(s, 3)->hasSlot);
        Tut(s)->UpStage();
        EXPECT_EQ(Tut(s)->currentStage, 1);
    }
}

TEST(Tutorial, AReplayDuringStageThreeStartsAgainFromStageOneWithTheNewCars) {
    Scenario s("", 1, /*tutorial=*/true);
    Formed(s);
    Step(s);
    Tap(s, 0);
    s.Run("advance 0.5\n");
    Tap(s, 1);
    EXPECT_EQ(Tut(s)->currentStage, 3);
    s.Run("press PlayScreen/replayButton\npress PlayScreen/ReplayPopup/card/replayButton\n");
    Formed(s);
    Step(s);
    json t = Tutorial(s);
    EXPECT_EQ(t["currentStage"], 1);
    EXPECT_EQ(t["hand"], true);
    EXPECT_EQ(t["tappable"], json::array({0}));
    ExpectHandAt(s, 0);
    for (int car = 0; car < 4; ++car) {
        Tap(s, car);
        EXPECT_TRUE(CarAt(s, car)->hasSlot) << "car " << car;
        s.Run("advance 0.5\n");
    }
    EXPECT_EQ(Tut(s)->currentStage, 5);
    ASSERT_GE(StepUntil(
                  s, [&] { return s.State()["won"].get<bool>(); }, 20),
              0);
}

}  // namespace
