// The back key (Escape on the desktop): the topmost popup with a close button
// closes; with none it asks "Quit the game?", which the key closes again.
#include "ScenarioFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace {
bool Shown(Scenario& s, const char* path) {
    engine::SceneObject* o = s.game->engine().scene().FindPath(path);
    return o && o->activeSelf();
}
}  // namespace

TEST(BackKey, ClosesTheTopmostPopupThenAsksToQuit) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    // A popup with a close path closes, through that path (its close event is logged).
    s.Run("advance 4\nstate\npress PlayScreen/settingButton\n");
    ASSERT_TRUE(Shown(s, "PlayScreen/SettingPopup"));
    s.Run("back\n");
    EXPECT_FALSE(Shown(s, "PlayScreen/SettingPopup"));
    auto st = s.State();
    EXPECT_EQ(st["timeScale"], 1.0);
    EXPECT_FALSE(st["quitRequested"].get<bool>());
    EXPECT_NE(std::find(st["events"].begin(), st["events"].end(), "BUTTON_SETTING_CLOSE"),
              st["events"].end());

    // Nothing open: the question, with the clock stopped; the key again keeps playing.
    s.Run("back\n");
    st = s.State();
    EXPECT_EQ(st["popups"], nlohmann::json::array({"QuitPopup"}));
    EXPECT_EQ(st["timeScale"], 0.0);
    s.Run("back\n");
    st = s.State();
    EXPECT_TRUE(st["popups"].empty());
    EXPECT_EQ(st["timeScale"], 1.0);
    EXPECT_FALSE(st["quitRequested"].get<bool>());

    // Asked over a popup that waits for an answer, it leaves that popup's clock stopped.
    s.Run("press PlayScreen/replayButton\n");
    ASSERT_TRUE(Shown(s, "PlayScreen/ReplayPopup"));
    s.game->engine().pauses().Hold("ReplayPopup");  // as a modal popup would
    s.game->engine().scene().FindPath("PlayScreen/ReplayPopup/card/closeButton")->SetActive(false);
    s.Run("back\n");
    EXPECT_TRUE(Shown(s, "PlayScreen/ReplayPopup"));
    EXPECT_TRUE(Shown(s, "PlayScreen/QuitPopup"));
    s.Run("back\n");
    EXPECT_TRUE(Shown(s, "PlayScreen/ReplayPopup"));
    EXPECT_EQ(s.State()["timeScale"], 0.0);

    // QUIT asks the app to stop.
    s.Run("back\npress PlayScreen/QuitPopup/card/quitButton\n");
    EXPECT_TRUE(s.State()["quitRequested"].get<bool>());
}
