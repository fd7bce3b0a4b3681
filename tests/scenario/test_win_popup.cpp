// The win popup through the real game: the arrow's bands, the texts that
// follow it, the two ways to take the reward, and the coins that pay it.
#include <algorithm>
#include <string>
#include <vector>

#include "PlaySteps.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenAnimation.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "services/ManagerAds.h"
#include "ui/MoneyClaimFx.h"
#include "ui/PlayScreen.h"
#include "ui/WinPopup.h"

using namespace play;
using nlohmann::json;

namespace {

WinPopup* Popup(Scenario& s) {
    return s.game->scene().screen->winPopup;
}

bool Shown(Scenario& s) {
    return Popup(s)->gameObject()->activeInHierarchy();
}

// Wins the one-car fixture level and waits for the popup.
void ToWinPopup(Scenario& s) {
    Formed(s);
    Park(s, 0);
    ASSERT_GE(StepUntil(
                  s, [&] { return Shown(s); }, 10),
              0)
        << "the win popup never opened";
}

// Holds the arrow at `degrees` (its swing paused), as if the player stopped it there.
void HoldArrow(Scenario& s, float degrees) {
    Popup(s)->_arrowSwing->Pause();
    Popup(s)->arrow->SetLocalRotation(engine::Euler(0, 0, degrees));
}

// The run's ad service, with no video ever ready: the tests hand the grant over themselves.
ManagerAds* AddAds(Scenario& s, bool noAds) {
    ManagerAds* ads = ManagerAds::ins;
    if (!ads) ads = Eng(s).scene().CreateObject("ManagerAds")->AddComponent<ManagerAds>();
    ads->isNoAds = noAds;
    s.Run("ad fill off\n");
    return ads;
}

// Frames until the popup has closed, collecting every rise of the balance.
std::vector<int> CoinSteps(Scenario& s) {
    std::vector<int> steps;
    int last = engine::Prefs::GetInt("coin");
    StepUntil(
        s,
        [&] {
            int now = engine::Prefs::GetInt("coin");
            if (now != last) steps.push_back(now - last);
            last = now;
            return !Shown(s) && Popup(s)->moneyClaimFx->coinsInFlight() == 0;
        },
        5);
    return steps;
}

TEST(WinPopup, TheArrowAnglePicksItsBandWithStrictBounds) {
    struct Case {
        float degrees;
        int multiplier;
    };
    const Case cases[] = {{16, 2},    {15.9f, 3}, {2.4f, 5},   {357, 5}, {-3, 5},
                          {354, 4},   {345, 3},   {340, 2},    {0, 2},   {2.5f, 2},
                          {9.5f, 2},  {21, 2},    {20.9f, 2},  {12, 3},  {6, 4},
                          {-4.5f, 2}, {-19, 2},   {-18.9f, 3}, {180, 2}};
    Scenario s;
    WinPopup* popup = Popup(s);
    for (const Case& c : cases) {
        popup->arrow->SetLocalRotation(engine::Euler(0, 0, c.degrees));
        EXPECT_EQ(popup->RewardBonus(), c.multiplier) << c.degrees << " degrees";
        float z = c.degrees < 0 ? c.degrees + 360 : c.degrees;
        EXPECT_EQ(WinPopup::MultiplierForAngle(z), c.multiplier) << c.degrees << " degrees";
    }
}

TEST(WinPopup, TheSwingReachesEveryBandAndBothTextsFollowOneReadingEachFrame) {
    Scenario s(Scenario::Fixture("queue/win"));
    ToWinPopup(s);
    WinPopup* popup = Popup(s);
    const int base = popup->_rewardCoin;
    EXPECT_EQ(base, s.game->scene().game->coinConfig.rewardCoin);
    EXPECT_EQ(popup->rewardText->text, " + " + std::to_string(base));
    bool seen[6] = {};
    for (int frame = 0; frame < 240; ++frame) {
        // The frame's refresh reads the arrow where the last frame left it.
        const int m = popup->RewardBonus();
        Step(s);
        seen[m] = true;
        ASSERT_EQ(popup->bonusText->text, "GET X" + std::to_string(m)) << "frame " << frame;
        ASSERT_EQ(popup->rewardBonus->text, std::to_string(base * m)) << "frame " << frame;
    }
    for (int m = 2; m <= 5; ++m) EXPECT_TRUE(seen[m]) << "x" << m << " never came up";
}

TEST(WinPopup, TheNoThanksButtonGrowsInAndBecomesUsable) {
    Scenario s(Scenario::Fixture("queue/win"));
    ToWinPopup(s);
    engine::SceneObject* nothank = Popup(s)->nothank;
    EXPECT_TRUE(nothank->activeInHierarchy());
    EXPECT_EQ(nothank->transform().localScale().x, 0);
    // Too small to press yet: the press finds no button and nothing happens.
    s.Run("press PlayScreen/WinPopup/card/noThankButton\n");
    EXPECT_FALSE(Popup(s)->isPaying());
    s.Run("advance 1.6\n");
    EXPECT_NEAR(nothank->transform().localScale().x, 1, 1e-3);
    s.Run("press PlayScreen/WinPopup/card/noThankButton\n");
    EXPECT_TRUE(Popup(s)->isPaying());
}

TEST(WinPopup, NoThanksPaysTheBaseRewardCoinByCoinThenTheNextLevelThenItsEvent) {
    Scenario s(Scenario::Fixture("queue/win"));
    s.game->scene().game->coinConfig.rewardCoin = 7;
    ToWinPopup(s);
    HoldArrow(s, 12);  // x3, which the plain reward ignores
    s.Run("advance 1.6\n");
    s.State();
    const int before = engine::Prefs::GetInt("coin");
    const double pressed = Now(s);
    s.Run("press PlayScreen/WinPopup/card/noThankButton\n");
    EXPECT_FALSE(Popup(s)->reward->activeSelf());
    EXPECT_FALSE(Popup(s)->nothank->activeSelf());
    // The event follows the next level's start, never before it.
    const double waited = StepUntil(
        s,
        [&] {
            json events = s.State()["events"];
            if (events.empty()) return false;
            EXPECT_EQ(events,
                      json::array({"START_LEVEL_002", "PLAY_LEVEL_002", "BUTTON_WIN_NOTHANK"}));
            return true;
        },
        4);
    ASSERT_GE(waited, 0) << "the event never came";
    EXPECT_NEAR(Now(s) - pressed, 1.75, 0.05);
    EXPECT_EQ(engine::Prefs::GetInt("coin"), before + 7);
    EXPECT_EQ(s.game->scene().game->currentLevel, 2);
    EXPECT_FALSE(Shown(s));
}

TEST(WinPopup, CoinsLandOneByOneWithTheRestOnTheLast) {
    for (bool ad : {false, true}) {
        SCOPED_TRACE(ad ? "advertisement" : "no thanks");
        Scenario s(Scenario::Fixture("queue/win"));
        s.game->scene().game->coinConfig.rewardCoin = 7;
        AddAds(s, /*noAds=*/true);
        ToWinPopup(s);
        HoldArrow(s, 12);
        s.Run("advance 1.6\n");
        s.State();
        s.Run(ad ? "press PlayScreen/WinPopup/card/rewardButton\n"
                 : "press PlayScreen/WinPopup/card/noThankButton\n");
        json st = s.State();
        EXPECT_EQ(st["win"]["paying"], true);
        // The big number is what is paid from the moment it is taken, and stays so.
        const std::string paid = ad ? "21" : "7";
        EXPECT_EQ(st["win"]["rewardBonus"], paid);
        s.Run("advance 0.5\n");
        EXPECT_EQ(s.State()["win"]["rewardBonus"], paid);
        const std::vector<int> steps = CoinSteps(s);
        const std::vector<int> want =
            ad ? std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 3} : std::vector<int>{1, 1, 1, 1, 3};
        EXPECT_EQ(steps, want);
        EXPECT_EQ(CountOneShots(s, "addcoin"), int(want.size()));
        // With no video to wait for the ad path logs nothing.
        json events = s.State()["events"];
        EXPECT_EQ(std::count(events.begin(), events.end(), "BUTTON_WIN_ADS"), 0);
        EXPECT_EQ(s.game->scene().game->currentLevel, 2);
    }
}

TEST(WinPopup, AnAdThatIsNotReadyLogsItsEventAndLeavesThePopupAsItWas) {
    Scenario s(Scenario::Fixture("queue/win"));
    AddAds(s, /*noAds=*/false);
    ToWinPopup(s);
    s.Run("advance 1.6\n");
    s.State();
    const int before = engine::Prefs::GetInt("coin");
    s.Run("press PlayScreen/WinPopup/card/rewardButton\n");
    json st = s.State();
    EXPECT_EQ(st["events"], json::array({"BUTTON_WIN_ADS"}));
    EXPECT_EQ(st["toasts"], json::array({"VIDEO ADS NOT AVAILABLE!!!"}));
    EXPECT_EQ(st["win"]["shown"], true);
    EXPECT_EQ(st["win"]["paying"], false);
    EXPECT_TRUE(Popup(s)->reward->activeSelf() && Popup(s)->nothank->activeSelf());
    EXPECT_FALSE(Popup(s)->_arrowSwing->isPaused());
    s.Run("advance 3\n");
    EXPECT_EQ(engine::Prefs::GetInt("coin"), before);
    EXPECT_TRUE(Shown(s));

    // A grant that arrives after the plain reward was taken pays nothing more.
    ManagerAds::ins->OnCompleteRewardMethod = [p = Popup(s)](bool) { p->AdsReward(); };
    s.Run("press PlayScreen/WinPopup/card/noThankButton\nadvance 2\n");
    EXPECT_EQ(s.game->scene().game->currentLevel, 2);
    const int paid = engine::Prefs::GetInt("coin");
    ManagerAds::ins->CompleteRewardedVideo(true);
    s.Run("advance 3\n");
    EXPECT_EQ(engine::Prefs::GetInt("coin"), paid);
    EXPECT_EQ(s.game->scene().game->currentLevel, 2);
}

TEST(WinPopup, TheAdRewardReadsTheArrowWhenItIsGrantedAndTheNextWinSwingsAgain) {
    Scenario s(Scenario::Fixture("queue/win"));
    s.game->scene().game->coinConfig.rewardCoin = 10;
    ManagerAds* ads = AddAds(s, false);
    ToWinPopup(s);
    HoldArrow(s, 1);  // x5 at the tap
    s.Run("press PlayScreen/WinPopup/card/rewardButton\n");
    HoldArrow(s, 6);  // x4 when the video grants
    ads->OnCompleteRewardMethod = [p = Popup(s)](bool) { p->AdsReward(); };
    const int before = engine::Prefs::GetInt("coin");
    ads->CompleteRewardedVideo(true);
    EXPECT_EQ(Popup(s)->rewardBonus->text, "40");
    EXPECT_EQ(CoinSteps(s).size(), 10u);
    EXPECT_EQ(engine::Prefs::GetInt("coin"), before + 40);
    EXPECT_EQ(s.game->scene().game->currentLevel, 2);

    // The second level of the fixture wins too: the popup opens swinging, with
    // both buttons and the no-thanks button from nothing again.
    Formed(s);
    Park(s, 0);
    ASSERT_GE(StepUntil(
                  s, [&] { return Shown(s); }, 10),
              0);
    EXPECT_FALSE(Popup(s)->_arrowSwing->isPaused());
    EXPECT_TRUE(Popup(s)->reward->activeSelf());
    EXPECT_EQ(Popup(s)->nothank->transform().localScale().x, 0);
    EXPECT_FALSE(Popup(s)->isPaying());
}

}  // namespace

namespace {

// The win is celebrated as the popup opens: the banner names the level won,
// confetti falls and clears, and the hand feels it only with vibration on.
TEST(WinPopup, OpensWithABannerConfettiAndAHapticWin) {
    for (bool vibration : {true, false}) {
        SCOPED_TRACE(vibration ? "vibration on" : "vibration off");
        Scenario s(Scenario::Fixture("queue/win"));
        s.game->scene().game->canHaptic = vibration;
        ToWinPopup(s);
        json st = s.State();
        EXPECT_EQ(st["win"]["banner"], "LEVEL 1 COMPLETE!");
        EXPECT_GT(st["win"]["confetti"].get<int>(), 30);
        EXPECT_EQ(st["haptics"]["success"], vibration ? 1 : 0);
        // The car that left full ticked once too.
        EXPECT_EQ(st["haptics"]["light"], vibration ? 1 : 0);
        s.Run("advance 3\n");
        EXPECT_EQ(s.State()["win"]["confetti"], 0) << "and it clears";
    }
}

}  // namespace
