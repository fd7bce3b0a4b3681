// Random play over many seeds: buttons pressed at random from the driver's
// `buttons` list, Back, taps on cars, ad outcomes and focus changes, with four
// rules checked after every step:
//   - with no modal popup, quit question, consent form or video open, the clock runs;
//   - every level ends or offers a way on (something takes a press, and a won
//     or lost level reaches its popup, and a paid reward its next level);
//   - coins never go negative;
//   - a video grants at most once.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioFixture.h"
#include "engine/core/Engine.h"
#include "engine/platform/App.h"
#include "engine/platform/Random.h"
#include "game/Level.h"
#include "services/ManagerAds.h"

using nlohmann::json;

namespace {

// Fewer steps under the sanitizers, which run every frame many times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultSteps = 60;
#else
constexpr int kDefaultSteps = 240;
#endif
constexpr int kDefaultSeeds = 50;

// CARPARK_RANDOM_PLAY_SEEDS and CARPARK_RANDOM_PLAY_STEPS run it longer by hand.
int FromEnv(const char* name, int fallback) {
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}
const int kSteps = FromEnv("CARPARK_RANDOM_PLAY_STEPS", kDefaultSteps);
const int kSeeds = FromEnv("CARPARK_RANDOM_PLAY_SEEDS", kDefaultSeeds);

// Counts the grants of one video's callback.
struct CountedGrant {
    ManagerAds::RewardCallback inner;
    int* grants;
    void operator()(bool granted) {
        ++*grants;
        if (inner) inner(granted);
    }
};

bool Has(const json& list, const char* name) {
    for (const json& e : list)
        if (e == name) return true;
    return false;
}

bool ModalOpen(const json& st) {
    for (const char* p :
         {"SortPopUp", "ShufflePopup", "VipSlotPopup", "HintPopup", "ParkingPopup", "SettingPopup",
          "QuitPopup"})
        if (Has(st["popups"], p)) return true;
    return st["consent"]["formShown"].get<bool>() || st["ads"]["showing"].get<bool>();
}

// How long a level may wait, in game seconds, at a step the player cannot pass.
constexpr double kLongest = 8;

class Session {
  public:
    explicit Session(std::uint32_t seed) : s_(Scenario::Fixture("levels"), seed), rng_(seed) {
        grants_.reserve(size_t(kSteps) + 1);  // at most one video a step: the counters never move
    }

    // One random step through the driver, then the rules.
    ::testing::AssertionResult Step(int n) {
        const std::string line = Pick();
        std::ostringstream out;
        auto r = RunScriptLine(*s_.game, line, out);
        if (!r.ok()) return ::testing::AssertionFailure() << line << ": " << r.error();
        Count();
        return Check(n, line);
    }
    bool quit() { return s_.game->engine().app().quitRequested; }

  private:
    std::string Pick() {
        const int roll = rng_.Range(0, 100);
        if (roll < 40) {
            std::vector<std::string> buttons = s_.game->PressableButtons();
            std::vector<std::string> ok;
            for (const std::string& b : buttons)
                if (b.find("quitButton") == std::string::npos) ok.push_back(b);
            if (!ok.empty()) return "press " + ok[size_t(rng_.Range(0, int(ok.size())))];
        }
        if (roll < 52) {
            std::vector<int> onBoard;
            const int cars = int(s_.game->scene().level->carsSpawn.size());
            for (int i = 0; i < cars; ++i)
                if (!s_.game->carGone(i)) onBoard.push_back(i);
            if (!onBoard.empty())
                return "tap car " +
                       std::to_string(onBoard[size_t(rng_.Range(0, int(onBoard.size())))]);
        }
        if (roll < 66) return "back";
        if (roll < 74) return "ad reward";
        if (roll < 78) return "ad close";
        if (roll < 81) return rng_.Range(0, 4) ? "ad fill on" : "ad fill off";
        if (roll < 83) return rng_.Range(0, 2) ? "ad loadfail" : "ad showfail";
        if (roll < 87) return rng_.Range(0, 2) ? "focus lost" : "focus gained";
        return "advance " + std::to_string(rng_.Range(0.05f, 2.0f));
    }

    void Count() {
        ManagerAds* ads = ManagerAds::ins;
        if (!ads || !ads->OnCompleteRewardMethod) return;
        if (ads->OnCompleteRewardMethod.target<CountedGrant>()) return;
        grants_.push_back(0);
        ads->OnCompleteRewardMethod =
            CountedGrant{std::move(ads->OnCompleteRewardMethod), &grants_.back()};
    }

    ::testing::AssertionResult Check(int n, const std::string& line) {
        const json st = s_.State();
        auto fail = [&](const char* why) {
            return ::testing::AssertionFailure()
                   << "step " << n << " (" << line << "): " << why << "\n"
                   << st.dump().substr(0, 2000);
        };
        if (!ModalOpen(st) && (st["timeScale"] != 1.0 || !st["pauses"].empty()))
            return fail("nothing is open and the clock stands still");
        if (st["coin"].get<int>() < 0) return fail("the balance went negative");
        for (int g : grants_)
            if (g > 1) return fail("a video granted twice");
        // While a taken reward pays out nothing needs a press (its own timer below).
        if (st["buttons"].empty() && !(st["win"]["shown"] && st["win"]["paying"]))
            return fail("nothing takes a press");

        const double t = st["t"];
        const int level = st["levelIndex"];
        if (level != level_) {
            level_ = level;
            wonAt_ = loseAt_ = payingAt_ = -1;
        }
        const bool won = st["won"], winShown = st["win"]["shown"];
        const bool paying = winShown && st["win"]["paying"].get<bool>();
        const bool offered = Has(st["popups"], "ContinuePopup") || Has(st["popups"], "LosePopup");
        wonAt_ = won && !winShown ? (wonAt_ < 0 ? t : wonAt_) : -1;
        payingAt_ = paying ? (payingAt_ < 0 ? t : payingAt_) : -1;
        loseAt_ = st["isLose"].get<bool>() && !offered ? (loseAt_ < 0 ? t : loseAt_) : -1;
        if (wonAt_ >= 0 && t - wonAt_ > kLongest) return fail("won, and the win popup never came");
        if (payingAt_ >= 0 && t - payingAt_ > kLongest)
            return fail("the reward was taken and the next level never came");
        if (loseAt_ >= 0 && t - loseAt_ > kLongest)
            return fail("lost, and no popup offers a way on");
        return ::testing::AssertionSuccess();
    }

    Scenario s_;
    engine::Random rng_;
    std::vector<int> grants_;
    int level_ = -1;
    double wonAt_ = -1, loseAt_ = -1, payingAt_ = -1;
};

}  // namespace

TEST(RandomPlay, TheClockRunsEveryLevelGoesOnCoinsAndGrantsStaySound) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Session session{std::uint32_t(seed)};
        for (int n = 0; n < kSteps && !session.quit(); ++n) {
            ::testing::AssertionResult r = session.Step(n);
            ASSERT_TRUE(r);
        }
    }
}
