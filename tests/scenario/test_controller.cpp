// The game controller: first run, coins, progression, the level text, and
// the material lookup and car set-up it drives.
#include <climits>

#include "ScenarioFixture.h"
#include "cars/Car.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/CarMaterialData.h"
#include "game/Level.h"
#include "ui/PlayScreen.h"

// Checks the game controller by calling its methods on a live scene and comparing what they leave
// behind in saved prefs, public fields and the coin label. Except for the level text check, the
// tests build their own Scenario on the "levels" fixture and stop if no game came up. Several put
// a state straight into prefs or fields first, so a case need not be reached by play. Prefs are
// the shared ground: the controller stores coins and level numbers there, and the tests read them
// back by key. Where toasts or events matter, State() is called beforehand to empty the lists, so
// the next State() holds only what the tested call produced.
TEST(Controller, FirstRunWritesTheStartingProfile) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    // The fallback of -1 tells a missing key from a stored 0, which matters for "coin".
    for (auto [key, value] :
         {std::pair{"coin", 0}, {"level", 1}, {"levelIndex", 1}, {"sound", 1}, {"haptic", 1}})
        EXPECT_EQ(engine::Prefs::GetInt(key, -1), value) << key;
    GameManager* gm = s.game->scene().game;
    EXPECT_TRUE(gm->canPlayMusic);
    EXPECT_TRUE(gm->canHaptic);
    EXPECT_EQ(gm->CurrentLevel(), 1);
}

// Three digits is a minimum width, not a limit: 9 becomes "009", while 1234 keeps its four digits.
TEST(Controller, ConvertLevelTextPadsToThreeDigits) {
    const std::pair<int, const char*> cases[] = {{1, "001"},   {9, "009"},    {10, "010"},
                                                 {42, "042"},  {99, "099"},   {100, "100"},
                                                 {250, "250"}, {1234, "1234"}};
    for (auto [level, text] : cases) EXPECT_EQ(GameManager::ConvertLevelText(level), text) << level;
}

TEST(Controller, SpendCoinChargesOnlyWhatTheBalanceAllows) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    GameManager* gm = s.game->scene().game;
    struct Case {
        int balance;
        bool runs;
        int after;
    };
    // One coin short, the exact price, and a surplus: 59 is refused, 60 leaves 0, and 100 leaves
    // 40.
    for (Case c : {Case{59, false, 59}, Case{60, true, 0}, Case{100, true, 40}}) {
        engine::Prefs::SetInt("coin", c.balance);
        s.State();  // drain toasts
        bool ran = false;
        int seenInCallback = -1;
        // The callback reads the pref itself to pin the order: with 100 coins it must still see
        // 100, and only after SpendCoin returns is the balance 40.
        gm->SpendCoin(60, [&] {
            ran = true;
            seenInCallback = engine::Prefs::GetInt("coin");
        });
        auto st = s.State();
        EXPECT_EQ(ran, c.runs) << c.balance;
        EXPECT_EQ(engine::Prefs::GetInt("coin"), c.after) << c.balance;
        if (c.runs) {
            EXPECT_EQ(seenInCallback, c.balance) << "the callback runs before the charge";
        }
        // A refusal shows exactly one toast and a purchase shows none.
        EXPECT_EQ(st["toasts"],
                  c.runs ? nlohmann::json::array() : nlohmann::json::array({"Not enough coin"}));
        if (c.runs) {
            EXPECT_EQ(s.game->scene().screen->coinText->text, std::to_string(c.after));
        }
    }
}

TEST(Controller, BalancesAndCountersHoldAtTheirBounds) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    GameManager* gm = s.game->scene().game;
    struct Case {
        int stored, add, after;
    };
    // Sums are held between 0 and INT_MAX: INT_MAX - 5 plus 12 would pass the top by 7 and stops
    // there, and 5 minus 10 stops at 0. The stored value is raised to 0 before adding, so -40 plus
    // 3 gives 3, not -37.
    const Case adds[] = {{INT_MAX - 5, 12, INT_MAX},  // a win on a full purse
                         {INT_MAX, 1, INT_MAX},
                         {-40, 3, 3},  // a negative store reads as 0
                         {5, -10, 0},
                         {INT_MIN, INT_MIN, 0}};
    for (Case c : adds) {
        engine::Prefs::SetInt("coin", c.stored);
        gm->AddCoin(c.add);
        EXPECT_EQ(engine::Prefs::GetInt("coin"), c.after) << c.stored << " + " << c.add;
        EXPECT_EQ(s.game->scene().screen->coinText->text, std::to_string(c.after));
    }

    // A negative balance pays for nothing and is never charged further.
    engine::Prefs::SetInt("coin", -5);
    bool ran = false;
    gm->SpendCoin(60, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(engine::Prefs::GetInt("coin"), -5) << "nothing written without a purchase";

    // The shown number stops at its bound instead of wrapping at the next win.
    gm->_levelIndex = INT_MAX;
    gm->LevelUpData();
    EXPECT_EQ(gm->_levelIndex, INT_MAX);
    EXPECT_EQ(engine::Prefs::GetInt("levelIndex"), INT_MAX);

    // Stored numbers out of range read as the nearest bound when loaded.
    struct Loaded {
        // The first three values go into prefs; the next three are what LoadDataPref must make of
        // them. Coins have a floor of 0, both level numbers a floor of 1, and INT_MAX is kept as
        // it is.
        int coin, level, levelIndex;
        int shownCoin, currentLevel, shownIndex;
    };
    for (Loaded l :
         {Loaded{-7, 0, -3, 0, 1, 1}, Loaded{INT_MIN, INT_MIN, INT_MAX, 0, 1, INT_MAX}}) {
        engine::Prefs::SetInt("coin", l.coin);
        engine::Prefs::SetInt("level", l.level);
        engine::Prefs::SetInt("levelIndex", l.levelIndex);
        gm->LoadDataPref();
        EXPECT_EQ(s.game->scene().screen->coinText->text, std::to_string(l.shownCoin));
        EXPECT_EQ(gm->currentLevel, l.currentLevel);
        EXPECT_EQ(gm->_levelIndex, l.shownIndex);
    }
}

// Two numbers move on a level-up: currentLevel goes back to 25 near the end of the list, while
// _levelIndex, the number shown, keeps rising. With 40 entries, 38 goes to 39, and 39 goes to 25
// rather than 40.
TEST(Controller, LevelUpDataCyclesThroughTheTailFrom25) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    GameManager* gm = s.game->scene().game;
    // Only the length of the list matters here, so copies of the first level fill it up.
    gm->jsonDatas.resize(40, gm->jsonDatas.front());
    struct Case {
        int from, to;
    };
    for (Case c : {Case{1, 2}, Case{38, 39}, Case{39, 25}, Case{25, 26}}) {
        gm->currentLevel = c.from;
        // Read afresh for each case, because the shown number carries over from the one before.
        int shown = gm->_levelIndex;
        gm->LevelUpData();
        EXPECT_EQ(gm->currentLevel, c.to) << c.from;
        EXPECT_EQ(engine::Prefs::GetInt("level"), c.to);
        EXPECT_EQ(gm->_levelIndex, shown + 1) << "the shown number always rises";
        EXPECT_EQ(engine::Prefs::GetInt("levelIndex"), shown + 1);
    }
    // A short level list (tools, tests) never steps outside itself.
    gm->jsonDatas.resize(3);
    // With three entries 25 would lie outside the list, so 2 goes to 3 and 3 stays at 3.
    gm->currentLevel = 2;
    gm->LevelUpData();
    EXPECT_EQ(gm->currentLevel, 3);
    gm->LevelUpData();
    EXPECT_EQ(gm->currentLevel, 3);
}

// The first start stores a pref under the event's own name, here START_LEVEL_007. Once it is 1,
// Replay and a further SpawnLevel log only the PLAY event.
TEST(Controller, StartLevelEventOnlyOnTheFirstStartOfAShownLevel) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    GameManager* gm = s.game->scene().game;
    s.State();
    gm->_levelIndex = 7;
    gm->SpawnLevel();
    EXPECT_EQ(s.State()["events"], nlohmann::json::array({"START_LEVEL_007", "PLAY_LEVEL_007"}));
    EXPECT_EQ(engine::Prefs::GetInt("START_LEVEL_007"), 1);
    gm->Replay();
    EXPECT_EQ(s.State()["events"], nlohmann::json::array({"PLAY_LEVEL_007"}));
    gm->SpawnLevel();
    EXPECT_EQ(s.State()["events"], nlohmann::json::array({"PLAY_LEVEL_007"}));
}

TEST(Controller, MaterialLookupByTableAndRandomColours) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    CarMaterialData* m = CarMaterialData::Instance;
    ASSERT_NE(m, nullptr);
    const AssetCatalog& a = s.game->assets();
    // Searches a table directly, giving an expected value that does not depend on GetCarMaterial.
    // A colour missing from the table yields a default Material.
    auto find = [](const MaterialSO& t, ColorType c) {
        for (const auto& e : t.colorAttributes)
            if (e.carColorType == c) return e.material;
        return engine::Material{};
    };
    // Seat10 shares the seat8 table, Seat4 has its own, and None falls back to the general car
    // table.
    EXPECT_EQ(m->GetCarMaterial(ColorType::Red, CarType::Seat10),
              find(a.materials.seat8Config, ColorType::Red));
    EXPECT_EQ(m->GetCarMaterial(ColorType::Red, CarType::Seat4),
              find(a.materials.seat4Config, ColorType::Red));
    EXPECT_EQ(m->GetCarMaterial(ColorType::Red, CarType::None),
              find(a.materials.carMaterialConfig, ColorType::Red));
    EXPECT_EQ(m->GetPassengerMaterial(ColorType::Green), m->GetMaterial(ColorType::Green));
    EXPECT_EQ(m->_materials.back(), ColorType::None);
    EXPECT_EQ(m->_materials[3], ColorType::Black) << "value order puts Black (4) fourth";

    // One counter per entry of _materials. The last entry is None, which the assertion below rules
    // out for GetRadomColor(1), so only the first ten are compared.
    int counts[11] = {};
    int none = 0;
    // 11000 draws over ten colours should give about 1100 each, and over eleven entries about
    // 1000. The margin of 150 is more than four standard deviations, so chance alone should rarely
    // fail the test.
    for (int i = 0; i < 11000; ++i) {
        ColorType c = m->GetRadomColor(1);
        ASSERT_NE(c, ColorType::None);
        for (int k = 0; k < 11; ++k)
            if (m->_materials[size_t(k)] == c) ++counts[k];
        if (m->GetRadomColor(0) == ColorType::None) ++none;
    }
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(counts[k], 1100, 150) << k;
    EXPECT_NEAR(none, 1000, 150) << "GetRadomColor(0) draws None about one time in eleven";
}

// Init must reset whatever an earlier life left on the car, since the same object can be set up
// again. Its second argument makes a mystery car.
TEST(Controller, ACarSetUpTwiceStartsClean) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    Car* car = s.game->car(0);
    ASSERT_NE(car, nullptr);
    // Dirty every per-life field the way a level would.
    car->hasSlot = true;
    car->_canMove = false;
    car->currentPassenger = 3;
    car->_currentChiar = 2;
    car->ActivePassenger(0);
    car->AddCarBehind(s.game->car(1));
    car->confeti->SetActive(true);
    car->gameObject()->SetLayer(engine::Layers::Default);
    car->Init(int(ColorType::Pink), false);
    EXPECT_FALSE(car->hasSlot);
    EXPECT_TRUE(car->_canMove);
    EXPECT_EQ(car->currentPassenger, 0);
    EXPECT_EQ(car->_currentChiar, 0);
    EXPECT_TRUE(car->carsBehind.empty());
    EXPECT_FALSE(car->confeti->activeSelf());
    EXPECT_FALSE(car->questionMark->activeSelf());
    EXPECT_EQ(car->gameObject()->layer(), engine::Layers::Car);
    for (auto* f : car->fakePasengers) EXPECT_FALSE(f->activeSelf());
    EXPECT_EQ(car->carRenders[0]->material(),
              CarMaterialData::Instance->GetCarMaterial(ColorType::Pink, car->carType));
    // Every seat counts as free again, so the passengers put in above are forgotten.
    EXPECT_EQ(car->EmptyChair(), car->passengerAmount);

    car->Init(int(ColorType::Pink), true);
    EXPECT_FALSE(car->_canMove) << "a mystery car cannot be tapped";
    EXPECT_TRUE(car->questionMark->activeSelf());
    // The mystery look covers only the body; the passenger figures already carry the real colour,
    // Pink.
    EXPECT_EQ(car->carRenders[0]->material(), CarMaterialData::Instance->secretCar);
    EXPECT_EQ(car->fakeHumanRenders[0]->material(),
              CarMaterialData::Instance->GetPassengerMaterial(ColorType::Pink));
}

TEST(Controller, CarCoinValueComesFromTheCoinTable) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    s.Run("advance 0.1");
    // Car 0 of this fixture must take the four-seat entry of the table.
    EXPECT_EQ(s.game->car(0)->carCoin, s.game->assets().coins.seat4coin);
}
