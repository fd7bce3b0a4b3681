// The headless driver's contract with its callers: script errors and the state object.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ScenarioFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/App.h"
#include "game/GameManager.h"
#include "services/Analytics.h"

namespace {

// A bad line stops the script with "line N: reason" and status 2, promptly.
TEST(Driver, BadScriptLinesNameTheLineAndTheReason) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"advance 1\nfly away\n", "line 2: unknown command 'fly'"},
        {"advance -1\n", "line 1: advance takes a number of seconds from 0 to 3600"},
        {"# a comment\nadvance inf\n", "line 2: advance takes a number of seconds from 0 to 3600"},
        {"advance 1e7\n", "line 1: advance takes a number of seconds from 0 to 3600"},
        {"tap car 99\n", "line 1: no car 99"},
        {"pref coin many\n", "line 1: pref value must be an integer"},
    };
    Scenario s(Scenario::Fixture("levels"));
    ASSERT_TRUE(s.game);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::istringstream in(c.script);
        std::ostringstream out, err;
        EXPECT_EQ(RunScript(*s.game, in, out, err), 2);
        EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << err.str();
    }
}

// A live game (the window, the page) keeps no event list until something reads the state.
TEST(Driver, WithoutRecordingEventsAreKeptOnlyOnceTheStateIsRead) {
    struct Case {
        bool recordEvents;
        bool levelStartSeen;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.recordEvents);
        HeadlessOptions o;
        o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
        o.levelsDir = Scenario::Fixture("levels");
        o.recordEvents = c.recordEvents;
        auto g = HeadlessGame::Create(o);
        ASSERT_TRUE(g.ok()) << g.error();
        auto first = nlohmann::json::parse(g.value()->StateJson());
        EXPECT_EQ(first["events"].size() > 0, c.levelStartSeen) << first["events"];
        Analytics::LogEvent("AFTER_THE_FIRST_READ");
        auto second = nlohmann::json::parse(g.value()->StateJson());
        EXPECT_EQ(second["events"], nlohmann::json::array({"AFTER_THE_FIRST_READ"}));
    }
}

// The window minimised or the page hidden, the music rests; back, it plays if sound is on.
TEST(Driver, MusicRestsWhileTheGameIsAway) {
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn);
        Scenario s(Scenario::Fixture("levels"));
        ASSERT_TRUE(s.game);
        GameManager* gm = s.game->scene().game;
        if (!soundOn) {
            gm->canPlayMusic = false;
            gm->PlayMusic(false);
        }
        engine::AppServices& app = s.game->engine().app();
        EXPECT_EQ(gm->music->isPlaying(), soundOn);
        app.NotifyFocus(false);
        EXPECT_FALSE(gm->music->isPlaying());
        app.NotifyFocus(true);
        EXPECT_EQ(gm->music->isPlaying(), soundOn);
    }
}

}  // namespace

TEST(Driver, BadInputIsNamedShortAndAFolderIsNoScript) {
    Scenario s;
    ASSERT_TRUE(s.game);
    std::ostringstream out;
    auto r = RunScriptLine(*s.game, std::string(1 << 20, 'x'), out);
    ASSERT_FALSE(r.ok());
    EXPECT_LT(r.error().size(), 200u) << "the whole line echoed back";
    // A schedule written from the year 9999 runs into 10000 and could not be read back.
    auto late = RunScriptLine(*s.game, "clock 9999-12-30 10:00", out);
    ASSERT_FALSE(late.ok());
    EXPECT_NE(late.error().find("up to the year 9000"), std::string::npos) << late.error();

    std::ifstream file;
    auto opened = OpenScript(CARPARK_FIXTURES_DIR, file);
    ASSERT_FALSE(opened.ok()) << "a folder ran as an empty script";
    EXPECT_NE(opened.error().find("it is a folder"), std::string::npos) << opened.error();
}
