// The players' report read from small hand-made record files: where wins and
// losses count, how each offer ends, the ad network's video funnel, sessions,
// the reader's limits and the HTML page.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/report/ReportBuilder.h"
#include "app/report/ReportHtml.h"
#include "app/report/ReportInput.h"
#include "app/report/ReportText.h"

using report::PlayReport;
using report::ReportBuilder;

namespace {

/// An analytics line as the game writes it.
std::string Ev(std::int64_t ms, const std::string& session, const std::string& name,
               double value = -1) {
    // A negative value, the default, means the event carries none and leaves params an empty
    // object. Zero still counts as a value, and std::to_string writes six decimals, so 0.5 becomes
    // 0.500000.
    std::string params =
        value >= 0 ? "{\"currency\":\"USD\",\"value\":" + std::to_string(value) + "}" : "{}";
    // Session and name go in unescaped, so they must hold no quote or backslash, or the line stops
    // being valid JSON.
    return "{\"time\":" + std::to_string(ms) + ",\"session\":\"" + session +
           "\",\"seq\":1,\"name\":\"" + name + "\",\"params\":" + params + "}";
}

/// One player's lines, all in one session "s" one second apart.
PlayReport OnePlayer(const std::vector<std::string>& names) {
    ReportBuilder b;
    // The order matters: BeginPlayer, the player's lines, then EndPlayer before the report is
    // read, since an offer or attempt still open can only be settled once the player's lines have
    // ended.
    b.BeginPlayer();
    std::int64_t t = 1'000'000;
    // The clock moves before each line, so the first event is at 1,001,000 ms and the second at
    // 1,002,000. Source and line number are the same for each, so a bad line could not be told
    // from another here.
    for (const std::string& n : names) b.AddLine(Ev(t += 1000, "s", n), "test", 1);
    b.EndPlayer();
    // Returned by value because the builder is destroyed when this function ends.
    return b.report();
}

// Owns a fresh folder under /tmp for the life of a test. Pass it by reference: a copy's destructor
// would delete the folder while the original still uses it.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/carpark_report_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    void Write(const std::string& name, const std::string& text) const {
        // An ofstream creates the file but not its folders, so names such as "studio/p1/prefs.db"
        // need their parents made first.
        std::filesystem::create_directories(std::filesystem::path(path + "/" + name).parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // text is on disk before a reader opens the file.
        std::ofstream(path + "/" + name, std::ios::binary) << text;
    }
};

}  // namespace

TEST(ReportLevels, WinsAndLossesCountUnderTheLevelShown) {
    ReportBuilder b;
    // Past the last level text the number shown (30, 31) and the text (25, 26) differ.
    b.BeginPlayer();
    b.AddLine(Ev(0, "a", "START_LEVEL_030"), "p1", 1);
    b.AddLine(Ev(0, "a", "PLAY_LEVEL_030"), "p1", 2);
    // The loss names text 25 while PLAY_LEVEL_030 is the attempt in progress, so it has to be
    // counted under 30. The attempt lasted from 0 to 40 s.
    b.AddLine(Ev(40'000, "a", "LOSE_LEVEL_025"), "p1", 3);
    b.AddLine(Ev(41'000, "a", "PLAY_LEVEL_030"), "p1", 4);
    b.AddLine(Ev(61'000, "a", "WIN_LEVEL_025"), "p1", 5);
    b.AddLine(Ev(62'000, "a", "START_LEVEL_031"), "p1", 6);
    b.AddLine(Ev(62'000, "a", "PLAY_LEVEL_031"), "p1", 7);
    b.AddLine(Ev(92'000, "a", "LOSE_LEVEL_026"), "p1", 8);
    b.EndPlayer();
    // A second player wins 30 at once; a third's loss has no start before it (a lost file).
    b.BeginPlayer();
    // No START line for this player, which is why level 30 ends with one start but three attempts.
    b.AddLine(Ev(0, "b", "PLAY_LEVEL_030"), "p2", 1);
    b.AddLine(Ev(30'000, "b", "WIN_LEVEL_025"), "p2", 2);
    b.EndPlayer();
    b.BeginPlayer();
    // With no attempt to tie it to, the loss is kept under its own number, 7, and also counted in
    // unattributed.
    b.AddLine(Ev(0, "c", "LOSE_LEVEL_007"), "p3", 1);
    b.EndPlayer();
    const PlayReport& r = b.report();

    ASSERT_EQ(r.levels.count(25), 0u) << "a win counted under its text number";
    const report::LevelFigures& l30 = r.levels.at(30);
    EXPECT_EQ(l30.starts, 1);
    // Two PLAY lines from the first player and one from the second.
    EXPECT_EQ(l30.attempts, 3);
    EXPECT_EQ(l30.wins, 2);
    EXPECT_EQ(l30.losses, 1);
    EXPECT_EQ(l30.playersWon, 2);
    EXPECT_EQ(l30.attemptsBeforeFirstWin, 1);  // one loss before player 1's win, none for 2
    EXPECT_NEAR(l30.attemptSeconds.Quantile(0.5), 30, 0.5);  // of 40, 20 and 30 s
    EXPECT_NEAR(l30.attemptSeconds.Quantile(0.9), 40, 0.5);
    EXPECT_EQ(r.levels.at(31).losses, 1);
    // Only the first player reached 31, and lost there after 30 s without a win.
    EXPECT_EQ(r.levels.at(31).playersNotWon, 1);
    EXPECT_EQ(r.levels.at(7).losses, 1);
    EXPECT_EQ(r.unattributed, 1);
    EXPECT_EQ(r.sessions.players, 3);
}

TEST(ReportOffers, EachOfferEndsOneWay) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string offer;
        // The expected figures. In each row coins, video, closed and left add up to opened, so an
        // offer that ended two ways, or none, fails its row.
        long opened, coins, video, closed, left;
    };
    // The order of events decides the ending. A continue's video press followed by SHOW_REWARDED
    // and further play is paid, but the same press followed by a loss and a close is declined. For
    // the win popup, BUTTON_WIN_ADS after SHOW_REWARDED is paid, while the press before it and
    // then BUTTON_WIN_NOTHANK is closed. A lone coin press with nothing after it stays left.
    const std::vector<Case> cases = {
        {"a booster bought", {"BUTTON_SORT_OPEN", "BUTTON_SORT_COIN"}, "SORT", 1, 1, 0, 0, 0},
        {"a booster closed",
         {"BUTTON_SHUFFLE_OPEN", "BUTTON_SHUFFLE_CLOSE"},
         "SHUFFLE",
         1,
         0,
         0,
         1,
         0},
        {"an offer the game gained later",
         {"BUTTON_HINT_OPEN", "SHOW_REWARDED", "BUTTON_HINT_ADS"},
         "HINT",
         1,
         0,
         1,
         0,
         0},
        {"the continue declined: the lose popup logs first",
         {"LOSE_LEVEL_005", "BUTTON_CONTINUE_CLOSE"},
         "CONTINUE",
         1,
         0,
         0,
         1,
         0},
        {"the continue paid by coins at the second press",
         {"BUTTON_CONTINUE_COIN", "BUTTON_CONTINUE_COIN", "BUTTON_SORT_OPEN"},
         "CONTINUE",
         1,
         1,
         0,
         0,
         0},
        {"the continue paid by a video",
         {"BUTTON_CONTINUE_ADS", "SHOW_REWARDED", "ad_impression", "WIN_LEVEL_005"},
         "CONTINUE",
         1,
         0,
         1,
         0,
         0},
        {"no video ready, then declined",
         {"BUTTON_CONTINUE_ADS", "LOSE_LEVEL_005", "BUTTON_CONTINUE_CLOSE"},
         "CONTINUE",
         1,
         0,
         0,
         1,
         0},
        {"still open when the game closed", {"BUTTON_CONTINUE_COIN"}, "CONTINUE", 1, 0, 0, 0, 1},
        {"no thanks: logged after the next level starts",
         {"WIN_LEVEL_005", "START_LEVEL_006", "PLAY_LEVEL_006", "BUTTON_WIN_NOTHANK"},
         "WIN",
         1,
         0,
         0,
         1,
         0},
        {"the multiplied reward",
         {"WIN_LEVEL_005", "SHOW_REWARDED", "BUTTON_WIN_ADS", "ad_impression", "PLAY_LEVEL_006"},
         "WIN",
         1,
         0,
         1,
         0,
         0},
        {"a video closed early, then no thanks",
         {"WIN_LEVEL_005", "BUTTON_WIN_ADS", "SHOW_REWARDED", "PLAY_LEVEL_006",
          "BUTTON_WIN_NOTHANK"},
         "WIN",
         1,
         0,
         0,
         1,
         0},
        {"the win popup left open", {"WIN_LEVEL_005"}, "WIN", 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case begins inside an attempt at level 5, so its losses, wins and offers have a
        // level in play.
        std::vector<std::string> names = {"PLAY_LEVEL_005"};
        names.insert(names.end(), c.names.begin(), c.names.end());
        const PlayReport r = OnePlayer(names);
        // Asserted and not just expected, because at() below throws when the offer is missing.
        ASSERT_EQ(r.offers.count(c.offer), 1u) << c.what;
        const report::OfferFunnel& f = r.offers.at(c.offer);
        EXPECT_EQ(f.opened, c.opened) << c.what;
        EXPECT_EQ(f.paidCoins, c.coins) << c.what;
        EXPECT_EQ(f.paidVideo, c.video) << c.what;
        EXPECT_EQ(f.closed, c.closed) << c.what;
        EXPECT_EQ(f.Left(), c.left) << c.what;
    }
    // Bought boosters and taken continues count for the level played.
    const PlayReport r = OnePlayer({"PLAY_LEVEL_005", "BUTTON_VIPSLOT_OPEN", "BUTTON_VIPSLOT_ADS",
                                    "BUTTON_CONTINUE_COIN", "LOSE_LEVEL_005",
                                    "BUTTON_CONTINUE_CLOSE", "PLAY_LEVEL_005",
                                    "BUTTON_CONTINUE_ADS", "SHOW_REWARDED", "BUTTON_PARKING_OPEN"});
    // BUTTON_VIPSLOT_ADS is the one purchase. The parking offer at the end is opened but never
    // bought, so it adds nothing.
    EXPECT_EQ(r.levels.at(5).boosters, 1);
    // The coin press ends in a loss and a close, so it is declined. Only the second continue, with
    // its video shown and play going on, counts.
    EXPECT_EQ(r.levels.at(5).continues, 1);
}

TEST(ReportVideos, TheAdNetworkRecordsGiveTheFunnelPerOffer) {
    ReportBuilder b;
    const std::vector<std::string> lines = {
        R"({"time":1,"seq":1,"event":"load"})",
        R"({"time":2,"seq":2,"event":"nofill","code":509})",
        R"({"time":3,"seq":3,"event":"unfilled","offer":"SORT"})",
        R"({"time":4,"seq":4,"event":"fill"})",
        R"({"time":5,"seq":5,"event":"show","offer":"SORT"})",
        R"({"time":6,"seq":6,"event":"impression","offer":"SORT","revenue":0.5})",
        R"({"time":7,"seq":7,"event":"rewarded","offer":"SORT"})",
        R"({"time":8,"seq":8,"event":"closed","offer":"SORT","early":false})",
        R"({"time":9,"seq":9,"event":"show","offer":"CONTINUE"})",
        R"({"time":10,"seq":10,"event":"impression","offer":"CONTINUE","revenue":0.25})",
        R"({"time":11,"seq":11,"event":"closed","offer":"CONTINUE","early":true})",
        R"({"time":12,"seq":12,"event":"showfail","offer":"WIN","code":1023})",
        R"({"time":13,"seq":1,"source":"local_mediation","revenue":0.5,"currency":"USD"})",
    };
    long n = 0;
    // Lines are numbered from 1, as n is raised before it is passed.
    for (const std::string& l : lines) b.AddLine(l, "adnetwork.jsonl", ++n);
    b.EndPlayer();
    const PlayReport& r = b.report();
    EXPECT_EQ(r.badLines, 0);
    const report::VideoFunnel& sort = r.videos.at("SORT");
    // A request is counted whether or not a video came: one unfilled and one shown make 2. The
    // load, nofill and fill lines name no offer and add nothing here.
    EXPECT_EQ(sort.requested, 2);
    EXPECT_EQ(sort.unfilled, 1);
    EXPECT_EQ(sort.shown, 1);
    EXPECT_EQ(sort.rewarded, 1);
    EXPECT_EQ(sort.closedEarly, 0);
    EXPECT_DOUBLE_EQ(sort.revenue, 0.5);
    EXPECT_EQ(r.videos.at("CONTINUE").closedEarly, 1);
    EXPECT_EQ(r.videos.at("WIN").showFailed, 1);
    EXPECT_EQ(r.videos.count(""), 0u) << "loads and fills belong to no offer";
    const report::VideoFunnel all = r.VideoTotal();
    // SORT gives 2, CONTINUE 1 from its show and WIN 1 from its failed show.
    EXPECT_EQ(all.requested, 4);
    // 0.5 from SORT and 0.25 from CONTINUE. The last record's 0.5 is an attribution record and
    // must not be added, or the total would be 1.25. These values are exact in binary, so no
    // tolerance is needed.
    EXPECT_DOUBLE_EQ(all.revenue, 0.75);
    EXPECT_EQ(r.attributionRecords, 1);
}

TEST(ReportSessions, LengthLevelsAndDaysOverThePlayersDates) {
    ReportBuilder b;
    const std::int64_t day = 86'400'000, jan5 = 20'458 * day;  // 2026-01-05
    b.BeginPlayer();
    b.AddLine(Ev(jan5 + 1000, "one", "PLAY_LEVEL_001"), "f", 1);
    b.AddLine(Ev(jan5 + 31'000, "one", "WIN_LEVEL_001"), "f", 2);
    b.AddLine(Ev(jan5 + 32'000, "one", "PLAY_LEVEL_002"), "f", 3);
    b.AddLine(Ev(jan5 + 91'000, "one", "LOSE_LEVEL_002"), "f", 4);
    // A new session two days on, with no play on the day between.
    b.AddLine(Ev(jan5 + 2 * day, "two", "PLAY_LEVEL_002"), "f", 5);
    b.AddLine(Ev(jan5 + 2 * day + 20'000, "two", "PLAY_LEVEL_002"), "f", 6);
    b.EndPlayer();
    const report::SessionFigures& s = b.report().sessions;
    EXPECT_EQ(s.sessions, 2);
    EXPECT_EQ(s.levelsPlayed, 3);  // levels 1 and 2, then 2
    // One attempt per PLAY line: level 1 once and level 2 three times.
    EXPECT_EQ(s.attempts, 4);
    // Each session runs from its first line to its last: 1 s to 91 s is 90 s, and the second adds
    // 20 s.
    EXPECT_NEAR(s.seconds.sum(), 110, 1e-9);
    // Only days with play count, so this is 2 although the dates span three days.
    EXPECT_EQ(s.playerDays, 2);
    EXPECT_EQ(s.lastDay - s.firstDay, 2);
    // Level 2 has three attempts and one loss. The other two have no result: one was followed by a
    // new PLAY, the other by the end of the player's lines.
    EXPECT_EQ(b.report().levels.at(2).abandoned, 2) << "a restart and a closed game";
}

TEST(ReportInput, ReadsProfilesAndCollectedFilesAndSkipsWhatItCannotRead) {
    TempDir d;
    // A profile whose session runs on from the rotated file into the live one.
    d.Write("studio/p1/analytics.1.jsonl", Ev(1000, "s1", "PLAY_LEVEL_004") + "\n");
    d.Write("studio/p1/analytics.jsonl", Ev(9000, "s1", "WIN_LEVEL_004") + "\n");
    // Not a record file: the profile must still list two files below.
    d.Write("studio/p1/prefs.db", "");
    // Collected files: b's rotated part, a bad line, a line too long, a torn last line.
    d.Write("studio/b.1.jsonl", Ev(1000, "s2", "PLAY_LEVEL_004") + "\nnot json\n");
    // The 300 letters push the second line over the 200 limit given to ReadPlayers, while the
    // ordinary lines stay well under it. The last line has no closing brace and no newline, as
    // when a write is cut off.
    d.Write("studio/b.jsonl", Ev(2000, "s2", "LOSE_LEVEL_004") + "\n" +
                                  Ev(3000, "s2", "x" + std::string(300, 'y')) + "\n{\"time\":40");
    d.Write("studio/notes.txt", "not a record file");
    // The pipe has the right extension but no writer, so opening it for reading would block the
    // test. The folder scan has to pass over it by file type.
    ASSERT_EQ(mkfifo((d.path + "/studio/pipe.jsonl").c_str(), 0600), 0);

    auto players = report::FindPlayers({d.path + "/studio"});
    ASSERT_TRUE(players.ok()) << players.error();
    ASSERT_EQ(players.value().size(), 2u);
    // The profile folder p1 is one player and the two parts of b are the other.
    EXPECT_EQ(players.value()[0].files.size(), 2u);
    EXPECT_EQ(players.value()[1].files[0], d.path + "/studio/b.1.jsonl") << "older part first";
    ReportBuilder b;
    ASSERT_TRUE(report::ReadPlayers(players.value(), b, 200).ok());
    const PlayReport& r = b.report();
    // The win is in the live file and its PLAY in the rotated one, so both files must be read as
    // one player, older first.
    EXPECT_EQ(r.levels.at(4).wins, 1);
    EXPECT_EQ(r.levels.at(4).losses, 1);
    // s1 spans two files and still counts once.
    EXPECT_EQ(r.sessions.sessions, 2);
    // "not json", the overlong line and the torn one. None of them stops the reading.
    EXPECT_EQ(r.badLines, 3);
    EXPECT_EQ(r.firstBadLine, d.path + "/studio/b.1.jsonl:2");

    // Asked for by name, what is not a regular file or does not exist is refused.
    auto pipe = report::FindPlayers({d.path + "/studio/pipe.jsonl"});
    ASSERT_FALSE(pipe.ok());
    EXPECT_NE(pipe.error().find("pipe.jsonl: not a regular file"), std::string::npos);
    auto none = report::FindPlayers({d.path + "/none"});
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error().find("none: no such file or folder"), std::string::npos);
    d.Write("empty/notes.txt", "");
    // A folder without a single record file is an error, not an empty list of players.
    EXPECT_FALSE(report::FindPlayers({d.path + "/empty"}).ok());
}

TEST(ReportHtml, IsOnePageWithNothingFromElsewhereAndEscapesWhatTheFilesSay) {
    const PlayReport r = OnePlayer({"PLAY_LEVEL_001", "WIN_LEVEL_001", "PLAY_LEVEL_002",
                                    "BUTTON_<script>alert(1)</script>_OPEN", "ad_impression"});
    report::HtmlOptions o;
    // Designed values by level, for the two levels played. They give the page the dashed curve
    // looked for at the end.
    o.designed = {{1, 1.0}, {2, 0.8}};
    o.designedSource = "curve.json";
    const std::string page = report::ReportHtml(r, o);
    // rfind from position 0 can match only at the very start, so this is a prefix check.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    // The tag is left open so that one with attributes would match too. The page may hold no
    // script of its own either.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("href="), std::string::npos);
    // Shows that the offer's name did reach the page in escaped form. Without this, dropping the
    // name altogether would also satisfy the check for no script tag.
    EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.find("<svg"), std::string::npos);
    EXPECT_NE(page.find("stroke-dasharray"), std::string::npos) << "the designed curve is drawn";
}

namespace {

// A loss record as the game keeps it. The outcome is "lost" or "continued"; cars, slots and
// seconds are fixed because the tests vary only level, passengers and outcome.
std::string Loss(std::int64_t ms, int level, int passengers, const char* outcome) {
    return "{\"time\":" + std::to_string(ms) +
           ",\"seq\":1,\"play\":\"loss\",\"level\":" + std::to_string(level) +
           ",\"text\":" + std::to_string(level) + ",\"outcome\":\"" + outcome +
           "\",\"passengers\":" + std::to_string(passengers) +
           ",\"cars\":2,\"garaged\":0,\"parked\":4,\"slots\":4,\"seconds\":12.5}";
}

// One step of an offer, set at level 5 to match the PLAY_LEVEL_005 events it is used with.
std::string OfferStep(std::int64_t ms, const char* offer, const char* step) {
    return "{\"time\":" + std::to_string(ms) + ",\"seq\":1,\"play\":\"offer\",\"offer\":\"" +
           offer + "\",\"level\":5,\"step\":\"" + step + "\"}";
}

}  // namespace

TEST(ReportPlayRecords, OffersComeFromTheGamesRecordsAndOlderSessionsFromTheirEvents) {
    // An older game's session (no records of play), then one of a game that keeps them.
    const std::vector<std::string> events = {
        Ev(1'000, "old", "PLAY_LEVEL_005"),         Ev(2'000, "old", "BUTTON_CONTINUE_COIN"),
        Ev(3'000, "old", "BUTTON_SORT_OPEN"),       Ev(100'000, "new", "PLAY_LEVEL_005"),
        Ev(101'000, "new", "BUTTON_CONTINUE_COIN"), Ev(102'000, "new", "BUTTON_SORT_OPEN"),
        Ev(103'000, "new", "BUTTON_SORT_CLOSE")};
    // These records carry no session id. Their times, 100,500 to 103,000 ms, lie within the
    // session "new" and far from "old", which ends at 3,000.
    const std::vector<std::string> play = {
        OfferStep(100'500, "CONTINUE", "opened"), Loss(101'000, 5, 9, "continued"),
        OfferStep(101'000, "CONTINUE", "coins"), OfferStep(102'000, "SORT", "opened"),
        OfferStep(103'000, "SORT", "closed")};
    // The same whether the game's records come before the events or after them.
    for (bool playFirst : {true, false}) {
        SCOPED_TRACE(playFirst ? "records first" : "events first");
        ReportBuilder b;
        b.BeginPlayer();
        long n = 0;
        if (playFirst)
            for (const std::string& l : play) b.AddLine(l, "play.jsonl", ++n);
        for (const std::string& l : events) b.AddLine(l, "analytics.jsonl", ++n);
        if (!playFirst)
            for (const std::string& l : play) b.AddLine(l, "play.jsonl", ++n);
        b.EndPlayer();
        const PlayReport& r = b.report();
        // Four offer steps and one loss.
        EXPECT_EQ(r.playRecords, 5);
        const report::OfferFunnel& c = r.offers.at("CONTINUE");
        // One inferred from the old session's events and one recorded for the new. Counting the
        // new session's button events as well would make it 3.
        EXPECT_EQ(c.opened, 2);
        // The old session's coin press is followed by more play, which reads as paid; the new one
        // has a "coins" step.
        EXPECT_EQ(c.paidCoins, 2);
        EXPECT_EQ(c.coinTaps, 2) << "taps are counted from every session's events";
        EXPECT_EQ(r.inferredOffers.at("CONTINUE").opened, 1);
        EXPECT_EQ(r.offers.at("SORT").opened, 2);
        EXPECT_EQ(r.offers.at("SORT").closed, 1);
        // The old session opens SORT and never closes it.
        EXPECT_EQ(r.offers.at("SORT").Left(), 1);
        EXPECT_EQ(r.inferredOffers.at("SORT").opened, 1);
        EXPECT_EQ(r.levels.at(5).continues, 2) << "one read from events, one recorded";
    }
}

TEST(ReportPlayRecords, WhereLossesHappenPerLevelAndWhatCannotBeRead) {
    ReportBuilder b;
    b.BeginPlayer();
    long n = 0;
    // Given out of order on purpose: the quantiles below must come from the sorted values 3, 7, 9,
    // 12.
    for (int passengers : {12, 3, 9, 7}) b.AddLine(Loss(1000, 5, passengers, "lost"), "p", ++n);
    b.AddLine(Loss(1000, 5, 4, "continued"), "p", ++n);
    b.AddLine(Loss(1000, 6, 20, "lost"), "p", ++n);
    // Counts no game writes, from a damaged file: kept in the first and the last bin.
    b.AddLine(Loss(1000, 7, -4, "lost"), "p", ++n);
    // 1e300 fits no integer type, so it has to be limited before it is converted to a bin number.
    b.AddLine(R"({"time":1,"seq":1,"play":"loss","level":7,"outcome":"lost","passengers":1e300})",
              "p", ++n);
    // A kind this report does not know is kept for later readers, not an error.
    b.AddLine("{\"time\":1,\"seq\":1,\"play\":\"tip\"}", "p", ++n);
    // Records that do not say what they need are unreadable.
    b.AddLine("{\"time\":1,\"seq\":1,\"play\":\"loss\",\"level\":5,\"outcome\":\"lost\"}", "p",
              ++n);
    // An offer record without its step. The next one lacks its time.
    b.AddLine("{\"time\":1,\"seq\":1,\"play\":\"offer\",\"offer\":\"SORT\",\"level\":5}", "p", ++n);
    b.AddLine("{\"seq\":1,\"play\":\"offer\",\"offer\":\"SORT\",\"level\":5,\"step\":\"opened\"}",
              "p", ++n);
    b.EndPlayer();
    const PlayReport& r = b.report();
    EXPECT_EQ(r.badLines, 3);
    // Nine lines come before the loss without passengers: four lost, one continued, one for level
    // 6, two for level 7 and the unknown kind.
    EXPECT_EQ(r.firstBadLine, "p:10");
    // The unknown kind is included; the three unreadable records are not.
    EXPECT_EQ(r.playRecords, 9);
    EXPECT_EQ(r.levels.at(7).passengersLost.QuantileLow(0), 0);
    // The last bin is 1023, and larger counts are gathered there.
    EXPECT_EQ(r.levels.at(7).passengersLost.QuantileLow(1), 1023);
    const report::Histogram& lost = r.levels.at(5).passengersLost;
    EXPECT_EQ(lost.count(), 4);
    EXPECT_EQ(lost.QuantileLow(0), 3);
    // With four values, a quarter of the way falls on the first, half on the second and three
    // quarters on the third, so the results are counts that occurred and not averages between
    // them.
    EXPECT_EQ(lost.QuantileLow(0.25), 3);
    EXPECT_EQ(lost.QuantileLow(0.5), 7);
    EXPECT_EQ(lost.QuantileLow(0.75), 9);
    EXPECT_EQ(lost.QuantileLow(1), 12);
    // The continued loss, with 4 passengers, is kept apart. Mixed in with the others it would
    // lower the quartiles.
    EXPECT_EQ(r.levels.at(5).passengersContinued.count(), 1);
    EXPECT_EQ(r.levels.at(5).continues, 1);
    EXPECT_EQ(r.levels.at(5).losses, 0) << "losses are the events' figure";

    const std::string text = report::ReportText(r);
    // The spacing is part of the check, so a changed column width fails here too. The row opens
    // with level 5, 4 lost, median 7 and quartiles 3-9.
    EXPECT_NE(text.find("    5      4       7        3-9    12           1       4"),
              std::string::npos)
        << text;
    const std::string page = report::ReportHtml(r, report::HtmlOptions{});
    // The page must give the same figures as the text report.
    EXPECT_NE(page.find("level 5: 4 lost, passengers left median 7, quartiles 3-9"),
              std::string::npos);
}
