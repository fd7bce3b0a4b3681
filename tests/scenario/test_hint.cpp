// The hint booster in the real game: following hints from the start wins
// every shipped level, a bought hint shows its car until the next press, and
// a board with no winning line is told so, with the booster that would help,
// and charges nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "cars/Car.h"
#include "engine/core/SceneObject.h"
#include "game/HintBooster.h"
#include "game/PlayRules.h"
#include "parking/PassengerManager.h"
#include "support/testing/SanitizerSample.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_hint {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Counts the .json files directly inside the levels folder; the iterator does not descend, so
// files in subfolders are left out. The first test uses the count as the highest level number,
// which holds only while levels are numbered from 1 without gaps.
int ShippedLevelCount() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(std::string(CARPARK_SOURCE_DIR) + "/assets/levels"))
        n += e.path().extension() == ".json";
    return n;
}

bool Has(const json& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Runs frames until the board is at rest; false after `seconds`.
bool WaitQuiet(HeadlessGame& g, float seconds) {
    // At 60 frames a second, 30 seconds allows up to 1800 frames. The check comes before each
    // frame, so a board already at rest is not advanced at all.
    for (int f = 0; f < int(seconds * 60); ++f) {
        if (IsQuietMoment(g.scene())) return true;
        g.Advance(1.0f / 60);
    }
    // The loop ends on an advance, so the state after that last frame still needs a look.
    return IsQuietMoment(g.scene());
}

// Stride through the level numbers: with 5, the loop would play 1, 6, 11 and so on. Level 1 is
// played whatever the stride.
constexpr int kEvery = kSanitizerEvery;

TEST(Hint, FollowingHintsFromTheStartWinsEveryShippedLevel) {
    for (int level = 1; level <= ShippedLevelCount(); level += kEvery) {
        HeadlessOptions o;
        o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
        o.startLevel = level;
        o.noTutorial = true;
        auto made = HeadlessGame::Create(o);
        ASSERT_TRUE(made.ok()) << made.error();
        // A reference into `made`, which must stay alive for the whole pass of the loop.
        HeadlessGame& g = *made.value();
        std::ostringstream out;
        bool won = false;
        // The cap of 80 taps ends a run whose hints never lead to a win; the checks after the loop
        // then fail.
        for (int taps = 0; taps < 80 && !won; ++taps) {
            ASSERT_TRUE(WaitQuiet(g, 30)) << "level " << level << ": the board never came to rest";
            // Passengers may finish boarding during the wait above and win the level; asking for
            // another hint then would fail the "showing" check.
            if (g.scene().queue->won()) break;
            ASSERT_TRUE(RunScriptLine(g, "hint", out).ok());
            json h = json::parse(g.StateJson())["hint"];
            ASSERT_EQ(h["phase"], "showing") << "level " << level << ", tap " << taps << ": " << h;
            EXPECT_TRUE(h["proven"].get<bool>())
                << "level " << level << ", tap " << taps << ": " << h;
            // A belt car may have to come round into sight first.
            const int car = h["car"];
            Car* c = g.car(car);
            // Ready means active, free to leave, and strictly inside the 1080 by 1920 screen,
            // since the tap below needs the car in view.
            auto ready = [&] {
                const engine::Vec2 p = g.CarScreenPoint(car);
                return c->gameObject()->activeInHierarchy() && c->CanGo() && c->CanMove() &&
                       p.x > 0 && p.x < 1080 && p.y > 0 && p.y < 1920;
            };
            // Waits at most 30 seconds of game time. If the car is still not ready, the tap goes
            // ahead and the checks on it report the failure.
            for (int f = 0; f < 60 * 30 && !ready(); ++f) g.Advance(1.0f / 60);
            ASSERT_TRUE(RunScriptLine(g, "tap car " + std::to_string(car), out).ok());
            // Read with no frame advanced since the tap: a car that accepts the tap holds its slot
            // at once, before it drives there.
            ASSERT_TRUE(c->hasSlot)
                << "level " << level << ": the hinted car " << car << " did not leave";
            EXPECT_EQ(json::parse(g.StateJson())["hint"]["phase"], "idle")
                << "the tap ends the hint";
            g.Advance(0.2f);
            won = g.scene().queue->won();
        }
        // The last tap can leave cars driving and passengers boarding, so the result is read only
        // once the board is at rest.
        ASSERT_TRUE(WaitQuiet(g, 30));
        EXPECT_TRUE(g.scene().queue->won()) << "level " << level << ": the hints did not win";
        EXPECT_FALSE(g.scene().game->isLose) << "level " << level;
    }
}

TEST(Hint, BoughtWithCoinsShowsItsCarUntilTheNextPress) {
    Scenario s;
    s.Run("pref coin 100\nadvance 3\npress PlayScreen/hintButton\nadvance 0.2\n");
    json st = s.State();
    // Prints the toasts on failure, because a refused hint is explained in a toast instead of a
    // popup.
    ASSERT_TRUE(Has(st["popups"], "HintPopup")) << st["toasts"];
    EXPECT_EQ(st["timeScale"], 0) << "the popup stops the clock";
    EXPECT_EQ(st["hint"]["phase"], "ready");
    EXPECT_TRUE(Has(st["buttons"], "PlayScreen/HintPopup/card/cointButton"));
    EXPECT_TRUE(Has(st["events"], "BUTTON_HINT_OPEN"));
    s.Run("press PlayScreen/HintPopup/card/cointButton\nadvance 0.5\n");
    st = s.State();
    EXPECT_FALSE(Has(st["popups"], "HintPopup"));
    // The hint costs 60 of the 100 coins.
    EXPECT_EQ(st["coin"], 40);
    EXPECT_TRUE(Has(st["events"], "BUTTON_HINT_COIN"));
    EXPECT_EQ(st["hint"]["phase"], "showing");
    EXPECT_TRUE(st["hint"]["proven"].get<bool>());
    // A press at a bare screen point, not aimed at a car by number: the hint ends without its car
    // being tapped.
    s.Run("tap at 540 300\nadvance 0.1\n");
    EXPECT_EQ(s.State()["hint"]["phase"], "idle");
}

TEST(Hint, NoWinningLineIsSaidWithTheBoosterThatHelpsAndCostsNothing) {
    // A column of four red cars in front of the blue one the queue wants first.
    Scenario s(Scenario::Fixture("hint"));
    s.Run("pref coin 100\nadvance 3\npress PlayScreen/hintButton\nadvance 0.2\n");
    json st = s.State();
    ASSERT_TRUE(Has(st["popups"], "HintPopup"));
    EXPECT_EQ(st["hint"]["kind"], "nowin");
    EXPECT_EQ(st["hint"]["helps"], "an extra slot");
    EXPECT_EQ(st["hint"]["message"], "No winning line from here. Try an extra slot.");
    // With neither the coin nor the ad button present, the popup offers no way to pay for a hint
    // that does not exist.
    EXPECT_FALSE(Has(st["buttons"], "PlayScreen/HintPopup/card/cointButton"));
    EXPECT_FALSE(Has(st["buttons"], "PlayScreen/HintPopup/card/adsButton"));
    s.Run("press PlayScreen/HintPopup/card/closeButton\nadvance 0.1\n");
    st = s.State();
    EXPECT_EQ(st["coin"], 100);
    EXPECT_TRUE(Has(st["events"], "BUTTON_HINT_CLOSE"));
    EXPECT_EQ(st["hint"]["phase"], "idle");
}

TEST(Hint, WhileCarsMoveTheButtonSaysToWait) {
    Scenario s;
    // No frames run between the tap and the button press, so the car is still on its way when the
    // hint is asked for.
    s.Run("advance 3\ntap car 0\npress PlayScreen/hintButton\n");
    json st = s.State();
    EXPECT_FALSE(Has(st["popups"], "HintPopup"));
    EXPECT_TRUE(Has(st["toasts"], "Wait until every car has stopped"));
}

}  // namespace

}  // namespace test_hint
