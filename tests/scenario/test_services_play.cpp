// One level played through its offers, each paid with a rewarded video from
// the local network: the continue after a loss and the win's multiplied
// reward; the analytics file then reads, line by line, as the moments came.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PlaySteps.h"
#include "engine/platform/Prefs.h"
#include "game/GameManager.h"
#include "ui/PlayScreen.h"

using namespace play;
using nlohmann::json;

namespace {

// Drives a single game through a loss, a paid continue and a win, then checks the log that run
// left on disk. The game lives in an inner scope and writes to a private data directory; the file
// is opened only after that scope closes. Script commands advance the clock and press buttons,
// while state snapshots and the saved coin balance confirm each step before the next one relies on
// it.
TEST(VideoPaidPlay, ALossContinuedAndAWinMultipliedByVideosReadInTheAnalyticsFile) {
    // The process id keeps test processes running at the same time out of each other's files, and
    // the wipe below drops leftovers from an earlier process that had the same id.
    const std::string dir = (std::filesystem::temp_directory_path() /
                             ("carpark_video_play_" + std::to_string(getpid())))
                                .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        Scenario s(Scenario::Fixture("services/continue_win"));
        HeadlessOptions o;
        o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
        o.levelsDir = Scenario::Fixture("services/continue_win");
        o.dataDir = dir;
        o.noTutorial = true;
        // The scenario's own game is destroyed before its replacement is created, so the two never
        // exist together; later script commands then drive the new one.
        s.game.reset();
        auto g = HeadlessGame::Create(o);
        ASSERT_TRUE(g.ok()) << g.error();
        s.game = std::move(g.value());
        s.Run("ad fill on\n");
        Formed(s);
        for (int i = 0; i < 4; ++i) Park(s, i);
        s.Run("advance 3\n");
        json st = s.State();
        ASSERT_EQ(st["popups"], json::array({"ContinuePopup"}));
        ASSERT_TRUE(st["ads"]["available"]);

        s.Run("press PlayScreen/ContinuePopup/card/adsButton\nadvance 2\n");
        st = s.State();
        EXPECT_TRUE(st["ads"]["showing"]) << "the video plays over the offer";
        EXPECT_EQ(st["ads"]["secondsLeft"], 3);
        // 3.1 s outlasts the 3 s still left on the video, so it has run its length before the
        // close button is pressed.
        s.Run("advance 3.1\npress Services/RewardedVideo/closeButton\nadvance 0.1\n");
        st = s.State();
        EXPECT_FALSE(st["ads"]["showing"]);
        EXPECT_EQ(st["popups"], json::array()) << "the continue was granted";
        EXPECT_FALSE(st["isLose"]);

        s.Run("advance 1.5\n");  // the next video loads
        Park(s, 4);
        s.Run("advance 6\n");
        st = s.State();
        ASSERT_EQ(st["popups"].at(0), "WinPopup") << st["popups"];
        // A second popup may have opened with the win; it is closed before the reward button is
        // pressed.
        if (st["popups"].size() > 1) s.Run("press PlayScreen/RateGame/card/closeButton\n");
        const int before = engine::Prefs::GetInt("coin");
        s.Run("advance 1\npress PlayScreen/WinPopup/card/rewardButton\nad reward\nadvance 6\n");
        // Strictly greater, because a plain payout would raise the balance by exactly rewardCoin.
        EXPECT_GT(engine::Prefs::GetInt("coin") - before,
                  s.game->scene().game->coinConfig.rewardCoin)
            << "the multiplied reward was paid";
    }  // the run ends: the last batch is written

    std::ifstream f(dir + "/analytics.jsonl");
    std::vector<std::string> names;
    std::vector<int> seq;
    std::vector<nlohmann::ordered_json> lines;
    for (std::string l; std::getline(f, l);) {
        lines.push_back(nlohmann::ordered_json::parse(l));
        names.push_back(lines.back()["name"]);
        seq.push_back(lines.back()["seq"]);
    }
    const std::vector<std::string> want = {
        "START_LEVEL_001",     "PLAY_LEVEL_001",  // the level is built
        "BUTTON_CONTINUE_ADS", "SHOW_REWARDED",
        "ad_impression",  // the continue, paid by video
        "WIN_LEVEL_001",  // the win popup opens
        "SHOW_REWARDED",       "BUTTON_WIN_ADS",
        "ad_impression",  // the multiplier: shown, then logged
    };
    // Stops here on a short file, since the range below and the fixed indices into lines need
    // these entries.
    ASSERT_GE(names.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + long(want.size())), want);
    // Numbering starts at 1 without gaps or repeats: the line at index 4 must carry 5.
    for (size_t i = 0; i < seq.size(); ++i) EXPECT_EQ(seq[i], int(i) + 1);
    for (size_t i = want.size(); i < names.size(); ++i)
        EXPECT_NE(names[i].find("_LEVEL_"), std::string::npos)
            << "then only the next level: " << names[i];
    // Index 4 is the first ad_impression, the one from the continue video.
    EXPECT_EQ(lines[4]["params"]["ad_platform"], "LocalMediation");
    EXPECT_EQ(lines[4]["params"]["currency"], "USD");
    EXPECT_TRUE(lines[0]["params"].empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
