// The win popup's Share: a level won by taps gives the link of those taps,
// which replays headless to the same win, also after another level, a popup
// that stopped the clock, a bought hint and a restart; a game a booster
// changed gives no link and says why.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/driver/HeadlessGame.h"
#include "app/driver/ReplayLink.h"
#include "app/driver/Script.h"
#include "engine/platform/Clipboard.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_share_link {

using nlohmann::json;

namespace {

const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";
const char* kShare = "press PlayScreen/WinPopup/card/shareButton\n";

std::string Recording(int level) {
    char name[64];
    std::snprintf(name, sizeof name, "/levels/solutions/level_%03d.txt", level);
    std::ifstream in(kAssets + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<HeadlessGame> Game(int level) {
    HeadlessOptions o;
    o.assetsDir = kAssets;
    o.startLevel = level;
    auto g = HeadlessGame::Create(o);
    EXPECT_TRUE(g.ok()) << g.error();
    return g.ok() ? std::move(g.value()) : nullptr;
}

json Play(HeadlessGame& game, const std::string& script) {
    std::istringstream in(script + "state\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunScript(game, in, out, err), 0) << err.str();
    std::string last, line;
    for (std::istringstream lines(out.str()); std::getline(lines, line);) last = line;
    return json::parse(last.empty() ? "{}" : last);
}

// Plays the link in a fresh game, as `carpark --headless --replay` does.
json Replayed(const std::string& link) {
    auto replay = DecodeReplay(link);
    EXPECT_TRUE(replay.ok()) << replay.error();
    if (!replay.ok()) return {};
    auto g = Game(replay.value().level);
    return g ? Play(*g, ScriptOfReplay(replay.value())) : json{};
}

std::string CarsOf(const Replay& r) {
    std::string cars;
    for (const Replay::Tap& t : r.taps) cars += std::to_string(t.car) + " ";
    return cars;
}

// The recording's lines before its `n`th car tap (after the wait for the
// board to settle: a quiet moment), and the rest.
std::pair<std::string, std::string> SplitBeforeTap(const std::string& recording, int n) {
    std::istringstream in(recording);
    std::string head, tail, line;
    int taps = 0;
    for (; std::getline(in, line);) {
        if (line.rfind("tap car", 0) == 0) ++taps;
        (taps < n ? head : tail) += line + "\n";
    }
    return {head, tail};
}

// Runs on until the win popup shows, then over any rating popup, so Share takes the press.
json UntilShare(HeadlessGame& game, json s) {
    auto showing = [&s](const char* name) {
        for (const auto& p : s["popups"])
            if (p == name) return true;
        return false;
    };
    for (int i = 0; i < 40 && !showing("WinPopup"); ++i) s = Play(game, "advance 0.25\n");
    if (showing("RateGame")) s = Play(game, "back\n");
    return Play(game, kShare);
}

TEST(ShareLink, AWinByTapsSharesTheTapsItWasWonWith) {
    // The tutorial's first level, a plain one, a belt, a belt with a garage.
    for (int level : {1, 2, 24, 30}) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto game = Game(level);
        ASSERT_TRUE(game);
        const std::string recording = Recording(level);
        json s = Play(*game, recording);
        ASSERT_TRUE(s["won"].get<bool>());
        s = UntilShare(*game, s);
        ASSERT_TRUE(s["shareLink"].is_string()) << s["shareRefused"];
        const std::string link = s["shareLink"];
        EXPECT_EQ(game->engine().clipboard().copied, link);
        EXPECT_EQ(s["toasts"], json::array({"Replay link copied"}));
        // Taps at the recording's frames give back the recording's frames.
        auto made = DecodeReplay(link);
        ASSERT_TRUE(made.ok()) << made.error();
        auto recorded = ReplayOfScript(recording, level);
        ASSERT_TRUE(recorded.ok());
        ASSERT_EQ(made.value().taps.size(), recorded.value().taps.size());
        for (size_t i = 0; i < made.value().taps.size(); ++i) {
            EXPECT_EQ(made.value().taps[i].car, recorded.value().taps[i].car) << "tap " << i;
            EXPECT_EQ(made.value().taps[i].frames, recorded.value().taps[i].frames) << "tap " << i;
        }
        json again = Replayed(link);
        EXPECT_TRUE(again["won"].get<bool>());
        EXPECT_EQ(again["currentLevel"], level + 1);
    }
}

TEST(ShareLink, AfterAnotherLevelAPausingPopupAndAHintTheLinkStillWins) {
    auto game = Game(19);
    ASSERT_TRUE(game);
    json s = Play(*game, "pref coin 500\n" + Recording(19));
    ASSERT_TRUE(s["won"].get<bool>());
    // The next level builds once the coins have flown.
    s = UntilShare(*game, s);
    s = Play(*game, "advance 1.6\npress PlayScreen/WinPopup/card/noThankButton\n");
    for (int i = 0; i < 600 && (s["won"].get<bool>() || s["currentLevel"] != 20); ++i)
        s = Play(*game, "advance 0.0167\n");
    ASSERT_EQ(s["currentLevel"], 20);
    auto [head, rest] = SplitBeforeTap(Recording(20), 3);
    auto [middle, tail] = SplitBeforeTap(rest, 3);
    // The settings stop the clock for a while; later a hint is bought and shown.
    s = Play(*game, head + "press PlayScreen/settingButton\nadvance 2\n");
    EXPECT_EQ(s["pauses"], json::array({"SettingPopup"}));
    s = Play(*game, "back\n" + middle +
                        "press PlayScreen/hintButton\nadvance 1\n"
                        "press PlayScreen/HintPopup/card/cointButton\nadvance 0.5\n");
    EXPECT_EQ(s["hint"]["phase"], "showing");
    s = Play(*game, tail);
    ASSERT_TRUE(s["won"].get<bool>()) << "level 20 is won with the pauses in it";
    s = UntilShare(*game, s);
    ASSERT_TRUE(s["shareLink"].is_string()) << s["shareRefused"];
    auto made = DecodeReplay(s["shareLink"].get<std::string>());
    ASSERT_TRUE(made.ok());
    auto recorded = ReplayOfScript(Recording(20), 20);
    EXPECT_EQ(CarsOf(made.value()), CarsOf(recorded.value()));
    // The stopped clock's frames are left out: past the first tap (timed from the
    // build), only running frames are added: the settings' press and back (2);
    // the hint's press and the half second it then showed in play (31).
    std::string added;
    for (size_t i = 1; i < made.value().taps.size() && i < recorded.value().taps.size(); ++i)
        added +=
            std::to_string(made.value().taps[i].frames - recorded.value().taps[i].frames) + " ";
    EXPECT_EQ(added, "0 2 0 31 0 0 0 0 0 0 0 0 0 ");
    json again = Replayed(s["shareLink"]);
    EXPECT_TRUE(again["won"].get<bool>()) << "the shared link replays the win";
    EXPECT_EQ(again["currentLevel"], 21);
}

TEST(ShareLink, ABoosterMeansNoLinkUntilARestartPlaysItClean) {
    auto game = Game(2);
    ASSERT_TRUE(game);
    auto [head, tail] = SplitBeforeTap(Recording(2), 2);
    json s = Play(*game, head + "sort\n" + tail);
    ASSERT_TRUE(s["won"].get<bool>()) << "level 2 is won after a Sort";
    s = UntilShare(*game, s);
    EXPECT_TRUE(s["shareLink"].is_null());
    EXPECT_EQ(s["shareRefused"], "Sort was used");
    EXPECT_EQ(s["toasts"], json::array({"No replay link: Sort was used"}));

    // The same level restarted and played by taps alone shares again.
    auto again = Game(2);
    ASSERT_TRUE(again);
    s = Play(*again, head +
                         "shuffle\npress PlayScreen/replayButton\n"
                         "press PlayScreen/ReplayPopup/card/replayButton\n" +
                         Recording(2));
    ASSERT_TRUE(s["won"].get<bool>());
    s = UntilShare(*again, s);
    ASSERT_TRUE(s["shareLink"].is_string()) << s["shareRefused"];
    EXPECT_TRUE(s["shareRefused"].is_null());
    EXPECT_TRUE(Replayed(s["shareLink"])["won"].get<bool>());
}

}  // namespace

}  // namespace test_share_link
