// The game clock has one owner: overlapping popups, questions, forms and
// videos that open and close in any order never leave it stopped with
// nothing open, and the win and lose moments close the offers behind them.
#include <string>

#include "PlaySteps.h"
#include "engine/core/GamePauses.h"
#include "engine/platform/LocalConsentService.h"
#include "engine/platform/PlatformServices.h"
#include "ui/PlayScreen.h"
#include "ui/WinPopup.h"

using namespace play;
using nlohmann::json;

namespace {

bool Has(const json& list, const std::string& name) {
    for (const json& e : list)
        if (e == name) return true;
    return false;
}

// Nothing is open and the clock runs: game time moves with the frames.
void ExpectClockRuns(Scenario& s) {
    const json st = s.State();
    EXPECT_EQ(st["pauses"], json::array());
    EXPECT_EQ(st["timeScale"], 1.0);
    const double t = Now(s);
    s.Run("advance 1\n");
    EXPECT_GT(Now(s), t + 0.9) << "the time stands still";
}

}  // namespace

TEST(GameClock, PausesStopTheClockUntilTheLastIsReleased) {
    engine::Engine e;
    engine::GamePauses& p = e.pauses();
    p.Hold("SortPopUp");
    p.Hold("QuitPopup");
    p.Hold("SortPopUp");  // one hold per name
    EXPECT_EQ(e.time().timeScale, 0);
    p.Release("SortPopUp");
    EXPECT_EQ(e.time().timeScale, 0) << "the question still holds the clock";
    p.Release("RewardedVideo");  // not held: nothing changes
    EXPECT_EQ(p.held(), std::vector<std::string>{"QuitPopup"});
    p.Release("QuitPopup");
    EXPECT_EQ(e.time().timeScale, 1);
    EXPECT_FALSE(p.any());
}

TEST(GameClock, BackDuringARewardedVideoOverABoosterLeavesTheClockRunning) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    s.Run(
        "ad fill on\nadvance 3\npress PlayScreen/sortButton\n"
        "press PlayScreen/SortPopUp/card/adsButton\nback\nback\n");
    json st = s.State();
    ASSERT_TRUE(st["ads"]["showing"]);
    ASSERT_TRUE(Has(st["popups"], "QuitPopup")) << "the second Back asks under the video";
    EXPECT_EQ(st["pauses"], json::array({"SortPopUp", "RewardedVideo", "QuitPopup"}));
    s.Run(
        "press Services/RewardedVideo/confirm/card/keepWatchingButton\nad reward\n"
        "advance 0.1\n");
    st = s.State();
    EXPECT_FALSE(Has(st["popups"], "SortPopUp")) << "the reward closed the booster";
    EXPECT_EQ(st["pauses"], json::array({"QuitPopup"})) << "the question still stops the game";
    EXPECT_EQ(st["timeScale"], 0.0);
    s.Run("press PlayScreen/QuitPopup/card/closeButton\n");
    ExpectClockRuns(s);
}

TEST(GameClock, BackUnderTheConsentFormLeavesTheClockRunning) {
    HeadlessOptions o = Scenario::Options(Scenario::Fixture("levels"));
    o.platform = engine::AppServices::Platform::Android;
    Scenario s(o);
    ASSERT_TRUE(s.game);
    ASSERT_TRUE(s.State()["consent"]["formShown"]);
    s.Run("back\npress Services/ConsentForm/card/acceptButton\n");
    json st = s.State();
    EXPECT_EQ(st["pauses"], json::array({"QuitPopup"}));
    s.Run("press PlayScreen/QuitPopup/card/closeButton\n");
    ExpectClockRuns(s);
}

// The press lands in the frame a level-ending popup opens: each frame the
// button is pressed, and while the level goes on the popup it opened is
// closed again, until the end popup shows.
TEST(GameClock, AnOfferPressedAsTheLevelEndsIsClosedByTheEndPopup) {
    struct Case {
        const char* fixture;
        const char* button;
        const char* popup;
        const char* endPopup;
        int parked;  // cars parked to end the level: the win, or a full car park
    };
    const Case cases[] = {
        {"queue/win", "settingButton", "SettingPopup", "WinPopup", 1},
        {"popups/continue", "settingButton", "SettingPopup", "ContinuePopup", 4},
        {"popups/continue", "sortButton", "SortPopUp", "ContinuePopup", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.popup);
        Scenario s(Scenario::Fixture(c.fixture));
        ASSERT_TRUE(s.game);
        Formed(s);
        for (int i = 0; i < c.parked; ++i) Park(s, i);
        const std::string press = std::string("press PlayScreen/") + c.button + "\n";
        const std::string close =
            std::string("press PlayScreen/") + c.popup + "/card/closeButton\n";
        json st;
        for (int frame = 0; frame < 60 * 30; ++frame) {
            s.Run(press);
            st = s.State();
            if (Has(st["popups"], c.endPopup)) break;
            if (Has(st["popups"], c.popup)) s.Run(close);
        }
        ASSERT_TRUE(Has(st["popups"], c.endPopup));
        EXPECT_FALSE(Has(st["popups"], c.popup)) << "both popups open";
        ExpectClockRuns(s);
    }
}

TEST(GameClock, BoostersCannotBeBoughtOnceTheLevelIsWon) {
    Scenario s(Scenario::Fixture("queue/win"));
    ASSERT_TRUE(s.game);
    Formed(s);
    Park(s, 0);
    ASSERT_GE(StepUntil(s, [&] { return Queue(s)->won(); }), 0);
    s.Run("pref coin 500\npress PlayScreen/vipslotButton\n");
    json st = s.State();
    EXPECT_FALSE(Has(st["popups"], "VipSlotPopup"));
    EXPECT_EQ(st["pauses"], json::array());
    EXPECT_EQ(st["coin"], 500);
    // The win popup comes and pays as before.
    ASSERT_GE(StepUntil(s, [&] { return s.State()["win"]["shown"].get<bool>(); }), 0);
}
