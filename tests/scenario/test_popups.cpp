// The booster popups: price, payment, the clock stopped while they show.
#include "ScenarioFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/App.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "ui/PlayScreen.h"

TEST(BoosterPopups, PayWithCoinsOrCloseWhileTheClockStands) {
    struct Case {
        const char* button;
        const char* popup;
        const char* event;
        int price;
    };
    const Case cases[] = {{"sortButton", "SortPopUp", "SORT", 90},
                          {"shuffleButton", "ShufflePopup", "SHUFFLE", 90},
                          {"vipslotButton", "VipSlotPopup", "VIPSLOT", 120}};
    for (const Case& c : cases) {
        Scenario s(Scenario::Fixture("levels"));
        ASSERT_TRUE(s.game);
        const std::string open = std::string("PlayScreen/") + c.button;
        const std::string pay = std::string("PlayScreen/") + c.popup + "/card/cointButton";
        const std::string close = std::string("PlayScreen/") + c.popup + "/card/closeButton";
        s.Run("advance 4\nstate\npress " + open + "\n");
        auto st = s.State();
        EXPECT_EQ(st["timeScale"], 0.0) << c.popup << " stops the clock";
        EXPECT_EQ(st["events"],
                  nlohmann::json::array({std::string("BUTTON_") + c.event + "_OPEN"}));

        // Too few coins: a toast, the popup stays and nothing is charged.
        s.Run("pref coin " + std::to_string(c.price - 1) + "\npress " + pay + "\n");
        st = s.State();
        EXPECT_EQ(st["toasts"], nlohmann::json::array({"Not enough coin"})) << c.popup;
        EXPECT_EQ(st["coin"], c.price - 1);
        EXPECT_EQ(st["timeScale"], 0.0);
        EXPECT_TRUE(st["events"].empty());

        s.Run("pref coin " + std::to_string(c.price) + "\npress " + pay + "\n");
        st = s.State();
        EXPECT_EQ(st["coin"], 0) << c.popup << ": exactly the price leaves 0";
        EXPECT_EQ(st["timeScale"], 1.0);
        EXPECT_EQ(st["events"],
                  nlohmann::json::array({std::string("BUTTON_") + c.event + "_COIN"}));
        if (std::string(c.popup) == "VipSlotPopup") {
            EXPECT_TRUE(st["canMoveByVipSlot"].get<bool>());
            EXPECT_EQ(st["slots"][0]["kind"], "vip");
        }

        // Closing logs its event and starts the clock again.
        if (std::string(c.popup) != "VipSlotPopup") {
            s.Run("press " + open + "\npress " + close + "\n");
            st = s.State();
            EXPECT_EQ(st["timeScale"], 1.0);
            EXPECT_EQ(st["events"],
                      nlohmann::json::array({std::string("BUTTON_") + c.event + "_OPEN",
                                             std::string("BUTTON_") + c.event + "_CLOSE"}));
        }
    }
}

TEST(SettingsPopup, SwitchesTakeEffectAndAreSavedAtOnce) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    engine::Scene& scene = s.game->engine().scene();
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

    s.Run(
        "press PlayScreen/SettingPopup/card/soundSetting\npress "
        "PlayScreen/SettingPopup/card/hapticSetting\n");
    EXPECT_EQ(engine::Prefs::GetInt("sound"), 0);
    EXPECT_EQ(engine::Prefs::GetInt("haptic"), 0);
    EXPECT_FALSE(s.game->scene().game->canPlayMusic);
    EXPECT_FALSE(s.game->scene().game->canHaptic);
    EXPECT_TRUE(shown("PlayScreen/SettingPopup/card/soundSetting/off"));
    EXPECT_TRUE(shown("PlayScreen/SettingPopup/card/hapticSetting/off"));

    s.Run("press PlayScreen/SettingPopup/card/closeButton\nstate\ntap car 0\n");
    st = s.State();
    EXPECT_EQ(st["timeScale"], 1.0);
    EXPECT_TRUE(st["cars"][0]["hasSlot"].get<bool>()) << "the tap still works";
    EXPECT_TRUE(st["sounds"].empty()) << "sound off silences every effect";

    s.Run("press PlayScreen/settingButton\npress PlayScreen/SettingPopup/card/soundSetting\n");
    EXPECT_EQ(engine::Prefs::GetInt("sound"), 1);
    EXPECT_TRUE(s.game->scene().game->canPlayMusic);
    EXPECT_TRUE(shown("PlayScreen/SettingPopup/card/soundSetting/on"));
}

TEST(Toasts, TheDriverKeepsOnlyTheLatestUntilRead) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    s.State();
    const size_t n = HeadlessGame::kKeptToasts + 10;
    for (size_t i = 0; i < n; ++i) s.game->scene().screen->ShowNoti(std::to_string(i));
    std::vector<std::string> kept = s.game->TakeToasts();
    ASSERT_EQ(kept.size(), HeadlessGame::kKeptToasts) << "a game nobody reads stays small";
    EXPECT_EQ(kept.front(), "10");
    EXPECT_EQ(kept.back(), std::to_string(n - 1));
    EXPECT_TRUE(s.State()["toasts"].empty()) << "taken once";
}
