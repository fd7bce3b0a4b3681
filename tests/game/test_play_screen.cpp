// The play screen's own behaviour: the toast's timing and the rating rhythm.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "ui/PlayScreen.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_play_screen {

namespace {

constexpr float kFrame = 1 / 60.f;

// Builds the toast by hand as an object with an image and a child text, the two whose alpha
// ShowNoti animates, along with a hidden rating popup.
class PlayScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& scene = engine.scene();
        gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
        engine::SceneObject* o = scene.CreateObject("PlayScreen");
        screen = o->AddComponent<PlayScreen>();
        engine::SceneObject* noti = scene.CreateObject("noti", &o->transform());
        noti->AddComponent<engine::RectTransform>();
        screen->notiGO = noti;
        screen->notiImg = noti->AddComponent<engine::Image>();
        engine::SceneObject* text = scene.CreateObject("text", &noti->transform());
        text->AddComponent<engine::RectTransform>();
        screen->notiText = text->AddComponent<engine::Text>();
        screen->popupRate = scene.CreateObject("RateGame", nullptr, false);
        engine.Frame(kFrame);  // Start: the toast hidden
    }
    /// Runs frames for `seconds` of unscaled time.
    void Run(float seconds) {
        // Rounds to the nearest whole frame, so 0.1 s gives 6 frames even if the division comes
        // out slightly below 6.
        for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) engine.Frame(kFrame);
    }
    bool Shown() const { return screen->notiGO->activeSelf(); }

    engine::Engine engine;
    GameManager* gm = nullptr;
    PlayScreen* screen = nullptr;
};

}  // namespace

TEST_F(PlayScreenTest, ASecondToastRestartsTheWholeRunFromAlphaZero) {
    // Posted while the first fades in, holds, and fades out.
    for (float at : {0.1f, 0.45f, 0.95f}) {
        SCOPED_TRACE(at);
        // Each round needs the toast gone, so the last check of one round is the starting
        // condition of the next.
        ASSERT_FALSE(Shown());
        screen->ShowNoti("Not enough coin");
        Run(at);
        EXPECT_TRUE(Shown());
        screen->ShowNoti("The parking space is full");
        EXPECT_EQ(screen->notiText->text, "The parking space is full");
        EXPECT_EQ(screen->notiImg->alpha(), 0) << "from alpha 0 at once";
        EXPECT_EQ(screen->notiText->alpha(), 0);
        Run(0.2f);
        EXPECT_NEAR(screen->notiText->alpha(), 0.7f, 1e-4f);
        EXPECT_NEAR(screen->notiImg->alpha(), 0.7f, 1e-4f);
        // The first toast's end passes by; only the second's hides it.
        Run(1.2f - at - 0.2f + 2 * kFrame);
        EXPECT_TRUE(Shown());
        // Take the second toast posted at 0.45 s. The check above falls 0.78 s into it, or 1.23 s
        // after the first, whose end has passed. This run leads to 1.17 s, nearly faded out, and
        // the final four frames to 1.23 s, past its end at 1.2 s.
        Run(at - 4 * kFrame);
        EXPECT_TRUE(Shown());
        EXPECT_LT(screen->notiText->alpha(), 0.1f);
        Run(4 * kFrame);
        EXPECT_FALSE(Shown()) << "1.2 s after the second toast";
    }
}

TEST_F(PlayScreenTest, AToastPlaysInFullWhileAPopupHasStoppedTheClock) {
    // A zero time scale holds the game clock still, so the toast can only advance on unscaled
    // time.
    engine.time().timeScale = 0;
    const double gameTime = engine.time().time;
    screen->ShowNoti("Not enough coin");
    Run(0.7f);
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(screen->notiText->alpha(), 0.7f, 1e-4f);
    // Brings the total to 1.2 s and two frames, just past the end of the toast.
    Run(0.5f + 2 * kFrame);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(engine.time().time, gameTime) << "the game clock never moved";
}

TEST_F(PlayScreenTest, TheRatingIsOfferedEveryFifthLevelUntilRatedOrClosed) {
    struct Case {
        int currentLevel;
        int rateGame;
        bool closed;
        bool offered;
    };
    // An offer needs a level that leaves 1 when divided by 5, such as 1, 6, 11 or 16; 5 leaves 0
    // and 7 leaves 2. The last two cases have a fitting level but are stopped by a rating already
    // given and by the popup having been closed.
    const Case cases[] = {
        {6, 0, false, true},  {11, 0, false, true}, {16, 0, false, true}, {1, 0, false, true},
        {5, 0, false, false}, {7, 0, false, false}, {6, 1, false, false}, {11, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentLevel);
        gm->currentLevel = c.currentLevel;
        engine::Prefs::SetInt("rateGame", c.rateGame);
        screen->isClose = c.closed;
        // An earlier case may have left the popup open, which would make the next one look
        // offered.
        screen->popupRate->SetActive(false);
        screen->ShowRate();
        EXPECT_EQ(screen->popupRate->activeSelf(), c.offered);
    }
}

}  // namespace test_play_screen
