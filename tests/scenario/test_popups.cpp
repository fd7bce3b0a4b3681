// The booster popups: price, payment, the clock stopped while they show.
#include <algorithm>
#include "PlaySteps.h"

#include "ScenarioFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TweenAnimation.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/App.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/GameManager.h"
#include "services/ManagerAds.h"
#include "ui/PlayScreen.h"
#include "ui/PopupBase.h"
#include "ui/WinPopup.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_popups {

// Takes each popup through opening, a press one coin short, a press with the exact price and, for
// two of them, closing. State() hands out the events and toasts since the last reading, so each
// expected array covers just the step before it.
TEST(BoosterPopups, PayWithCoinsOrCloseWhileTheClockStands) {
    struct Case {
        const char* button;
        const char* popup;
        const char* event;
        int price;
    };
    // The prices are written out and not taken from coinConfig, so a changed price fails here. The
    // event word is set between BUTTON_ and _OPEN, _COIN or _CLOSE. The paths must match the
    // scene's names letter for letter, cointButton included.
    const Case cases[] = {{"sortButton", "SortPopUp", "SORT", 90},
                          {"shuffleButton", "ShufflePopup", "SHUFFLE", 90},
                          {"vipslotButton", "VipSlotPopup", "VIPSLOT", 120}};
    for (const Case& c : cases) {
        // A new game for each popup, so that coins, clock and counters left by one purchase do not
        // reach the next case.
        Scenario s(Scenario::Fixture("levels"));
        ASSERT_TRUE(s.game);
        const std::string open = std::string("PlayScreen/") + c.button;
        const std::string pay = std::string("PlayScreen/") + c.popup + "/card/cointButton";
        const std::string close = std::string("PlayScreen/") + c.popup + "/card/closeButton";
        // The state line in the middle reads off what the start of the level logged. Without it
        // the events compared below would hold more than the press.
        s.Run("advance 4\nstate\npress " + open + "\n");
        auto st = s.State();
        EXPECT_EQ(st["timeScale"], 0.0) << c.popup << " stops the clock";
        EXPECT_EQ(st["events"],
                  nlohmann::json::array({std::string("BUTTON_") + c.event + "_OPEN"}));

        // Too few coins: a toast, the popup stays and nothing is charged.
        s.Run("pref coin " + std::to_string(c.price - 1) + "\npress " + pay + "\n");
        // For sort this is 89 coins against a price of 90, the largest balance that must be
        // refused.
        st = s.State();
        EXPECT_EQ(st["toasts"], nlohmann::json::array({"Not enough coin"})) << c.popup;
        EXPECT_EQ(st["coin"], c.price - 1);
        EXPECT_EQ(st["timeScale"], 0.0);
        EXPECT_TRUE(st["events"].empty());
        EXPECT_EQ(st["haptics"]["light"], 0) << "no purchase, no tick";

        // Presses the same button again without reopening, which works only because the refusal
        // left the popup up.
        s.Run("pref coin " + std::to_string(c.price) + "\npress " + pay + "\n");
        st = s.State();
        EXPECT_EQ(st["coin"], 0) << c.popup << ": exactly the price leaves 0";
        EXPECT_EQ(st["haptics"]["light"], 1) << "the purchase is felt";
        EXPECT_EQ(st["timeScale"], 1.0);
        EXPECT_EQ(st["events"],
                  nlohmann::json::array({std::string("BUTTON_") + c.event + "_COIN"}));
        // The VIP purchase shows at once in the state: the permission is set and a slot of kind
        // "vip" stands first in the row.
        if (std::string(c.popup) == "VipSlotPopup") {
            EXPECT_TRUE(st["canMoveByVipSlot"].get<bool>());
            EXPECT_EQ(st["slots"][0]["kind"], "vip");
        }

        // Closing logs its event and starts the clock again.
        if (std::string(c.popup) != "VipSlotPopup") {
            // The balance is 0 after the purchase and the popup still opens: coins are asked for
            // at the pay button, not at the door.
            s.Run("press " + open + "\npress " + close + "\n");
            st = s.State();
            EXPECT_EQ(st["timeScale"], 1.0);
            EXPECT_EQ(st["events"],
                      nlohmann::json::array({std::string("BUTTON_") + c.event + "_OPEN",
                                             std::string("BUTTON_") + c.event + "_CLOSE"}));
        }
    }
}

// Both the stored preference and the live flag are read while the popup is still open and the
// clock stands, so a switch that waited for the close button or for game time would fail.
TEST(SettingsPopup, SwitchesTakeEffectAndAreSavedAtOnce) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    engine::Scene& scene = s.game->engine().scene();
    // activeSelf is the object's own flag, whatever its parents are. The path must exist, but the
    // object may be inactive: the hidden "off" picture is asked for too.
    auto shown = [&](const char* path) { return scene.FindPath(path)->activeSelf(); };
    s.Run("advance 4\nstate\npress PlayScreen/settingButton\n");
    auto st = s.State();
    EXPECT_EQ(st["timeScale"], 0.0);
    EXPECT_EQ(st["events"], nlohmann::json::array({"BUTTON_SETTING_OPEN"}));
    EXPECT_TRUE(shown("PlayScreen/SettingPopup/card/soundSetting/on"));
    EXPECT_FALSE(shown("PlayScreen/SettingPopup/card/soundSetting/off"));
    EXPECT_EQ(scene.FindPath("PlayScreen/SettingPopup/card/verisonText")
                  ->GetComponent<engine::Text>()
                  ->text,
              "Version_" + s.game->engine().app().version);

    // Both switches start on, so one press each turns them off.
    s.Run(
        "press PlayScreen/SettingPopup/card/soundSetting\npress "
        "PlayScreen/SettingPopup/card/hapticSetting\n");
    EXPECT_EQ(engine::Prefs::GetInt("sound"), 0);
    EXPECT_EQ(engine::Prefs::GetInt("haptic"), 0);
    EXPECT_FALSE(s.game->scene().game->canPlayMusic);
    EXPECT_FALSE(s.game->scene().game->canHaptic);
    EXPECT_TRUE(shown("PlayScreen/SettingPopup/card/soundSetting/off"));
    EXPECT_TRUE(shown("PlayScreen/SettingPopup/card/hapticSetting/off"));

    // The state line comes after the close and before the tap, so the sounds read next belong to
    // the tap alone. The tap also shows that the board takes input again.
    s.Run("press PlayScreen/SettingPopup/card/closeButton\nstate\ntap car 0\n");
    st = s.State();
    EXPECT_EQ(st["timeScale"], 1.0);
    EXPECT_TRUE(st["cars"][0]["hasSlot"].get<bool>()) << "the tap still works";
    EXPECT_TRUE(st["sounds"].empty()) << "sound off silences every effect";

    // A second press on the same switch turns it back on; the haptic switch is left off.
    s.Run("press PlayScreen/settingButton\npress PlayScreen/SettingPopup/card/soundSetting\n");
    EXPECT_EQ(engine::Prefs::GetInt("sound"), 1);
    EXPECT_TRUE(s.game->scene().game->canPlayMusic);
    EXPECT_TRUE(shown("PlayScreen/SettingPopup/card/soundSetting/on"));
}

TEST(Toasts, TheDriverKeepsOnlyTheLatestUntilRead) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    // Empties the list of anything shown while the level started, so that the counting below
    // begins at "0".
    s.State();
    // Ten more than the driver keeps: toasts 0 to 9 fall out, "10" becomes the oldest one left and
    // n - 1 the newest.
    const size_t n = HeadlessGame::kKeptToasts + 10;
    for (size_t i = 0; i < n; ++i) s.game->scene().screen->ShowNoti(std::to_string(i));
    std::vector<std::string> kept = s.game->TakeToasts();
    ASSERT_EQ(kept.size(), HeadlessGame::kKeptToasts) << "a game nobody reads stays small";
    EXPECT_EQ(kept.front(), "10");
    EXPECT_EQ(kept.back(), std::to_string(n - 1));
    EXPECT_TRUE(s.State()["toasts"].empty()) << "taken once";
}

// ---- The rewarded paths, the continue offer and the end of a level -----------

namespace {

using nlohmann::json;
using namespace play;

// Follows s.game without a test of its own, so callers assert s.game first. The pointer belongs to
// the scenario's game and must not outlive it.
PlayScreen* Screen(Scenario& s) {
    return s.game->scene().screen;
}

/// queue/resume: four cars fill the open slots, the reds board and the grays
/// find no car: a loss with both ads slots still locked.
void LoseLevel(Scenario& s) {
    // Returns as soon as the game marks the loss, which is before the continue offer opens. A test
    // can act in that gap, or call AwaitOffer to pass it. A failed assertion here ends only this
    // helper, not the test that called it.
    Formed(s);
    for (int i = 0; i < 4; ++i) Park(s, i);
    ASSERT_GE(StepUntil(
                  s, [&] { return s.game->scene().game->isLose; }, 2),
              0);
}

/// Runs until the continue or lose popup opens.
void AwaitOffer(Scenario& s, const char* popup) {
    // Looks the popup up again at each step and accepts its own active flag. The limit of 3 covers
    // the delay between the loss and the offer; a negative result means that it ran out.
    ASSERT_GE(StepUntil(
                  s,
                  [&] {
                      return s.game->engine()
                          .scene()
                          .FindPath(std::string("PlayScreen/") + popup)
                          ->activeSelf();
                  },
                  3),
              0)
        << popup << " never opened";
}

/// Ads slots are in play once unlocked.
int AdsSlotsOpen(const json& st) {
    // Each comparison adds 0 or 1. A locked ads slot does not show up under this kind, so the
    // count is 0 at the start of queue/resume and 1 after one grant.
    int n = 0;
    for (const auto& slot : st["slots"]) n += slot["kind"] == "ads";
    return n;
}

// Compares whole strings, so a path has to be given in full. An empty list gives false.
bool Has(const json& list, const std::string& item) {
    for (const auto& e : list)
        if (e == item) return true;
    return false;
}

}  // namespace

// Each offer is reached in a game of its own, by a press, a loss or a win, because the grants
// change the slots, the loss flag or the level. Pressing the video button must then give the
// reward within that same script line, with no ad request, event or toast.
TEST(RewardedOffers, WithNoAdsEveryVideoButtonGrantsAtOnceAndAsksForNoVideo) {
    enum class Via { Press, Loss, Win };  // how the popup is reached
    struct Case {
        Via via;
        const char* open;  // script line that opens the popup
        const char* popup;
        const char* button;
    };
    const Case cases[] = {
        {Via::Press, "press PlayScreen/sortButton", "SortPopUp", "adsButton"},
        {Via::Press, "press PlayScreen/shuffleButton", "ShufflePopup", "adsButton"},
        {Via::Press, "press PlayScreen/vipslotButton", "VipSlotPopup", "adsButton"},
        {Via::Press, "tap slot 1", "ParkingPopup", "adsSlot"},
        {Via::Loss, "", "ContinuePopup", "adsButton"},
        {Via::Win, "", "WinPopup", "rewardButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        // In queue/win, parking car 0 is enough to win. The other offers use queue/resume, which
        // has locked ads slots and can be lost.
        Scenario s(Scenario::Fixture(c.via == Via::Win ? "queue/win" : "queue/resume"));
        ASSERT_TRUE(s.game && ManagerAds::ins);
        ManagerAds::ins->isNoAds = true;
        WinPopup* win = s.game->scene().screen->winPopup;
        if (c.via == Via::Press) {
            Formed(s);
            s.Run(std::string(c.open) + "\n");
        } else if (c.via == Via::Loss) {
            LoseLevel(s);
            AwaitOffer(s, c.popup);
        } else {
            Formed(s);
            Park(s, 0);
            ASSERT_GE(StepUntil(
                          s, [&] { return win->gameObject()->activeInHierarchy(); }, 10),
                      0);
            // The multiplier depends on where the swinging arrow points at the press. With the
            // swing paused and the arrow turned by hand, the result no longer depends on the frame
            // in which the press lands.
            win->_arrowSwing->Pause();
            win->arrow->SetLocalRotation(engine::Euler(0, 0, 12));  // x3
        }
        // This reading also takes away the events of reaching the popup, so the empty list
        // expected below speaks for the press alone. The number of ad loads is kept because some
        // may have been asked for earlier.
        const json before = s.State();
        const int coin = before["coin"];
        s.Run(std::string("press PlayScreen/") + c.popup + "/card/" + c.button + "\n");
        json st = s.State();
        EXPECT_TRUE(st["events"].empty()) << "neither the button's event nor SHOW_REWARDED";
        EXPECT_TRUE(st["toasts"].empty());
        EXPECT_EQ(st["ads"]["loadsRequested"], before["ads"]["loadsRequested"]) << "no video asked";
        EXPECT_FALSE(st["ads"]["showing"].get<bool>());
        EXPECT_FALSE(st["ads"]["callbackStored"].get<bool>());
        const std::string popup = c.popup;
        if (popup == "WinPopup") {
            // The win is paid over time: right after the press it is only marked as paying, and
            // the coins and the next level are there after the advance. A _rewardCoin of 50, say,
            // would have to add 150.
            EXPECT_TRUE(st["win"]["paying"].get<bool>()) << "the multiplied reward is paid";
            s.Run("advance 3\n");
            st = s.State();
            EXPECT_EQ(st["coin"], coin + 3 * win->_rewardCoin);
            EXPECT_EQ(st["currentLevel"], 2);
        } else {
            EXPECT_TRUE(st["popups"].empty()) << "the popup closes";
            EXPECT_EQ(st["timeScale"], 1.0);
        }
        // For sort and shuffle the closed popup and the running clock are what is checked; the VIP
        // slot also leaves a permission that can be read.
        if (popup == "VipSlotPopup") {
            EXPECT_TRUE(st["canMoveByVipSlot"].get<bool>());
        }
        // Both offers open a single slot. A count of 2 would mean that one press had unlocked the
        // second ads slot as well.
        if (popup == "ParkingPopup" || popup == "ContinuePopup") {
            EXPECT_EQ(AdsSlotsOpen(st), 1) << "ads slot 1 unlocked";
        }
        if (popup == "ContinuePopup") {
            EXPECT_FALSE(st["isLose"].get<bool>());
        }
    }
}

// The cases share one game, which works because a refused video must change nothing: a slot or
// permission granted by one case would also show up in the checks of the next.
TEST(RewardedOffers, WithNoVideoReadyTheToastShowsAndThePopupStays) {
    struct Case {
        const char* open;  // "" = the continue offer
        const char* popup;
        const char* button;
        std::vector<std::string> events;  // logged by the press
    };
    const Case cases[] = {
        {"press PlayScreen/sortButton", "SortPopUp", "adsButton", {}},
        {"press PlayScreen/shuffleButton", "ShufflePopup", "adsButton", {}},
        {"press PlayScreen/vipslotButton", "VipSlotPopup", "adsButton", {}},
        {"tap slot 1", "ParkingPopup", "adsSlot", {}},
        {"", "ContinuePopup", "adsButton", {"BUTTON_CONTINUE_ADS"}},  // logged at the request
    };
    Scenario s(Scenario::Fixture("queue/resume"));
    ASSERT_TRUE(s.game);
    s.Run("ad fill off\n");  // no load ever fills
    Formed(s);
    engine::Scene& scene = s.game->engine().scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        const std::string popup = c.popup;
        // Found before the popup opens, since FindPath returns inactive objects too; the same
        // pointer then serves the checks and the Hide at the end.
        engine::SceneObject* root = scene.FindPath("PlayScreen/" + popup);
        // An empty string means the continue offer. It is opened by a direct call, so this case
        // needs no lost level and the board stays as it is for the others.
        if (*c.open)
            s.Run(std::string(c.open) + "\n");
        else
            Screen(s)->ShowConinue();
        ASSERT_TRUE(root->activeSelf());
        // Kept as a value because the popups differ: the sort popup stops the clock at 0, while
        // the continue offer leaves it at 1. The reading also clears the events logged by opening.
        const double scale = s.State()["timeScale"];
        s.Run("press PlayScreen/" + popup + "/card/" + c.button + "\n");
        json st = s.State();
        EXPECT_EQ(st["toasts"], json::array({"VIDEO ADS NOT AVAILABLE!!!"}));
        // An empty vector becomes an empty JSON array, so the first four cases demand that the
        // press logs nothing at all.
        EXPECT_EQ(st["events"], json(c.events));
        EXPECT_TRUE(root->activeSelf()) << "the popup stays for another try";
        EXPECT_EQ(st["timeScale"], scale) << "and the clock as it was";
        EXPECT_EQ(AdsSlotsOpen(st), 0) << "nothing granted";
        EXPECT_FALSE(st["canMoveByVipSlot"].get<bool>());
        // The next case uses the same screen, and a popup left open would keep its backdrop over
        // the buttons that case has to press.
        root->GetComponent<PopupBase>()->Hide();
    }
}

// The popup is one object shared by the ads slots. Opening it for slot 1 and closing it first
// shows whether the slot of the earlier opening is still remembered when slot 2 is paid for.
TEST(ParkingOffer, EachOpeningOffersTheSlotTappedLast) {
    Scenario s(Scenario::Fixture("queue/resume"));
    ASSERT_TRUE(s.game && ManagerAds::ins);
    Formed(s);
    s.State();
    s.Run("tap slot 1\npress PlayScreen/ParkingPopup/card/closeButton\n");
    json st = s.State();
    EXPECT_EQ(st["events"], json::array({"BUTTON_PARKING_OPEN", "BUTTON_PARKING_CLOSE"}));
    EXPECT_EQ(st["timeScale"], 1.0);
    // With ads switched off the button grants at once, so the test needs no video to see which
    // slot opens.
    ManagerAds::ins->isNoAds = true;
    s.Run("tap slot 2\npress PlayScreen/ParkingPopup/card/adsSlot\n");
    st = s.State();
    // Asserted before the last slot is looked at: with no ads slot open, back() would be an
    // ordinary slot and its rank would say nothing about the offer.
    ASSERT_EQ(AdsSlotsOpen(st), 1);
    EXPECT_EQ(st["slots"].back()["rank"], 2) << "only the second slot opens";
}

// The event arrays are compared in order, so this test fixes the sequence as well as the content:
// the loss is logged before the close button's own event, and the replayed level before the replay
// button's.
TEST(ContinueOffer, DecliningOpensTheLosePopupFirstAndTheClockRuns) {
    Scenario s(Scenario::Fixture("queue/resume"));
    ASSERT_TRUE(s.game);
    LoseLevel(s);
    AwaitOffer(s, "ContinuePopup");
    json st = s.State();
    // The events up to here are taken by the reading above. LOSE_LEVEL_001 must therefore come
    // with the refusal, not with the jam that brought up the offer.
    EXPECT_EQ(st["popups"], json::array({"ContinuePopup"}));
    EXPECT_EQ(st["timeScale"], 1.0) << "the offer leaves the clock running";

    s.Run("press PlayScreen/ContinuePopup/card/closeButton\n");
    st = s.State();
    EXPECT_EQ(st["popups"], json::array({"LosePopup"}));
    EXPECT_EQ(st["events"], json::array({"LOSE_LEVEL_001", "BUTTON_CONTINUE_CLOSE"}));
    EXPECT_EQ(st["timeScale"], 1.0);

    // Replaying from the lose popup has to do three things at once: close the popup, start level 1
    // again and clear the loss flag.
    s.Run("press PlayScreen/LosePopup/card/replayButton\n");
    st = s.State();
    EXPECT_TRUE(st["popups"].empty());
    EXPECT_EQ(st["events"], json::array({"PLAY_LEVEL_001", "BUTTON_LOSE_REPLAY"}));
    EXPECT_FALSE(st["isLose"].get<bool>());
}

TEST(ContinueOffer, ALossNamesItsCauseOnBothPopupsAndThePadsPulseOnce) {
    Scenario s(Scenario::Fixture("queue/resume"));
    ASSERT_TRUE(s.game);
    // LoseLevel calls Formed as well. It is needed here already, because the slots and the resting
    // size of the pad must be read before the loss.
    Formed(s);
    EXPECT_TRUE(s.State()["lossReason"].is_null());
    // One pad stands for the row. The pointer stays good through the loss, which does not build
    // the level again.
    engine::Transform* pad = Slots(s)->slots.front()->slotModel;
    const float rest = pad->localScale().x;
    LoseLevel(s);
    float widest = rest;
    // Used as a recorder, not as a wait: the condition never holds, so the steps run for the full
    // 0.6 and the widest scale seen is kept. It has to follow the loss directly, or the pulse
    // would be missed.
    StepUntil(
        s,
        [&] {
            widest = std::max(widest, pad->localScale().x);
            return false;
        },
        0.6);
    // The pad must grow by more than a tenth and be back at its own size when the 0.6 are over, so
    // a pulse that repeated past that time would fail.
    EXPECT_GT(widest, rest * 1.1f) << "the pads point at the cause";
    EXPECT_FLOAT_EQ(pad->localScale().x, rest) << "once, then back at rest";

    AwaitOffer(s, "ContinuePopup");
    EXPECT_EQ(s.State()["lossReason"], "No parking space left");
    s.Run("press PlayScreen/ContinuePopup/card/closeButton\n");
    json st = s.State();
    EXPECT_EQ(st["popups"], json::array({"LosePopup"}));
    // Read again with the other popup open, so the reason has to last through the change from the
    // offer to the lose popup.
    EXPECT_EQ(st["lossReason"], "No parking space left");
}

TEST(PriceButtons, LookDisabledWhileTheBalanceIsShortAndStillAnswer) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    s.Run("advance 3\n");
    const std::string sort = "PlayScreen/sortButton", shuffle = "PlayScreen/shuffleButton",
                      vip = "PlayScreen/vipslotButton", hint = "PlayScreen/hintButton";
    struct Case {
        int coin;
        std::vector<std::string> greyed;
    };
    // The hint costs 60, sort and shuffle 90, the VIP slot 120.
    const Case cases[] = {{0, {hint, sort, shuffle, vip}},
                          {60, {sort, shuffle, vip}},
                          {89, {sort, shuffle, vip}},
                          {90, {vip}},
                          {120, {}}};
    for (const Case& c : cases) {
        // The preference changes the stored balance only; the short advance gives the screen
        // frames in which to grey its buttons anew.
        s.Run("pref coin " + std::to_string(c.coin) + "\nadvance 0.1\n");
        const json st = s.State();
        // The conversion copies the JSON array into strings. Both lists are sorted because the
        // order in which the state names the buttons is not what is tested.
        std::vector<std::string> greyed = st["unaffordable"];
        std::sort(greyed.begin(), greyed.end());
        std::vector<std::string> want = c.greyed;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(greyed, want) << c.coin << " coins";
    }
    // Greyed, the popup's coin button still takes the press and says why.
    s.Run("pref coin 10\nadvance 0.1\npress PlayScreen/sortButton\n");
    // The popup's coin button must be in both lists, greyed and still open to a press. A button
    // that was really disabled would leave the player without the toast that explains why.
    json st = s.State();
    EXPECT_TRUE(Has(st["unaffordable"], "PlayScreen/SortPopUp/card/cointButton"));
    EXPECT_TRUE(Has(st["buttons"], "PlayScreen/SortPopUp/card/cointButton"));
    s.Run("press PlayScreen/SortPopUp/card/cointButton\n");
    st = s.State();
    EXPECT_EQ(st["toasts"], json::array({"Not enough coin"}));
    EXPECT_EQ(st["popups"], json::array({"SortPopUp"}));
}

TEST(ContinueOffer, TooFewCoinsKeepTheOfferOpenAndStillLogTheCoinEvent) {
    Scenario s(Scenario::Fixture("queue/resume"));
    ASSERT_TRUE(s.game);
    LoseLevel(s);
    AwaitOffer(s, "ContinuePopup");
    // Read from the game's configuration, so this test holds for any price above 0.
    const int price = s.game->scene().game->coinConfig.revivalCoin;
    // The state line takes away the events of the loss, so that the coin button's event stands
    // alone below.
    s.Run("pref coin " + std::to_string(price - 1) + "\nstate\n");
    s.Run("press PlayScreen/ContinuePopup/card/goldButton\n");
    json st = s.State();
    EXPECT_EQ(st["toasts"], json::array({"Not enough coin"}));
    // This offer logs its coin event at the press, paid or not. The booster popups differ: a
    // refused press there logs nothing.
    EXPECT_EQ(st["events"], json::array({"BUTTON_CONTINUE_COIN"}));
    EXPECT_EQ(st["popups"], json::array({"ContinuePopup"}));
    EXPECT_EQ(st["coin"], price - 1);
    EXPECT_TRUE(st["isLose"].get<bool>());
}

TEST(ContinueOffer, ALossTakenOnWithCoinsPlaysOnToTheWin) {
    // The queue/resume level, then a second, so the win names level 1.
    Scenario s(Scenario::Fixture("popups/continue"));
    ASSERT_TRUE(s.game);
    std::vector<std::string> events;
    // Each reading empties the game's event list, so this wrapper gathers the pieces into one
    // story of the level. A plain s.State() in this test would lose the events it reads.
    auto state = [&] {
        json st = s.State();
        for (const auto& e : st["events"]) events.push_back(e);
        return st;
    };
    LoseLevel(s);
    AwaitOffer(s, "ContinuePopup");
    const int price = s.game->scene().game->coinConfig.revivalCoin;
    const int before = engine::Prefs::GetInt("coin");
    // Adding the price to the balance already held means that the charge must bring it back to
    // exactly that balance.
    s.Run("pref coin " + std::to_string(before + price) + "\n");
    s.Run("press PlayScreen/ContinuePopup/card/goldButton\n");
    json st = state();
    EXPECT_TRUE(st["popups"].empty());
    EXPECT_EQ(st["coin"], before) << "the price is charged";
    EXPECT_EQ(AdsSlotsOpen(st), 1) << "one more slot";
    EXPECT_FALSE(st["isLose"].get<bool>());

    // Cars 0 to 3 were parked by LoseLevel and hold the other slots, so this one depends on the
    // slot that the continue has just opened.
    Park(s, 4);  // the gray car takes the four grays
    ASSERT_GE(StepUntil(
                  s, [&] { return Screen(s)->winPopup->gameObject()->activeSelf(); }, 6),
              0);
    st = state();
    EXPECT_TRUE(st["won"].get<bool>());
    // The list holds no LOSE_LEVEL_001: a jam that is paid for does not count as a lost level.
    EXPECT_EQ(events, (std::vector<std::string>{"START_LEVEL_001", "PLAY_LEVEL_001",
                                                "BUTTON_CONTINUE_COIN", "WIN_LEVEL_001"}));
}

namespace {
/// The game's records of play kept so far (headless: in memory), each parsed.
std::vector<json> PlayRecordsOf(Scenario& s) {
    std::vector<json> out;
    // The cast gives null if the store is of another kind. The list then stays empty and the
    // comparison in the test fails with a readable message.
    auto* store =
        dynamic_cast<engine::MemoryRecordStore*>(&s.game->engine().services().play->store());
    if (!store) return out;
    // Reading removes nothing, so unlike State() a later call returns the earlier records again.
    for (const std::string& line : store->lines()) out.push_back(json::parse(line));
    return out;
}
/// "offer SORT opened", "loss continued coins 7", "loss lost 9": what a record says.
std::string Said(const json& r) {
    // There are two shapes here. A record that is not an offer is read as a loss and must carry an
    // outcome and a passenger count; "by" is added only where the record has it, as for a continue
    // paid with coins.
    if (r["play"] == "offer")
        return "offer " + r["offer"].get<std::string>() + " " + r["step"].get<std::string>();
    return "loss " + r["outcome"].get<std::string>() +
           (r.contains("by") ? " " + r["by"].get<std::string>() : "") + " " +
           std::to_string(r["passengers"].get<int>());
}
}  // namespace

// Two endings of the same jam, each in a block of its own, so the first game is gone before the
// second is built and their records cannot mix.
TEST(ContinueOffer, TheGameRecordsHowEachJamEndedAndEveryStepOfTheOffer) {
    {
        SCOPED_TRACE("continued by coins, then won");
        Scenario s(Scenario::Fixture("popups/continue"));
        ASSERT_TRUE(s.game);
        LoseLevel(s);
        AwaitOffer(s, "ContinuePopup");
        const int price = s.game->scene().game->coinConfig.revivalCoin;
        s.Run("pref coin " + std::to_string(price - 1) + "\n");
        s.Run("press PlayScreen/ContinuePopup/card/goldButton\n");  // too few: still open
        // Read before the continue is paid. Afterwards car 4 takes passengers aboard, and the
        // count would no longer be the one in the loss record.
        const int left = s.State()["passengersLeft"].get<int>();
        s.Run("pref coin " + std::to_string(price) + "\n");
        s.Run("press PlayScreen/ContinuePopup/card/goldButton\n");
        Park(s, 4);
        ASSERT_GE(StepUntil(
                      s, [&] { return Screen(s)->winPopup->gameObject()->activeSelf(); }, 6),
                  0);
        std::vector<std::string> said;
        // The win popup is open by now, yet each record must still name level 1, the one that was
        // played.
        for (const json& r : PlayRecordsOf(s)) {
            said.push_back(Said(r));
            EXPECT_EQ(r["level"], 1);
        }
        // The gold button was pressed twice but "coins" appears once, so a refused press leaves no
        // record. The loss is written when the jam is resolved, after the step of the offer that
        // resolved it.
        EXPECT_EQ(said, (std::vector<std::string>{"offer CONTINUE opened", "offer CONTINUE coins",
                                                  "loss continued coins " + std::to_string(left),
                                                  "offer WIN opened"}));
    }
    {
        SCOPED_TRACE("declined: lost");
        Scenario s(Scenario::Fixture("queue/resume"));
        ASSERT_TRUE(s.game);
        LoseLevel(s);
        AwaitOffer(s, "ContinuePopup");
        s.Run("press PlayScreen/ContinuePopup/card/closeButton\n");
        const json st = s.State();
        const std::vector<json> records = PlayRecordsOf(s);
        std::vector<std::string> said;
        for (const json& r : records) said.push_back(Said(r));
        // A declined offer ends in the same order: the step of the offer first, then the loss with
        // the passengers still waiting.
        EXPECT_EQ(said, (std::vector<std::string>{
                            "offer CONTINUE opened", "offer CONTINUE closed",
                            "loss lost " + std::to_string(st["passengersLeft"].get<int>())}));
        // back() on an empty vector is undefined, so the test stops here if nothing was recorded.
        ASSERT_FALSE(records.empty());
        // The loss is the last thing written, as the list above has just checked.
        const json& loss = records.back();
        EXPECT_EQ(loss["parked"], loss["slots"]) << "lost with every slot taken";
        EXPECT_GT(loss["seconds"].get<double>(), 0.0);
    }
}

// The continue, lose and replay popups belong to the level on the board:
// building it again closes them. The player's way there: a replay popup
// opened just before the loss, which the continue offer then comes up behind.
TEST(LevelPopups, ARestartBehindWhichTheContinueOfferOpenedClosesIt) {
    Scenario s(Scenario::Fixture("queue/resume"));
    ASSERT_TRUE(s.game);
    LoseLevel(s);
    // Pressed in the gap that LoseLevel leaves: the loss is marked, but the offer has not come up
    // yet and does not cover the replay button.
    s.Run("press PlayScreen/replayButton\n");
    AwaitOffer(s, "ContinuePopup");
    json st = s.State();
    // The popups are not listed in the order of opening, since the replay popup was there first.
    // Which one is in front is read from the buttons instead.
    EXPECT_EQ(st["popups"], json::array({"ContinuePopup", "ReplayPopup"}));
    EXPECT_EQ(st["timeScale"], 1.0) << "neither stops the clock";
    // Guards the access to the first entry below. The buttons are listed topmost first, so that
    // entry tells which popup takes the presses.
    ASSERT_FALSE(st["buttons"].empty());
    EXPECT_EQ(st["buttons"][0].get<std::string>().rfind("PlayScreen/ReplayPopup/", 0), 0u)
        << "the replay popup stays in front";

    // Only the replay popup's button is pressed, so the continue offer behind it has to be closed
    // by the rebuilding of the level.
    s.Run("press PlayScreen/ReplayPopup/card/replayButton\n");
    st = s.State();
    EXPECT_TRUE(st["popups"].empty()) << "nothing left over the fresh level";
    EXPECT_FALSE(st["isLose"].get<bool>());
    // Longer than the 3 that AwaitOffer allows, so an offer still pending from the lost round
    // would have shown itself by now.
    s.Run("advance 5\n");
    EXPECT_TRUE(s.State()["popups"].empty()) << "and no offer comes later";
}

// Calls the game manager directly, with no button involved, so the closing cannot come from a
// button's handler. The state is read without an advance: the popup must be gone when the call
// returns.
TEST(LevelPopups, TheLosePopupClosesWhenTheControllerBuildsALevel) {
    for (bool levelUp : {false, true}) {
        SCOPED_TRACE(levelUp ? "LevelUp" : "Replay");
        Scenario s(Scenario::Fixture("queue/resume"));
        ASSERT_TRUE(s.game);
        LoseLevel(s);
        AwaitOffer(s, "ContinuePopup");
        s.Run("press PlayScreen/ContinuePopup/card/closeButton\n");
        // Asserted, because an empty list at the end proves something only if the lose popup was
        // open before the call.
        ASSERT_EQ(s.State()["popups"], json::array({"LosePopup"}));
        GameManager* gm = s.game->scene().game;
        if (levelUp)
            gm->LevelUp();
        else
            gm->Replay();
        EXPECT_TRUE(s.State()["popups"].empty());
    }
}

TEST(RatingPopup, OnlyFiveStarsLeadToTheStoreAndFewerComeBackAtTheNextTurn) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    PlayScreen* screen = Screen(s);
    GameManager* gm = s.game->scene().game;
    // The level is set by hand in place of playing there. The test uses 6, 11 and 16, five apart,
    // as the turns at which the popup may be offered.
    gm->currentLevel = 6;
    screen->ShowRate();
    json st = s.State();
    // The whole object is compared, so a further or missing field fails too. A null button means
    // that neither OK nor rate is shown before a star is chosen.
    EXPECT_EQ(st["rating"], json({{"shown", true}, {"stars", 0}, {"button", nullptr}}));
    EXPECT_EQ(st["timeScale"], 1.0);

    // The stars are numbered from 0: star3 is the fourth and brings the OK button, star4 the fifth
    // and brings the rate button.
    s.Run("press PlayScreen/RateGame/card/star3\n");
    EXPECT_EQ(s.State()["rating"], json({{"shown", true}, {"stars", 4}, {"button", "ok"}}));
    s.Run("press PlayScreen/RateGame/card/buttonOK\n");
    EXPECT_FALSE(s.State()["rating"]["shown"].get<bool>());
    EXPECT_EQ(engine::Prefs::GetInt("rateGame"), 0) << "four stars store nothing";
    EXPECT_TRUE(s.game->engine().app().openedUrls.empty());

    // Nothing was stored after four stars, so the next turn offers the popup again. The stars must
    // be back at 0 and not still show the old choice.
    gm->currentLevel = 11;
    screen->ShowRate();
    st = s.State();
    EXPECT_EQ(st["rating"], json({{"shown", true}, {"stars", 0}, {"button", nullptr}}))
        << "offered again at its next turn, unrated";
    s.Run("press PlayScreen/RateGame/card/star4\n");
    EXPECT_EQ(s.State()["rating"]["button"], "rate");
    s.Run("press PlayScreen/RateGame/card/buttonRate\n");
    EXPECT_FALSE(s.State()["rating"]["shown"].get<bool>());
    EXPECT_EQ(engine::Prefs::GetInt("rateGame"), 1);
    // Compared as a full list, so the store must be opened once only, for this app's own
    // identifier.
    EXPECT_EQ(s.game->engine().app().openedUrls,
              std::vector<std::string>{"market://details?id=" + s.game->engine().app().identifier});
    // A further turn at which the popup could come: the stored 1 has to hold it back.
    gm->currentLevel = 16;
    screen->ShowRate();
    EXPECT_FALSE(s.State()["rating"]["shown"].get<bool>()) << "rated: never again";
}

// Closing is remembered in the screen's isClose and not in the preference, which stays 0. That
// differs from four stars and OK, after which the popup returns at its next turn.
TEST(RatingPopup, ClosingItKeepsItAwayForTheRestOfTheRun) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    s.game->scene().game->currentLevel = 6;
    Screen(s)->ShowRate();
    s.Run("press PlayScreen/RateGame/card/closeButton\n");
    EXPECT_TRUE(Screen(s)->isClose);
    EXPECT_EQ(engine::Prefs::GetInt("rateGame"), 0);
    // Asked again at the same level, so only the closing can be what holds the popup back.
    Screen(s)->ShowRate();
    EXPECT_FALSE(s.State()["rating"]["shown"].get<bool>());
}

TEST(PlayScreenButtons, TheStateListsWhatAPressReachesTopmostFirst) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    s.Run("advance 4\n");
    json buttons = s.State()["buttons"];
    // The loop finds a missing button and the count after it an extra one, such as a button of a
    // closed popup.
    for (const char* b : {"sortButton", "shuffleButton", "vipslotButton", "hintButton",
                          "replayButton", "settingButton"})
        EXPECT_TRUE(Has(buttons, std::string("PlayScreen/") + b)) << b;
    EXPECT_EQ(buttons.size(), 6u) << buttons.dump();

    s.Run("press PlayScreen/sortButton\n");
    buttons = s.State()["buttons"];
    // Copied and sorted, because the popup's three buttons need no fixed order among themselves.
    std::vector<std::string> got = buttons;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"PlayScreen/SortPopUp/card/adsButton",
                                             "PlayScreen/SortPopUp/card/closeButton",
                                             "PlayScreen/SortPopUp/card/cointButton"}))
        << "the backdrop keeps the screen's buttons from presses";
}

TEST(ButtonEffect, APressPopsOnUnscaledTimeAndSellingButtonsPulse) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    // The settings popup stops the clock, so an effect that ran on game time would not move at all
    // in the steps that follow.
    s.Run("advance 4\npress PlayScreen/settingButton\n");
    engine::Scene& scene = s.game->engine().scene();
    engine::Transform& haptic =
        scene.FindPath("PlayScreen/SettingPopup/card/hapticSetting")->transform();
    // The one click so far is the setting button's own; the next press must add exactly one to it.
    const int clicks = CountOneShots(s, "clickButton");
    EXPECT_EQ(clicks, 1) << "the screen's own buttons click too";
    s.Run("press PlayScreen/SettingPopup/card/hapticSetting\nadvance 0.1\n");
    EXPECT_EQ(s.State()["timeScale"], 0.0);
    EXPECT_GT(haptic.localScale().x, 1.05f) << "it pops with the clock stopped";
    EXPECT_EQ(CountOneShots(s, "clickButton"), clicks + 1);
    // With the 0.1 before it this makes 0.35, just past the 0.3 that the pop lasts.
    s.Run("advance 0.25\n");
    EXPECT_NEAR(haptic.localScale().x, 1.0f, 1e-3f) << "and is back after 0.3 s";

    // Enough coins: a price the balance cannot pay does not pulse.
    s.Run("pref coin 1000\n");
    // The sort popup stops the clock as well, so the pulse also has to run on unscaled time. It
    // rises for one second and falls for one: 1.03 after 0.5, 1.06 after 1 and back at 1.0 after
    // 2.
    s.Run("press PlayScreen/SettingPopup/card/closeButton\npress PlayScreen/sortButton\n");
    engine::Transform& pay = scene.FindPath("PlayScreen/SortPopUp/card/cointButton")->transform();
    s.Run("advance 0.5\n");
    EXPECT_NEAR(pay.localScale().x, 1.03f, 0.01f) << "half way up the pulse";
    s.Run("advance 0.5\n");
    EXPECT_NEAR(pay.localScale().x, 1.06f, 0.01f);
    s.Run("advance 1\n");
    EXPECT_NEAR(pay.localScale().x, 1.0f, 0.01f) << "and back";
    s.Run("press PlayScreen/SortPopUp/card/closeButton\n");
    // Compared exactly, unlike the readings above: hiding sets the size and does not leave it
    // wherever the pulse stood.
    EXPECT_EQ(pay.localScale().x, 1.0f) << "a hidden button rests at unit size";
}

TEST(SettingsPopup, TheSoundSwitchRestsAndResumesTheMusicWithTheEffects) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    s.Run("advance 1\npress PlayScreen/settingButton\n");
    // The music may already have been paused or resumed while the level started, so the test
    // compares against these counts and not against fixed numbers.
    const int pauses = CountVoice(s, "pause", "music");
    const int resumes = CountVoice(s, "resume", "music");
    // Taken before the switch is pressed, so the press that turns the sound off must already be
    // silent itself.
    const size_t shots = Audio(s).OneShots().size();
    s.Run("press PlayScreen/SettingPopup/card/soundSetting\n");
    EXPECT_EQ(CountVoice(s, "pause", "music"), pauses + 1);
    // Three presses with the sound off: another switch, a close button and a button that opens a
    // popup. None of them may add an effect.
    s.Run(
        "press PlayScreen/SettingPopup/card/hapticSetting\npress "
        "PlayScreen/SettingPopup/card/closeButton\npress PlayScreen/sortButton\n");
    EXPECT_EQ(Audio(s).OneShots().size(), shots) << "no click, no popup sound";
    s.Run("press PlayScreen/SortPopUp/card/closeButton\npress PlayScreen/settingButton\n");
    // The same switch again: the music must be resumed once, in step with the effects.
    s.Run("press PlayScreen/SettingPopup/card/soundSetting\n");
    EXPECT_EQ(CountVoice(s, "resume", "music"), resumes + 1);
    EXPECT_GT(CountOneShots(s, "clickButton"), 0) << "the switch's own click is heard again";
}

// ---- Looks that layout faults break ------------------------------------------

namespace {
// Left and right clear of the edges: text shrinks to its rect's width, so a
// rect as wide as its button lets a long caption touch the button's edges.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    // The margin applies to the sides only; above and below, half a unit of rounding is allowed.
    // In a button 100 wide and 40 high at 0, 0, a label may reach from 8 to 92 across and from
    // -0.5 to 40.5 down.
    constexpr float kMargin = 8;
    return inner.x >= outer.x + kMargin && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width - kMargin &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}
// Strict comparisons, so rects that merely touch do not overlap: one from 0 to 10 and one from 10
// to 20 are apart.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}
// Canvas coordinates, so that rects under different parents can be compared. The object must have
// a RectTransform.
engine::Rect RectOf(const engine::SceneObject* o) {
    return o->GetComponent<engine::RectTransform>()->CanvasRect();
}
}  // namespace

TEST(PopupLooks, TheToastDrawsAboveEveryPopupAndBelowItsTitle) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    PlayScreen* screen = Screen(s);
    screen->ShowNoti("Not enough coin");
    std::vector<engine::SceneObject*> cards;
    // Popups are recognised by their "card" child and not by a list of names, so a new one is
    // covered without a change here. They are switched on directly, all at the same time, to put
    // them in one draw list with the toast.
    for (engine::Transform* child : screen->gameObject()->transform().children())
        if (engine::Transform* card = child->Find("card")) {
            child->gameObject()->SetActive(true);
            cards.push_back(card->gameObject());
        }
    // Keeps the loop below from passing on an empty list if the cards are ever renamed.
    ASSERT_GE(cards.size(), 10u) << "every popup has a card";
    const auto& drawn = s.game->engine().ui().DrawList();
    // The place in the draw list, where a later entry is drawn on top. A card that is missing from
    // the list gets the list's size, which no other place exceeds, so it fails the comparison.
    auto order = [&](const engine::SceneObject* o) {
        return std::find(drawn.begin(), drawn.end(), o->GetComponent<engine::Image>()) -
               drawn.begin();
    };
    const engine::Rect toast = RectOf(screen->notiGO);
    for (engine::SceneObject* card : cards) {
        SCOPED_TRACE(card->Path());
        EXPECT_LT(order(card), order(screen->notiGO)) << "the toast is drawn later";
        // Being on top is not enough: the toast must also leave each title readable.
        engine::Transform* title = card->transform().Find("title");
        ASSERT_TRUE(title);
        EXPECT_FALSE(Overlap(toast, RectOf(title->gameObject())));
    }
}

TEST(PopupLooks, EveryLabelStaysInsideItsButton) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    std::vector<engine::Button*> buttons;
    // The search takes in the closed popups too: only six buttons can be pressed on the open
    // screen, while at least thirty are expected here.
    Screen(s)->gameObject()->GetComponentsInChildren(buttons);
    ASSERT_GE(buttons.size(), 30u);
    for (engine::Button* b : buttons) {
        const engine::Rect outer = RectOf(b->gameObject());
        std::vector<engine::Text*> texts;
        // A button without any text passes, and one with several has each of them checked.
        b->gameObject()->GetComponentsInChildren(texts);
        for (engine::Text* t : texts)
            EXPECT_TRUE(Inside(RectOf(t->gameObject()), outer)) << t->gameObject()->Path();
    }
}

TEST(PopupLooks, TheTopBarKeepsItsPiecesApart) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    engine::Scene& scene = s.game->engine().scene();
    const char* pieces[] = {"PlayScreen/replayButton", "PlayScreen/levelText",
                            "PlayScreen/coinPill", "PlayScreen/settingButton"};
    // Starting j after i compares each pair once, six pairs for the four pieces.
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = i + 1; j < 4; ++j)
            EXPECT_FALSE(
                Overlap(RectOf(scene.FindPath(pieces[i])), RectOf(scene.FindPath(pieces[j]))))
                << pieces[i] << " and " << pieces[j];
    // It is the text's rect that is measured. The text shrinks to its rect, so keeping that inside
    // the pill covers a long balance without having to set one.
    EXPECT_TRUE(Inside(RectOf(scene.FindPath("PlayScreen/coinPill/coinText")),
                       RectOf(scene.FindPath("PlayScreen/coinPill"))))
        << "a nine-digit balance shrinks inside the pill";
}

// Follows each video through two readings: while it plays, when nothing may be granted or closed
// yet, and after the reward. The expected events are split the same way, because the continue
// offer logs its button at the request and the other offers only at the reward.
TEST(RewardedOffers, AVideoWatchedToItsRewardGrantsInTheOffersOrder) {
    struct Case {
        const char* open;  // "" = the continue offer after a loss
        const char* popup;
        const char* button;
        std::vector<std::string> atRequest, atReward;
    };
    const Case cases[] = {
        {"press PlayScreen/sortButton",
         "SortPopUp",
         "adsButton",
         {"SHOW_REWARDED", "ad_impression"},
         {"BUTTON_SORT_ADS"}},
        {"press PlayScreen/shuffleButton",
         "ShufflePopup",
         "adsButton",
         {"SHOW_REWARDED", "ad_impression"},
         {"BUTTON_SHUFFLE_ADS"}},
        {"press PlayScreen/vipslotButton",
         "VipSlotPopup",
         "adsButton",
         {"SHOW_REWARDED", "ad_impression"},
         {"BUTTON_VIPSLOT_ADS"}},
        // Opened from slot 1 and closed, then from slot 2: the video pays for 2.
        {"tap slot 1\npress PlayScreen/ParkingPopup/card/closeButton\ntap slot 2",
         "ParkingPopup",
         "adsSlot",
         {"SHOW_REWARDED", "ad_impression"},
         {"BUTTON_PARKING_ADS"}},
        {"",
         "ContinuePopup",
         "adsButton",
         {"BUTTON_CONTINUE_ADS", "SHOW_REWARDED", "ad_impression"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        Scenario s(Scenario::Fixture("queue/resume"));
        ASSERT_TRUE(s.game);
        // Comes before the level is played, so that loads asked for from here on are filled.
        s.Run("ad fill on\n");
        if (*c.open) {
            Formed(s);
            s.Run(std::string(c.open) + "\n");
        } else {
            LoseLevel(s);
            AwaitOffer(s, c.popup);
        }
        s.Run("advance 0.5\n");
        s.State();  // the events so far
        s.Run(std::string("press PlayScreen/") + c.popup + "/card/" + c.button + "\n");
        json st = s.State();
        EXPECT_EQ(st["events"], json(c.atRequest));
        EXPECT_TRUE(Has(st["popups"], c.popup)) << "open while the video plays";
        // The continue offer on its own leaves the clock at 1, so in that case the stop can only
        // come from the video.
        EXPECT_EQ(st["timeScale"], 0.0) << "the game stands still behind the video";
        EXPECT_TRUE(Has(st["pauses"], "RewardedVideo"));
        // Ends the video with its reward; the short advance gives the game the frames in which to
        // make the grant.
        s.Run("ad reward\nadvance 0.1\n");
        st = s.State();
        EXPECT_EQ(st["events"], json(c.atReward));
        EXPECT_FALSE(Has(st["popups"], c.popup)) << "the grant hides it";
        // The popup and the video may both have held the clock, and neither hold may be left over.
        EXPECT_EQ(st["timeScale"], 1.0);
        const std::string popup = c.popup;
        if (popup == "VipSlotPopup") {
            EXPECT_TRUE(st["canMoveByVipSlot"].get<bool>());
        }
        if (popup == "ParkingPopup") {
            ASSERT_EQ(AdsSlotsOpen(st), 1);
            EXPECT_EQ(st["slots"].back()["rank"], 2) << "only the slot offered last";
        }
        if (popup == "ContinuePopup") {
            EXPECT_FALSE(st["isLose"].get<bool>());
            EXPECT_EQ(AdsSlotsOpen(st), 1);
        }
    }
}

// A popup goes away in the frame its pay button is pressed, so a double tap
// that lands in one frame (a slow frame on a phone) and a third tap in the
// next frame reach what is under it: each price is charged, and each grant
// made, once.
TEST(PayButtons, TapsRepeatedAsThePopupGoesAwayActOnce) {
    enum class Via { Press, Loss, Win };
    struct Case {
        Via via;
        const char* open;    // script lines that open the popup
        const char* button;  // under PlayScreen/
        bool noAds;
        // A pointer to a member, because the table is built before there is a game to read a price
        // from. It is applied to that game's coinConfig at the end of the case.
        int CoinSO::*price;  // the coins each grant moves, times `times`
        int times;
        const char* event;  // logged once ("" for none)
        int slotsOpened;
    };
    // The factor is -1 where the player pays, 1 or 3 where a win pays out and 0 where no coins
    // move; with 0 it makes no difference which price is named. Sort must change the balance by
    // -90, and a second charge would make it -180.
    const Case cases[] = {
        {Via::Press, "press PlayScreen/sortButton", "SortPopUp/card/cointButton", false,
         &CoinSO::sortCoin, -1, "BUTTON_SORT_COIN", 0},
        {Via::Press, "press PlayScreen/shuffleButton", "ShufflePopup/card/cointButton", false,
         &CoinSO::shuffleCoin, -1, "BUTTON_SHUFFLE_COIN", 0},
        {Via::Press, "press PlayScreen/vipslotButton", "VipSlotPopup/card/cointButton", false,
         &CoinSO::vipSlotCoin, -1, "BUTTON_VIPSLOT_COIN", 0},
        {Via::Press, "press PlayScreen/hintButton\nadvance 0.2", "HintPopup/card/cointButton",
         false, &CoinSO::hintCoin, -1, "BUTTON_HINT_COIN", 0},
        {Via::Press, "tap slot 1", "ParkingPopup/card/adsSlot", true, &CoinSO::rewardCoin, 0, "",
         1},
        {Via::Loss, "", "ContinuePopup/card/goldButton", false, &CoinSO::revivalCoin, -1,
         "BUTTON_CONTINUE_COIN", 1},
        {Via::Loss, "", "ContinuePopup/card/adsButton", true, &CoinSO::revivalCoin, 0, "", 1},
        {Via::Win, "", "WinPopup/card/noThankButton", false, &CoinSO::rewardCoin, 1,
         "BUTTON_WIN_NOTHANK", 0},
        {Via::Win, "", "WinPopup/card/rewardButton", true, &CoinSO::rewardCoin, 3, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Scenario s(Scenario::Fixture(c.via == Via::Win ? "queue/win" : "queue/resume"));
        ASSERT_TRUE(s.game && ManagerAds::ins);
        ManagerAds::ins->isNoAds = c.noAds;
        // Enough to pay the sort or VIP price more than twice, so a repeated charge would go
        // through and be seen, not refused for lack of coins.
        s.Run("pref coin 1000\n");
        if (c.via == Via::Press) {
            Formed(s);
            s.Run(std::string(c.open) + "\n");
        } else if (c.via == Via::Loss) {
            LoseLevel(s);
            AwaitOffer(s, "ContinuePopup");
        } else {
            Formed(s);
            Park(s, 0);
            WinPopup* win = Screen(s)->winPopup;
            ASSERT_GE(StepUntil(
                          s, [&] { return win->gameObject()->activeInHierarchy(); }, 10),
                      0);
            win->_arrowSwing->Pause();
            win->arrow->SetLocalRotation(engine::Euler(0, 0, 12));  // x3
            s.Run("advance 1.3\n");                                  // no thanks grows in
        }
        // Also takes away the events so far, so the count below covers the taps alone.
        const json before = s.State();
        // The point is fixed while the popup is still open. From then on the taps go to a place on
        // the screen and not to a named button, so they hit whatever lies there once the popup has
        // gone.
        auto at = s.game->ButtonScreenPoint(std::string("PlayScreen/") + c.button);
        ASSERT_TRUE(at.ok()) << at.error();
        const engine::Vec2 p = at.value();
        engine::PointerInput& pointer = s.game->engine().pointer();
        // Two full taps are queued before a single step, so both arrive in the same frame. TapAt
        // follows after that step and is the third tap, in a later frame.
        pointer.Press(p);
        pointer.Release(p);
        pointer.Press(p);
        pointer.Release(p);
        Step(s);
        s.game->TapAt(p.x, p.y);
        s.Run("advance 3\n");  // the win's coins land and the next level starts
        const json st = s.State();
        const int price = s.game->scene().game->coinConfig.*c.price;
        EXPECT_EQ(st["coin"].get<int>() - before["coin"].get<int>(), c.times * price);
        // Counted and not compared as a list, since the late taps and the next level may log
        // events of their own.
        if (*c.event) {
            EXPECT_EQ(std::count(st["events"].begin(), st["events"].end(), c.event), 1);
        }
        // The difference from the state before the taps: a grant made twice would open the second
        // ads slot and give 2.
        EXPECT_EQ(AdsSlotsOpen(st) - AdsSlotsOpen(before), c.slotsOpened);
        // A win that was taken twice would have moved on to level 3.
        if (c.via == Via::Win) {
            EXPECT_EQ(st["currentLevel"], 2) << "one level up";
        }
    }
}

}  // namespace test_popups
