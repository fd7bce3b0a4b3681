// The local backends of the outside services: the ad network's timing and
// outcomes, analytics held until collection is on, the record files, the
// calendar and the stored notification schedule.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/FileRecordStore.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Prefs.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_services {

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Turns the network's callbacks into a list of words, so a test can compare outcomes and their
// order in one step. The callbacks capture this, so the log has to stay in place while the network
// can still fire them.
struct AdLog {
    std::vector<std::string> events;
    void Hook(LocalAdNetwork& n) {
        n.events.rewardedReady = [this] { events.push_back("ready"); };
        n.events.rewardedLoadFailed = [this](const AdError&) { events.push_back("loadFailed"); };
        n.events.rewardedOpened = [this] { events.push_back("opened"); };
        n.events.rewardedClosed = [this] { events.push_back("closed"); };
        n.events.rewardedRewarded = [this] { events.push_back("rewarded"); };
        n.events.rewardedShowFailed = [this](const AdError&) { events.push_back("showFailed"); };
        n.events.impressionData = [this](const AdImpression* i) {
            // std::to_string prints six decimals, so 0.25 becomes "0.250000". The revenue is
            // dereferenced, so the network needs one set, as Settings does.
            events.push_back("impression " + std::to_string(*i->revenue));
        };
    }
};

// The poll ranges in the tests below are built on these numbers: a load takes 1 s and a video 5 s.
LocalAdSettings Settings(float fill) {
    LocalAdSettings s;
    s.loadSeconds = 1;
    s.fillRate = fill;
    s.videoSeconds = 5;
    s.impressionRevenue = 0.25;
    return s;
}

// Polls from `from` to `to` seconds in 0.1 s steps.
void PollFor(LocalAdNetwork& n, double from, double to) {
    // Poll takes the absolute time, so each range has to go on from where the previous one ended.
    // Adding 0.1 repeatedly gathers rounding error, and the 1e-9 keeps the last step from being
    // dropped.
    for (double t = from; t <= to + 1e-9; t += 0.1) n.Poll(t);
}

TEST(LocalAdNetwork, LoadTakesItsTimeAndFillsAtItsRate) {
    // Rates 0 and 1 leave nothing to chance, so both outcomes can be tested without a seed.
    for (float fill : {0.0f, 1.0f}) {
        LocalAdNetwork n(Settings(fill));
        AdLog log;
        log.Hook(n);
        n.LoadRewardedVideo();
        // The load call is given no time; the network learns it from the polls, and 0.8 is still
        // short of the 1 s load.
        PollFor(n, 0, 0.8);
        EXPECT_TRUE(log.events.empty()) << "still loading";
        PollFor(n, 0.9, 1.2);
        EXPECT_EQ(log.events, std::vector<std::string>{fill > 0 ? "ready" : "loadFailed"});
        EXPECT_EQ(n.IsRewardedVideoAvailable(), fill > 0);
    }
}

TEST(LocalAdNetwork, ClosingBeforeTheCountdownEarnsNothingAfterItTheReward) {
    for (bool watched : {false, true}) {
        LocalAdNetwork n(Settings(1));
        AdLog log;
        log.Hook(n);
        bool presented = false;
        n.onPresent = [&] { presented = true; };
        n.LoadRewardedVideo();
        PollFor(n, 0, 1.1);
        n.ShowRewardedVideo();
        EXPECT_TRUE(presented);
        EXPECT_FALSE(n.IsRewardedVideoAvailable()) << "a shown video is used up";
        // The video starts at 1.1, the last polled time, and runs until 6.1. Polling to 6.5 passes
        // that, while 3.0 is only 1.9 s in.
        PollFor(n, 1.2, watched ? 6.5 : 3.0);
        n.Close();
        EXPECT_FALSE(n.showing());
        // The impression is reported on opening, so it comes in both cases; the reward, if earned,
        // comes before closed.
        std::vector<std::string> want = {"ready", "opened", "impression 0.250000"};
        if (watched) want.push_back("rewarded");
        want.push_back("closed");
        EXPECT_EQ(log.events, want) << (watched ? "watched" : "closed early");
    }
}

TEST(LocalAdNetwork, PauseStopsTheCountdownAndScriptsSteerTheNextOutcome) {
    LocalAdNetwork n(Settings(0.5f));
    AdLog log;
    log.Hook(n);
    // A fill rate of 0.5 would make the load a coin toss; forcing the fill makes it succeed.
    n.forcedFill = true;
    n.LoadRewardedVideo();
    PollFor(n, 0, 1.1);
    n.ShowRewardedVideo();
    n.Poll(1.2);
    n.OnApplicationPause(true);
    PollFor(n, 1.3, 20);
    // One poll ran between the show at 1.1 and the pause at 1.2, so 5 - 0.1 = 4.9 s are left,
    // although the clock has since gone to 20.
    EXPECT_NEAR(n.secondsLeft(), 4.9f, 0.05f) << "paused: the countdown stands";
    n.OnApplicationPause(false);
    // Ends the video with the chosen outcome right away, with no need to poll through the 4.9 s
    // left.
    n.Resolve(LocalAdNetwork::Outcome::Reward);
    EXPECT_EQ(log.events.back(), "closed");
    EXPECT_EQ(log.events[log.events.size() - 2], "rewarded");

    log.events.clear();
    // Applies to one load only: the next load, begun after this failure, ends in ready.
    n.failNextLoad = true;
    n.LoadRewardedVideo();
    PollFor(n, 20.1, 21.5);
    EXPECT_EQ(log.events, std::vector<std::string>{"loadFailed"});
    n.LoadRewardedVideo();
    PollFor(n, 21.6, 23);
    n.failNextShow = true;
    n.ShowRewardedVideo();
    EXPECT_FALSE(n.showing());
    // The list is compared after one more poll, so showFailed may come from the show call or from
    // that poll. Neither opened nor an impression may appear.
    n.Poll(23.1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"loadFailed", "ready", "showFailed"}));
}

TEST(LocalAnalytics, HoldsEventsUntilCollectionIsOnThenDeliversThemInOrder) {
    auto store = std::make_unique<MemoryRecordStore>();
    // Taken before the store is moved into the service, which owns it from then on; the pointer is
    // good only while the service lives.
    MemoryRecordStore* lines = store.get();
    LocalAnalytics::Options o;
    o.session = "s1";
    // A fixed clock makes the time field predictable, so whole lines can be compared.
    o.clock = [] { return std::int64_t(1000); };
    LocalAnalytics a(std::move(store), o);
    a.LogEvent("START_LEVEL_001", {});
    a.LogEvent("ad_impression", {{"ad_platform", std::string("X")}, {"value", 0.5}});
    // Polling with collection off must not write the held events out.
    a.Poll(0);
    EXPECT_TRUE(lines->lines().empty());
    EXPECT_EQ(a.held(), 2u);
    a.SetCollectionEnabled(true);
    a.LogEvent("PLAY_LEVEL_001", {});
    // No poll is needed after enabling: the two held events come first and the new one follows.
    // Sequence numbers are given in the order of logging, so they run 1, 2, 3.
    ASSERT_EQ(lines->lines().size(), 3u);
    EXPECT_EQ(lines->lines()[0],
              R"({"time":1000,"session":"s1","seq":1,"name":"START_LEVEL_001","params":{}})");
    EXPECT_EQ(lines->lines()[1], R"({"time":1000,"session":"s1","seq":2,"name":"ad_impression",)"
                                 R"("params":{"ad_platform":"X","value":0.5}})");
    EXPECT_NE(lines->lines()[2].find(R"("seq":3,"name":"PLAY_LEVEL_001")"), std::string::npos);
}

// The line is written by hand (it reuses one buffer); it must read exactly as
// the JSON library's dump of the same object, escapes and numbers included.
TEST(LocalAnalytics, ALineReadsAsTheJsonDumpOfTheEvent) {
    // The values sit where hand-written output easily differs from the library: control
    // characters, UTF-8, whole doubles such as 5.0, negative zero, exponents, and the integer
    // limits. Infinity has no JSON number, and the library dumps it as null.
    const std::vector<AnalyticsParams> cases = {
        {},
        {{"text", std::string("quote \" back \\ nl \n tab \t cr \r bell \x07 del \x7f")}},
        {{"utf8", std::string("Grüße 🚗")}, {"empty", std::string()}},
        {{"a", 0.5},
         {"b", 0.1},
         {"c", 5.0},
         {"d", -0.0},
         {"e", 1e21},
         {"f", 1.5e-7},
         {"g", 123456789012.0},
         {"h", 1.0 / 3.0}},
        {{"inf", 1.0 / 0.0}},
        {{"min", std::numeric_limits<std::int64_t>::min()},
         {"max", std::numeric_limits<std::int64_t>::max()},
         {"zero", std::int64_t(0)}},
    };
    for (const AnalyticsParams& params : cases) {
        // The ordered type keeps keys in the order they are added; the plain json type would sort
        // them by name.
        nlohmann::ordered_json j;
        j["time"] = std::int64_t(-5);
        j["session"] = "s\"1";
        // The largest 64-bit unsigned value, which would turn negative if it were printed as
        // signed.
        j["seq"] = std::uint64_t(18446744073709551615u);
        j["name"] = "ev\u0001";
        // Made an object explicitly, since a default json value dumps as null and the case without
        // parameters must give {}.
        nlohmann::ordered_json p = nlohmann::ordered_json::object();
        for (const AnalyticsParam& a : params)
            std::visit([&](const auto& v) { p[a.name] = v; }, a.value);
        j["params"] = p;
        EXPECT_EQ(LocalAnalytics::Line(-5, "s\"1", 18446744073709551615u, "ev\u0001", params),
                  j.dump());
    }
}

TEST(LocalAnalytics, AnAsyncCheckEnablesCollectionFromItsThread) {
    LocalAnalytics::Options o;
    o.asyncCheck = true;
    // The status is a failure, but the callback below ignores it and enables collection anyway.
    o.check = [] { return AnalyticsService::DependencyStatus::UnavailableOther; };
    // The lines outlive the service, which owns its store.
    struct Lines final : RecordStore {
        std::vector<std::string>* out;
        explicit Lines(std::vector<std::string>* o) : out(o) {}
        void Append(std::string_view line) override { out->emplace_back(line); }
        void Flush() override {}
    };
    std::vector<std::string> lines;
    {
        LocalAnalytics a(std::make_unique<Lines>(&lines), o);
        // Logged while collection is still off, so it has to be held until the callback runs.
        a.LogEvent("EARLY", {});
        // The callback uses the service by reference from another thread. This holds only because
        // the destructor waits for that thread before the service is gone.
        a.CheckAndFixDependencies(
            [&a](AnalyticsService::DependencyStatus) { a.SetCollectionEnabled(true); });
    }  // joins the check, delivers what it held
    // The thread has ended with the scope above, so the vector can be read here without a lock.
    ASSERT_EQ(lines.size(), 1u);
}

// Gives a test a directory of its own, removed with the object. The process id and test name keep
// parallel runs apart; the name comes from the running test, so a TempDir can only be made inside
// one.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("carpark_records_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// A file that can't be opened gives an empty list, and a last line without a newline still counts
// as a line.
std::vector<std::string> ReadLines(const fs::path& p) {
    std::ifstream f(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
}

TEST(FileRecordStore, AppendsInBatchesAndRotatesPastItsSize) {
    TempDir dir;
    const fs::path file = dir.path / "analytics.jsonl";
    {
        // Three records make a batch and 64 bytes is the size limit. A line such as {"n":1} takes
        // 8 bytes with its newline, so nine of them make 72 and pass the limit.
        FileRecordStore s(file.string(), 3, 64);
        s.Append("{\"n\":1}");
        s.Append("{\"n\":2}");
        EXPECT_FALSE(fs::exists(file)) << "a batch waits until full or flushed";
        s.Append("{\"n\":3}");
        // The third record fills the batch, so it is readable in the file while the store is still
        // open.
        EXPECT_EQ(ReadLines(file).size(), 3u);
        for (int i = 4; i <= 12; ++i) s.Append("{\"n\":" + std::to_string(i) + "}");
    }
    const fs::path rotated = dir.path / "analytics.1.jsonl";
    ASSERT_TRUE(fs::exists(rotated));
    std::vector<std::string> all = ReadLines(rotated);
    // The rotated file holds the older records, so it is read first and the newest line ends up
    // last.
    for (const std::string& l : ReadLines(file)) all.push_back(l);
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all.back(), "{\"n\":12}") << "nothing lost at rotation or at close";
    EXPECT_LT(fs::file_size(file), 200u);
}

TEST(Calendar, DaysWeekdaysAndParsing) {
    EXPECT_EQ(WeekdayOf(2026, 12, 23), 3);  // a Wednesday
    DateTime t;
    ASSERT_TRUE(ParseDateTime("2026-12-30 10:00", &t));
    EXPECT_EQ(t.weekday, 3);
    // Three days from Wednesday the 30th cross the year's end, so date and weekday must both roll
    // over: Saturday is 6, counting from Sunday as 0.
    DateTime n = AddDays(t, 3);
    EXPECT_EQ(FormatDateTime(n), "2027-01-02 10:00");
    EXPECT_EQ(n.weekday, 6);
    // Thirty days back is November 30, and thirty more is October 31.
    EXPECT_EQ(FormatDateTime(AddDays(t, -60)), "2026-10-31 10:00");
    // One fault each: no such day, no such month, hour out of range, time missing, trailing text,
    // and nothing at all.
    for (const char* bad : {"2026-02-30 10:00", "2026-13-01 10:00", "2026-01-01 24:00",
                            "2026-01-01", "2026-01-01 10:00x", ""})
        EXPECT_FALSE(ParseDateTime(bad, &t)) << bad;
}

TEST(ProfileNotifications, TheScheduleIsStoredWholeAtCommit) {
    Engine e;
    ProfileNotifications n;
    n.RegisterChannel({"default_channel", "Default Channel", "Full Lives", 3});
    DateTime at;
    ParseDateTime("2026-12-30 11:00", &at);
    n.Schedule({"Title 🚗", " body", "icon_1", "icon_0", at, 7, "default_channel"});
    EXPECT_FALSE(Prefs::HasKey(ProfileNotifications::kScheduleKey)) << "nothing until commit";
    n.Commit();
    const std::string stored = Prefs::GetString(ProfileNotifications::kScheduleKey);
    n.CancelAll();
    EXPECT_EQ(Prefs::GetString(ProfileNotifications::kScheduleKey), stored)
        << "a cancel mid-rebuild leaves the old schedule stored";

    ProfileNotifications reread;  // a new run reads the stored one
    ASSERT_EQ(reread.Scheduled().size(), 1u);
    EXPECT_EQ(reread.Scheduled()[0].title, "Title 🚗");
    // The leading space must survive storing and reading; the text is not trimmed.
    EXPECT_EQ(reread.Scheduled()[0].text, " body");
    EXPECT_EQ(FormatDateTime(reread.Scheduled()[0].fireTime), "2026-12-30 11:00");
    EXPECT_EQ(reread.Channels().at(0).description, "Full Lives");

    // An entry with a number for its fire time and no other fields is dropped on reading, not
    // thrown on.
    Prefs::SetString(ProfileNotifications::kScheduleKey, "{\"notifications\":[{\"fireTime\":1}]}");
    ProfileNotifications damaged;
    EXPECT_TRUE(damaged.Scheduled().empty());
}

}  // namespace

namespace {

TEST(FileRecordStore, ATornLineNeverSwallowsTheNextBatch) {
    TempDir dir;
    const fs::path file = dir.path / "analytics.jsonl";
    // The last line has no newline, as after a write that was cut short.
    std::ofstream(file, std::ios::binary) << "{\"n\":1}\n{\"n\":2,\"na";  // a full disk cut it
    {
        FileRecordStore s(file.string(), 1);
        s.Append("{\"n\":3}");
    }
    const std::vector<std::string> lines = ReadLines(file);
    // The store has to end the torn line before its own first write; otherwise the new record
    // would be glued to it and the file would have two lines, the second unreadable.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "{\"n\":3}") << "the next run's first event is whole";
}

TEST(FileRecordStore, OnlyAPlainFileIsWrittenNeverALinkOrAPipe) {
    TempDir dir;
    const fs::path pipe = dir.path / "analytics.jsonl";
    // Opening a pipe for writing normally blocks until someone opens it for reading, and nobody
    // does here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path target = dir.path / "elsewhere.txt";
    std::ofstream(target) << "keep\n";
    const fs::path link = dir.path / "attribution.jsonl";
    fs::create_symlink(target, link);
    {
        FileRecordStore a(pipe.string(), 1);  // used to hang here for good
        a.Append("{\"n\":1}");
        FileRecordStore b(link.string(), 1);
        b.Append("{\"n\":1}");
    }
    // The pipe must still be there as a pipe, not replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(ReadLines(target), std::vector<std::string>{"keep"});
}

TEST(FileRecordStore, ARotationThatCannotReplaceTheOldFileStartsTheLiveOneAgain) {
    TempDir dir;
    const fs::path file = dir.path / "analytics.jsonl";
    // A directory with something in it stands at the rotated name, so renaming the live file onto
    // it fails.
    fs::create_directories(dir.path / "analytics.1.jsonl" / "in the way");
    {
        FileRecordStore s(file.string(), 1, 64);
        // The forty lines come to 10 * 8 + 30 * 9 = 350 bytes, so a file below 200 shows that it
        // was started again.
        for (int i = 0; i < 40; ++i) s.Append("{\"n\":" + std::to_string(i) + "}");
    }
    EXPECT_LT(fs::file_size(file), 200u) << "the live file grew without limit";
    EXPECT_EQ(ReadLines(file).back(), "{\"n\":39}");
}

}  // namespace

}  // namespace test_services
