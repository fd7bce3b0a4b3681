/*
 * Checks the platform services: the log, the local clock, haptics and starting other programs. Log
 * lines reach stderr and any live Capture, and the tests compare the two to see what is filtered
 * and where. Haptics::Heavy acts on the current engine, so an Engine must exist first. Started
 * programs are detached, so the tests see them only through their effects: a file that appears, or
 * output that must stay out of stdout.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/App.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// Restores the default minimum level when the test ends.
struct LevelGuard {
    ~LevelGuard() { log::SetMinimumLevel(log::Level::Info); }
};

TEST(Log, CaptureRecordsPlainLines) {
    log::Capture capture;
    log::Info("level 3 loaded");
    log::Warn(log::Format("prefs: %s is %d bytes", "prefs.db", 12));
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0], "level 3 loaded");
    EXPECT_EQ(capture.lines[1], "prefs: prefs.db is 12 bytes");
    EXPECT_TRUE(capture.Contains("12 bytes"));
    EXPECT_FALSE(capture.Contains("13 bytes"));
}

// Captures do not steal lines from each other: while the inner one lives both record "two", and
// after it ends the outer one simply carries on.
TEST(Log, CapturesNest) {
    log::Capture outer;
    log::Info("one");
    {
        log::Capture inner;
        log::Info("two");
        EXPECT_EQ(inner.lines, (std::vector<std::string>{"two"}));
    }
    log::Info("three");
    EXPECT_EQ(outer.lines, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(Log, BracesAndPercentSignsArePrintedAsIs) {
    log::Capture capture;
    testing::internal::CaptureStderr();
    // Info takes finished text, not a pattern. Placeholders are filled in by log::Format alone, so
    // data holding % or braces can be logged without escaping.
    log::Info("json {\"a\": 1} and 100% {}");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(capture.lines.back(), "json {\"a\": 1} and 100% {}");
    EXPECT_NE(err.find("json {\"a\": 1} and 100% {}"), std::string::npos) << err;
}

TEST(Log, LinesGoToStderrNeverStdout) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    log::Info("marker-info-line");
    log::Error("marker-error-line");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("marker-info-line"), std::string::npos) << err;
    EXPECT_NE(err.find("marker-error-line"), std::string::npos) << err;
    // One line per message.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

TEST(Log, MinimumLevelFiltersTheSinkButNotCaptures) {
    // The minimum level would otherwise outlast this test and silence Info lines in later ones.
    LevelGuard guard;
    log::Capture capture;
    log::SetMinimumLevel(log::Level::Warn);
    testing::internal::CaptureStderr();
    log::Debug("quiet-debug");
    log::Info("quiet-info");
    log::Warn("loud-warn");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("quiet-debug"), std::string::npos);
    EXPECT_EQ(err.find("quiet-info"), std::string::npos);
    EXPECT_NE(err.find("loud-warn"), std::string::npos);
    EXPECT_EQ(capture.lines, (std::vector<std::string>{"quiet-debug", "quiet-info", "loud-warn"}));
}

TEST(Log, FormatHandlesLongOutput) {
    // The result is 5001 characters long, so Format has to size its buffer to the output.
    const std::string big(5000, 'z');
    EXPECT_EQ(log::Format("%s!", big.c_str()), big + "!");
    EXPECT_EQ(log::Format("%03d", 7), "007");
    EXPECT_EQ(log::Format("%s", ""), "");
}

TEST(LocalClock, FixedClockReturnsWhatWasSet) {
    LocalClock clock;
    DateTime t;
    t.year = 2030;
    t.month = 12;
    t.day = 24;
    t.hour = 20;
    t.minute = 5;
    t.second = 9;
    // Weekdays count from Sunday = 0, as in tm_wday, so 2 is a Tuesday.
    t.weekday = 2;
    clock.Set(t);
    const DateTime now = clock.Now();
    EXPECT_EQ(now.year, 2030);
    EXPECT_EQ(now.month, 12);
    EXPECT_EQ(now.day, 24);
    EXPECT_EQ(now.hour, 20);
    EXPECT_EQ(now.minute, 5);
    EXPECT_EQ(now.second, 9);
    EXPECT_EQ(now.weekday, 2);
}

TEST(LocalClock, SystemClockFollowsLocalTime) {
    LocalClock clock;
    DateTime fixed;
    fixed.year = 1999;
    // A fixed time is set first so that UseSystem has something to undo; a clock that kept it
    // would still report 1999.
    clock.Set(fixed);
    clock.UseSystem();
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    const DateTime t = clock.Now();
    // std::tm counts years from 1900 and months from 0, while DateTime holds the calendar numbers.
    EXPECT_EQ(t.year, tm.tm_year + 1900);
    EXPECT_EQ(t.month, tm.tm_mon + 1);
    EXPECT_EQ(t.weekday, tm.tm_wday);
    EXPECT_GE(t.day, 1);
    EXPECT_LE(t.day, 31);
}

TEST(Haptics, HeavyPulsesTheCurrentEnginesDevice) {
    Engine engine;
    Haptics::Heavy();
    Haptics::Heavy();
    EXPECT_EQ(engine.haptics().pulses, 2);
}

// The child is detached and cannot be waited for, so this polls every 10 ms and gives up after 200
// tries, about two seconds.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 200; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(SpawnDetached, StartsAProgramFromPathWithoutAShell) {
    std::string tmpl = "/tmp/carpark-spawn-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the real name
    // can be read only after the call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl;
    // Shell syntax in an argument is just text: one file with that odd name
    // (a shell would have made "x" and run a second command instead).
    const std::string odd = dir + "/x; echo $HOME > 'y' `true`";
    ASSERT_TRUE(SpawnDetached({"touch", odd}));
    EXPECT_TRUE(WaitForFile(odd));
    EXPECT_FALSE(fs::exists(dir + "/x"));
    fs::remove_all(dir);
}

// Covers an empty list, an empty name, a name not found on PATH and a path that does not exist.
// The last two show that a failure to start the program is reported to the caller.
TEST(SpawnDetached, FalseWhenTheProgramCannotStart) {
    log::Capture capture;
    EXPECT_FALSE(SpawnDetached({}));
    EXPECT_FALSE(SpawnDetached({""}));
    EXPECT_FALSE(SpawnDetached({"carpark-no-such-program-here", "x"}));
    EXPECT_FALSE(SpawnDetached({"/nonexistent/dir/program"}));
}

TEST(SpawnDetached, TheChildDoesNotWriteToOurStdout) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(SpawnDetached({"echo", "child-output-marker"}));
    // No event marks the end of a detached child, so this allows it time to print before the
    // capture is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("child-output-marker"),
              std::string::npos);
}

}  // namespace
