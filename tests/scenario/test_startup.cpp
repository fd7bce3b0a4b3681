// The start-up scene and the connectivity watch through the real game: the
// loading bar takes its 5 s with "GamePlay" built and held behind it, and the
// watch blocks the game 2 s after the network goes, on real time.
#include <memory>
#include <string>

#include "PlaySteps.h"
#include "engine/core/Scene.h"
#include "engine/platform/App.h"
#include "engine/platform/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Image.h"
#include "game/GameManager.h"
#include "ui/PopupCheckInternet.h"

using namespace play;
using nlohmann::json;

namespace {

std::unique_ptr<HeadlessGame> StartupGame() {
    HeadlessOptions o;
    o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
    o.startup = true;
    auto g = HeadlessGame::Create(o);
    EXPECT_TRUE(g.ok()) << g.error();
    return g.ok() ? std::move(g.value()) : nullptr;
}

void Frame(HeadlessGame& g) {
    g.engine().Frame(g.engine().config().frameDelta);
}

engine::Image* Bar(HeadlessGame& g) {
    return g.engine()
        .scene()
        .FindPath("Startup/loadingBar/loadingImage")
        ->GetComponent<engine::Image>();
}

TEST(Startup, TheBarTakesFiveSecondsWithThePlaySceneHeldBehindIt) {
    auto g = StartupGame();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->sceneName(), "startup");
    // Built, but nothing of it has woken: no controller, no level.
    EXPECT_EQ(GameManager::Instance, nullptr);
    EXPECT_TRUE(g->scene().level->carsSpawn.empty());
    float last = Bar(*g)->fillAmount();
    int rising = 0;
    while (g->sceneName() == "startup" && g->engine().time().time < 10) {
        Frame(*g);
        const float now = Bar(*g)->fillAmount();
        EXPECT_GE(now, last);
        rising += now > last;
        last = now;
    }
    const double t = g->engine().time().time;
    EXPECT_NEAR(t, 5.0 + 1.0 / 60, 2.0 / 60) << "the play scene took over at " << t;
    EXPECT_GT(rising, 200) << "the bar moved on almost every frame";
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(GameManager::Instance, g->scene().game);
    // The next frame starts the play scene: the level is built, the queue runs in.
    Frame(*g);
    EXPECT_EQ(g->scene().level->carsSpawn.size(), 4u);
    json st = nlohmann::json::parse(g->StateJson());
    EXPECT_EQ(st["scene"], "GamePlay");
    EXPECT_EQ(st["events"], json::array({"START_LEVEL_001", "PLAY_LEVEL_001"}));
}

// The window and the page hold the play scene until their renderer has
// linked every program: a full bar waits for it, and goes on the frame it is.
TEST(Startup, AFullBarWaitsForTheDrawingSideToBeReady) {
    HeadlessOptions o;
    o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
    o.startup = true;
    bool ready = false;
    o.playReady = [&ready] { return ready; };
    auto g = HeadlessGame::Create(o);
    ASSERT_TRUE(g.ok()) << g.error();
    while (g.value()->engine().time().time < 7) Frame(*g.value());
    EXPECT_EQ(Bar(*g.value())->fillAmount(), 1.0f);
    EXPECT_EQ(g.value()->sceneName(), "startup");
    EXPECT_EQ(GameManager::Instance, nullptr) << "nothing of the play scene woke";
    ready = true;
    Frame(*g.value());
    EXPECT_EQ(g.value()->sceneName(), "GamePlay");
    EXPECT_EQ(GameManager::Instance, g.value()->scene().game);
}

TEST(Startup, HeldActivationReplaysTheBuildsActivationsInOrder) {
    engine::Engine e;
    engine::Scene& s = e.scene();
    struct Probe : engine::Component {
        std::vector<std::string>* log = nullptr;
        std::string name;
        void Awake() override { log->push_back(name + " awake"); }
        void OnDisable() override { log->push_back(name + " off"); }
    };
    std::vector<std::string> log;
    auto probe = [&](engine::SceneObject* o, const char* name) {
        Probe* p = o->AddComponent<Probe>();
        p->log = &log;
        p->name = name;
    };
    s.BeginHeldActivation();
    engine::SceneObject* root = s.CreateObject("root", nullptr, false);
    engine::SceneObject* child = s.CreateObject("child", &root->transform());
    engine::SceneObject* once = s.CreateObject("once", nullptr, false);
    probe(root, "root");
    probe(child, "child");
    probe(once, "once");
    once->SetActive(true);  // wakes once, then waits hidden
    once->SetActive(false);
    root->SetActive(true);
    s.EndHeldActivation();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(root->activeInHierarchy());
    s.ActivateHeld();
    EXPECT_EQ(log,
              (std::vector<std::string>{"once awake", "once off", "root awake", "child awake"}));
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_FALSE(once->activeSelf());
}

TEST(Connectivity, OfflineAtStartShowsThePopupTwoSecondsLaterAndItStays) {
    Scenario s;
    PopupCheckInternet* watch = s.game->connectivityWatch();
    const double started = Now(s);  // the watch started with the first frame
    engine::log::Capture lines;
    s.Run("network off\n");
    const double waited = StepUntil(
        s, [&] { return watch->popupShown(); }, 4);
    ASSERT_GE(waited, 0) << "no popup";
    const double at = Now(s) - started + 1.0 / 60;
    EXPECT_GE(at, 2.0);
    EXPECT_LE(at, 2.0 + 1.5 / 60);
    EXPECT_TRUE(lines.Contains("Error. Check internet connection!"));
    // Back online: it stays, and it takes the taps meant for the board.
    s.Run("network on\nadvance 5\n");
    EXPECT_EQ(s.State()["offlinePopup"], true);
    s.Run("tap car 0\nadvance 1\n");
    EXPECT_FALSE(CarAt(s, 0)->hasSlot);
    // Its button quits, and a script stops there.
    s.Run("press PopupCheckInternet/checkInternetPopup/card/quitButton\nadvance 1000\n");
    EXPECT_TRUE(Eng(s).app().quitRequested);
    EXPECT_LT(Now(s), 100);
}

TEST(Connectivity, TheWatchRunsOnRealTimeWhileAPopupStopsTheClock) {
    Scenario s;
    Formed(s);
    s.Run("advance 1.3\npress PlayScreen/sortButton\n");
    ASSERT_EQ(Eng(s).time().timeScale, 0);
    const double frozen = Now(s);
    s.Run("network off\n");
    int frames = 0;
    while (!s.game->connectivityWatch()->popupShown() && frames < 400) {
        Step(s);
        ++frames;
    }
    EXPECT_EQ(Now(s), frozen) << "the game clock stood still";
    EXPECT_LE(frames, 2 * 60 + 1) << "the popup came within about 2 s";
    EXPECT_EQ(s.State()["offlinePopup"], true);
}

}  // namespace
