// Intro cards: a level that brings something new shows its cards before the
// queue runs in, once for the player; the settings show them again.
#include "PlaySteps.h"
#include "engine/platform/Prefs.h"
#include "game/GameManager.h"
#include "game/LevelData.h"
#include "game/PrefKeys.h"
#include "ui/IntroCards.h"

using nlohmann::json;
using namespace play;

TEST(IntroCards, ALevelNamesWhatItBringsThatIsNew) {
    Scenario s;
    ASSERT_TRUE(s.game);
    const GameManager& gm = *s.game->scene().game;
    auto car = [](int size, int direction, bool mystery = false) {
        CarAtrributeJson c;
        c.carSize = size;
        c.carDirection = direction;
        c.isMysteryCar = mystery;
        return c;
    };
    using F = IntroCards;
    struct Case {
        const char* what;
        LevelDataAtrribute level;
        std::uint32_t bits;
    };
    LevelDataAtrribute plain, garage, belt, mystery, six, tenInGarage, angled;
    plain.CarInfo = {car(0, 0), car(0, 2), car(0, 4)};  // Seat4 facing up, left, down
    garage = plain;
    garage.GarageInfo.push_back({{{1, 0}}, {}, 0});
    belt = plain;
    belt.ConveyorBeltInfo.push_back({{}, {{1, 1}}});  // a Seat6 on the belt counts too
    mystery.CarInfo = {car(0, 0, true)};
    six.CarInfo = {car(1, 6)};
    tenInGarage.GarageInfo.push_back({{{1, 2}}, {}, 0});
    angled.CarInfo = {car(0, 0), car(0, 3)};  // -135 degrees
    const Case cases[] = {
        {"plain", plain, 0},
        {"garage", garage, 1u << F::Garage},
        {"belt", belt, 1u << F::Belt | 1u << F::Seat6},
        {"mystery", mystery, 1u << F::Mystery},
        {"six", six, 1u << F::Seat6},
        {"ten in a garage", tenInGarage, 1u << F::Garage | 1u << F::Seat10},
        {"angled", angled, 1u << F::Diagonal},
    };
    for (const Case& c : cases) EXPECT_EQ(IntroCards::FeaturesOf(c.level, gm), c.bits) << c.what;
}

TEST(IntroCards, ShowOnceBeforeTheQueueRunsInAndComeBackFromTheSettings) {
    HeadlessOptions o = Scenario::Options();
    o.noTutorial = false;
    o.startLevel = 19;  // the first garage; the cards it shows follow from the level itself
    o.introCards = true;
    Scenario s(o);
    ASSERT_TRUE(s.game);
    GameManager* gm = s.game->scene().game;
    const std::uint32_t bits = IntroCards::FeaturesOf(gm->levelDataJSON.LevelData, *gm);
    std::vector<std::string> cards;
    for (int f = 0; f < IntroCards::kFeatureCount; ++f)
        if (bits & (1u << f)) cards.emplace_back(IntroCards::Name(f));
    ASSERT_GE(cards.size(), 2u) << "pick a start level that brings two ideas or more";
    ASSERT_EQ(cards.front(), "garage");
    json st = s.State();
    EXPECT_EQ(st["popups"], json::array({"IntroCard"}));
    EXPECT_EQ(st["introCard"], cards.front());
    EXPECT_EQ(st["timeScale"], 0.0);
    s.Run("advance 3\n");
    EXPECT_FALSE(s.State()["passsengerInPos"].get<bool>()) << "the level waits for the card";

    // One card after another, then play.
    for (std::size_t i = 1; i < cards.size(); ++i) {
        s.Run("press PlayScreen/IntroCard/card/closeButton\n");
        EXPECT_EQ(s.State()["introCard"], cards[i]);
    }
    s.Run("back\n");  // the back key takes the last card away too
    st = s.State();
    EXPECT_TRUE(st["popups"].empty());
    EXPECT_TRUE(st["introCard"].is_null());
    EXPECT_EQ(st["timeScale"], 1.0);
    s.Run("advance 3\n");
    EXPECT_TRUE(s.State()["passsengerInPos"].get<bool>());
    EXPECT_EQ(engine::Prefs::GetInt(PrefKeys::introSeen), int(bits));

    // Built again (a replay, or the level once more): nothing new, no card.
    gm->Replay();
    EXPECT_TRUE(s.State()["popups"].empty());
    gm->SpawnLevel();
    EXPECT_TRUE(s.State()["popups"].empty());

    // The settings show the cards met so far, over themselves, and keep their clock.
    s.Run("press PlayScreen/settingButton\npress PlayScreen/SettingPopup/card/introButton\n");
    st = s.State();
    EXPECT_EQ(st["popups"], json::array({"SettingPopup", "IntroCard"}));
    EXPECT_EQ(st["introCard"], "garage");
    for (std::size_t i = 0; i < cards.size(); ++i)
        s.Run("press PlayScreen/IntroCard/card/closeButton\n");
    st = s.State();
    EXPECT_EQ(st["popups"], json::array({"SettingPopup"}));
    EXPECT_EQ(st["timeScale"], 0.0);
}
