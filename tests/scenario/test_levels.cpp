// Every shipped level, played in the real game headless: its recorded
// solution wins, a simple player keeps the game's books straight to the end,
// and its passengers fit its seats (under the sanitizers, a sample of levels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/HeadlessGame.h"
#include "app/driver/Script.h"
#include "cars/Car.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Prefs.h"
#include "game/AssetCatalog.h"
#include "game/GameManager.h"
#include "tools/levelkit/Footprint.h"
#include "ui/PlayScreen.h"
#include "ui/WinPopup.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_levels {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";
const std::string kLevels = kAssets + "/levels";
const std::string kSolutions = kLevels + "/solutions";

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kLevels, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game as a player meets level `number`: the shipped level list and
// progress saved at that level.
class LevelGame {
  public:
    explicit LevelGame(int number) {
        HeadlessOptions o;
        o.assetsDir = kAssets;
        o.startLevel = number;
        auto g = HeadlessGame::Create(o);
        if (!g.ok()) {
            ADD_FAILURE() << g.error();
            return;
        }
        game = std::move(g.value());
    }
    json State() { return json::parse(game->StateJson()); }

    std::unique_ptr<HeadlessGame> game;
};

int NumberOf(const std::string& name) {
    std::vector<std::string> all = ShippedLevels();
    return int(std::find(all.begin(), all.end(), name) - all.begin()) + 1;
}

bool Has(const json& list, const char* value) {
    for (const auto& v : list)
        if (v == value) return true;
    return false;
}

// The books every state must keep, whatever the player does.
void ExpectBooksKept(HeadlessGame& game, const json& st, int passengers, const std::string& when) {
    int free = 0;
    for (const auto& s : st["slots"]) free += s["isEmpty"].get<bool>();
    EXPECT_EQ(st["emptySlot"].get<int>(), free) << when << ": emptySlot counts the free slots";
    int assigned = 0;
    std::map<const Car*, int> live;
    for (const auto& c : st["cars"]) {
        const int seats = c["seats"], taken = c["passengers"], seated = c["seated"];
        EXPECT_LE(0, seated) << when << ", car " << c["i"];
        EXPECT_LE(seated, taken) << when << ", car " << c["i"] << ": more seated than assigned";
        EXPECT_LE(taken, seats) << when << ", car " << c["i"] << ": more passengers than seats";
        // A car that left full can come back from the pool for a garage: its
        // earlier entry is gone and tells the load it left with.
        if (c["gone"].get<bool>())
            EXPECT_EQ(taken, seats) << when << ", car " << c["i"] << " left without a full load";
        else
            EXPECT_EQ(live[game.car(int(c["i"]))]++, 0)
                << when << ", car " << c["i"] << ": a car on the board has two entries";
        assigned += taken;
    }
    const int left = st["passengersLeft"];
    EXPECT_EQ(left + assigned, passengers) << when << ": a passenger was lost or counted twice";
    EXPECT_EQ(left, int(st["queue"].size() + st["pending"].size()))
        << when << ": the counter disagrees with the passengers still to board";
}

bool Over(const json& st) {
    return st["won"].get<bool>() || st["isLose"].get<bool>() || Has(st["popups"], "LosePopup") ||
           Has(st["popups"], "ContinuePopup");
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, RecordedSolutionWins) {
    const std::string path = kSolutions + "/" + GetParam() + ".txt";
    ASSERT_TRUE(fs::exists(path)) << "no recorded solution " << path;
    LevelGame g(NumberOf(GetParam()));
    ASSERT_TRUE(g.game);
    ASSERT_EQ(g.State()["currentLevel"], NumberOf(GetParam()));
    std::istringstream in(ReadText(path));
    std::ostringstream out, err;
    ASSERT_EQ(RunScript(*g.game, in, out, err), 0) << err.str();
    json st = g.State();
    EXPECT_TRUE(st["won"].get<bool>()) << "the recorded taps no longer win " << GetParam();
    EXPECT_TRUE(Has(st["popups"], "WinPopup"));
    EXPECT_FALSE(st["isLose"].get<bool>());
    for (const auto& c : st["cars"])
        EXPECT_TRUE(c["hasSlot"].get<bool>()) << "car " << c["i"] << " never left";
}

// Taps a free car of the head's colour, else any free car, with a short wait
// between taps (cars may still be driving), and looks at the books often.
TEST_P(ShippedLevel, GreedyPlayerEndsTheLevelWithTheBooksKept) {
    LevelGame g(NumberOf(GetParam()));
    ASSERT_TRUE(g.game);
    json st = g.State();
    const int passengers = int(st["passengersLeft"]);
    const int cars = int(st["cars"].size());
    for (int i = 0; i < 60 && !st["passsengerInPos"].get<bool>(); ++i) {
        g.game->Advance(0.1f);
        st = g.State();
    }
    ASSERT_TRUE(st["passsengerInPos"].get<bool>()) << "the queue never formed";

    for (int step = 0; step < 3 * cars && !Over(st); ++step) {
        const int head = st["queue"].empty() ? -1 : int(st["queue"][0]);
        int pick = -1, any = -1;
        for (const auto& c : st["cars"]) {
            const int i = c["i"];
            bool tappable = c["active"].get<bool>() && !c["hasSlot"].get<bool>() &&
                            c["canMove"].get<bool>() && !c["mystery"].get<bool>();
            if (!tappable || !g.game->car(i)->CanGo()) continue;
            if (any < 0) any = i;
            if (pick < 0 && int(c["color"]) == head) pick = i;
        }
        if (pick < 0) pick = any;
        if (pick < 0) {
            // Nothing can leave now; drives and boardings still under way may change that.
            g.game->Advance(0.5f);
            st = g.State();
            ExpectBooksKept(*g.game, st, passengers, "waiting at step " + std::to_string(step));
            continue;
        }
        ASSERT_TRUE(g.game->TapCar(pick).ok());
        for (int k = 0; k < 10; ++k) {
            g.game->Advance(0.25f);
            st = g.State();
            ExpectBooksKept(*g.game, st, passengers,
                            "after tap " + std::to_string(step + 1) + " on car " +
                                std::to_string(pick) + ", " + std::to_string(0.25 * (k + 1)) +
                                " s");
            if (::testing::Test::HasFailure()) return;
        }
    }
    for (int k = 0; k < 40 && !Over(st); ++k) {
        g.game->Advance(0.25f);
        st = g.State();
        ExpectBooksKept(*g.game, st, passengers, "at the end");
    }
    EXPECT_TRUE(Over(st)) << "neither won nor lost within " << 3 * cars << " taps";
    if (st["won"].get<bool>()) {
        EXPECT_EQ(int(st["passengersLeft"]), 0);
    }
}

TEST_P(ShippedLevel, PassengersOfEachColourFillItsSeats) {
    auto catalog = LoadAssetCatalog(kAssets);
    ASSERT_TRUE(catalog.ok()) << catalog.error();
    const LevelFile& level = catalog.value().levels[size_t(NumberOf(GetParam()) - 1)];
    auto data = ParseLevel(level);
    ASSERT_TRUE(data.ok()) << data.error();
    for (const std::string& p :
         levelkit::PassengerProblems(data.value().LevelData, catalog.value()))
        ADD_FAILURE() << level.fileName << ": " << p;
}

std::string LevelName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

// Every level; a sampled build (CARPARK_LEVEL_SAMPLE) every Nth and the last.
std::vector<std::string> SampledLevels() {
    const std::vector<std::string> all = ShippedLevels();
    std::vector<std::string> some;
    for (size_t i = 0; i < all.size(); ++i)
        if (i % CARPARK_LEVEL_SAMPLE == 0 || i + 1 == all.size()) some.push_back(all[i]);
    return some;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, ::testing::ValuesIn(SampledLevels()), LevelName);

// A level's random stream is seeded from its shown number at every build, so
// a recording made on a fresh start also wins after another level in the same
// run. Garage and belt levels are the ones whose course the stream sways.
TEST(ShippedLevels, GarageAndBeltRecordingsWinAfterTheLevelBefore) {
    auto catalog = LoadAssetCatalog(kAssets);
    ASSERT_TRUE(catalog.ok()) << catalog.error();
    const std::vector<std::string> all = ShippedLevels();
    int played = 0;
    // Each level after the one before it; no win leads to the last text:
    // after the last but one the game goes back to 25.
    // A sampled build (CARPARK_LEVEL_SAMPLE) plays every Nth run and the wrap.
    std::vector<std::pair<size_t, size_t>> runs;  // (before, after) as list positions
    for (size_t i = 1; i + 1 < all.size(); ++i)
        if (i % CARPARK_LEVEL_SAMPLE == 0) runs.push_back({i - 1, i});
    if (all.size() > 25) runs.push_back({all.size() - 2, 24});
    for (auto [before, i] : runs) {
        auto data = ParseLevel(catalog.value().levels[i]);
        ASSERT_TRUE(data.ok()) << data.error();
        const LevelDataAtrribute& d = data.value().LevelData;
        if (d.GarageInfo.empty() && d.ConveyorBeltInfo.empty()) continue;
        LevelGame g{int(before) + 1};  // the level before, by its own number
        ASSERT_TRUE(g.game);
        // The win popup's close, without its second of coins: the next level
        // is built between frames, where a fresh start builds it, so its
        // recording meets the belts and garages on the frames it was made on.
        // Rated already: the rating popup, due after some wins, would stand
        // in front of the next level.
        std::istringstream in("pref rateGame 1\n" +
                              ReadText(kSolutions + "/" + all[before] + ".txt"));
        std::ostringstream out, err;
        EXPECT_EQ(RunScript(*g.game, in, out, err), 0) << all[before] << ": " << err.str();
        WinPopup* popup = g.game->scene().screen->winPopup;
        EXPECT_TRUE(popup->gameObject()->activeSelf()) << all[before] << ": no win popup";
        popup->Hide();
        g.game->scene().game->LevelUp();
        std::istringstream next(ReadText(kSolutions + "/" + all[i] + ".txt"));
        EXPECT_EQ(RunScript(*g.game, next, out, err), 0)
            << all[i] << " after " << all[before] << ": " << err.str();
        json st = g.State();
        EXPECT_EQ(st["levelIndex"].get<int>(), int(before) + 3)
            << all[i] << " after " << all[before];
        EXPECT_TRUE(st["won"].get<bool>()) << all[i] << " played after " << all[before];
        ++played;
    }
    EXPECT_GT(played, 0) << "no shipped level has a garage or a belt";
}

TEST(ShippedLevels, TheTailsPassIsCountedFromTheShownNumber) {
    struct Case {
        int level, shown, count, pass;
    };
    const Case cases[] = {{25, 25, 60, 0}, {59, 59, 60, 0}, {25, 60, 60, 1}, {59, 94, 60, 1},
                          {25, 95, 60, 2}, {24, 60, 60, 0}, {5, 30, 10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::LoopPass(c.level, c.shown, c.count), c.pass)
            << "text " << c.level << " shown as " << c.shown << " of " << c.count;
}

// Back round the tail, a level deals its colours anew: the queue and the cars
// take one permutation of the level's colours, another each pass, the same
// for everyone, so the first pass's recording still wins.
TEST(ShippedLevels, TheTailComesRoundWithItsColoursDealtAnewAndStillWins) {
    const std::string dir = ::testing::TempDir() + "/tail_pass_" + std::to_string(getpid());
    fs::create_directories(dir);
    struct Dealt {
        std::vector<int> cars, queue;
    };
    auto play = [&](int shown, bool replay) {
        Dealt d;
        fs::remove(dir + "/prefs.db");
        {
            auto prefs = engine::OpenSqlitePrefs(dir + "/prefs.db");
            if (!prefs.ok()) {
                ADD_FAILURE() << prefs.error();
                return d;
            }
            prefs.value()->SetInt("coin", 0);  // a profile past its first run
            prefs.value()->SetInt("level", 25);
            prefs.value()->SetInt("levelIndex", shown);
            prefs.value()->Flush();
        }
        HeadlessOptions o;
        o.assetsDir = kAssets;
        o.dataDir = dir;
        auto g = HeadlessGame::Create(o);
        if (!g.ok()) {
            ADD_FAILURE() << g.error();
            return d;
        }
        json st = json::parse(g.value()->StateJson());
        for (const auto& c : st["cars"]) d.cars.push_back(c["color"]);
        for (const auto& c : st["queue"]) d.queue.push_back(c);
        for (const auto& c : st["pending"]) d.queue.push_back(c);
        if (replay) {
            std::istringstream in(ReadText(kSolutions + "/level_025.txt"));
            std::ostringstream out, err;
            EXPECT_EQ(RunScript(*g.value(), in, out, err), 0) << err.str();
            EXPECT_TRUE(json::parse(g.value()->StateJson())["won"].get<bool>())
                << "level 25 on its pass shown as " << shown;
        }
        return d;
    };
    const Dealt first = play(25, false), second = play(60, true), third = play(95, false);
    EXPECT_EQ(play(60, false).queue, second.queue) << "the same deal on every build";
    for (const Dealt* later : {&second, &third}) {
        ASSERT_EQ(later->cars.size(), first.cars.size());
        ASSERT_EQ(later->queue.size(), first.queue.size());
        std::map<int, int> to;  // first pass colour -> this pass's
        for (size_t i = 0; i < first.cars.size(); ++i) to.emplace(first.cars[i], later->cars[i]);
        for (size_t i = 0; i < first.queue.size(); ++i) to.emplace(first.queue[i], later->queue[i]);
        std::vector<int> mapped;
        for (int c : first.queue) mapped.push_back(to[c]);
        EXPECT_EQ(mapped, later->queue) << "the queue takes the cars' permutation";
        for (size_t i = 0; i < first.cars.size(); ++i)
            EXPECT_EQ(to[first.cars[i]], later->cars[i]) << "car " << i;
        std::map<int, int> back;
        for (auto [a, b] : to) EXPECT_TRUE(back.emplace(b, a).second) << "two colours became " << b;
        EXPECT_TRUE(later->cars != first.cars || later->queue != first.queue);
    }
    EXPECT_TRUE(second.cars != third.cars || second.queue != third.queue)
        << "each pass its own deal";
    fs::remove_all(dir);
}

TEST(ShippedLevels, EachHasOneRecordedSolutionAndNoSolutionIsStray) {
    std::vector<std::string> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 25u);
    std::vector<std::string> solutions;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kSolutions, ec))
        if (e.is_regular_file()) solutions.push_back(e.path().stem().string());
    std::sort(solutions.begin(), solutions.end());
    EXPECT_EQ(solutions, levels);
}

TEST(ShippedLevels, AreNumberedWithoutGaps) {
    std::vector<std::string> levels = ShippedLevels();
    for (size_t i = 0; i < levels.size(); ++i) {
        char want[32];
        std::snprintf(want, sizeof want, "level_%03zu", i + 1);
        EXPECT_EQ(levels[i], want);
    }
}

}  // namespace

}  // namespace test_levels
