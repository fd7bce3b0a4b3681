/*
 * Plays level one through the scenario driver and reads the result from its JSON state. One test
 * looks at the cars and events straight after loading, before time is advanced; the other lets
 * four seconds pass, taps the four cars in turn and checks the win, the coins, the popups and the
 * tap sounds.
 */
#include "ScenarioFixture.h"

TEST(Scenario, LevelOneLoadsFourCarsAtTheirBoardPositions) {
    Scenario s;
    ASSERT_TRUE(s.game);
    auto st = s.State();
    EXPECT_EQ(st["currentLevel"], 1);
    ASSERT_EQ(st["cars"].size(), 4u);
    const float xs[] = {-3, -1, 1, 3};
    for (int i = 0; i < 4; ++i) {
        const auto& c = st["cars"][size_t(i)];
        // The table holds board positions in units of 1.23, so the outer cars stand at x = -3.69
        // and 3.69.
        EXPECT_NEAR(c["pos"][0].get<double>(), xs[i] * 1.23, 1e-3) << i;
        EXPECT_NEAR(c["pos"][2].get<double>(), -1.23, 1e-3) << i;
        EXPECT_EQ(c["layer"], "Car");
        EXPECT_TRUE(c["canMove"].get<bool>());
    }
    EXPECT_EQ(st["events"], nlohmann::json::array({"START_LEVEL_001", "PLAY_LEVEL_001"}));
}

TEST(Scenario, LevelOnePlaysToTheWinAndPaysEveryCar) {
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    s.Run("advance 4\ntap car 0\ntap car 1\ntap car 2\ntap car 3\nadvance 12\n");
    auto st = s.State();
    EXPECT_TRUE(st["won"].get<bool>());
    EXPECT_EQ(st["coin"], 4 * 3) << "four full Seat4 cars";
    // A one-text set comes back to text 1, whose turn offers the rating too.
    EXPECT_EQ(st["popups"], nlohmann::json::array({"WinPopup", "RateGame"}));
    int taps = 0;
    for (const auto& snd : st["sounds"]) taps += snd == "carTap";
    EXPECT_EQ(taps, 4);
}
