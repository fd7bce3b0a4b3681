// A profile soak's records read back by the players' report: every figure the
// report gives is checked against what the random player did, as the soak
// counted it from its own presses and the game's state.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/report/ReportBuilder.h"
#include "app/report/ReportInput.h"
#include "tools/levelkit/Soak.h"

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[(v.size() + 1) / 2 - 1];  // the lower middle, as the report's rank
}

/// The q-quantile by the report's rank: the smallest value with at least q of them at or below.
int Quantile(std::vector<int> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = std::max<size_t>(1, size_t(std::ceil(q * double(v.size()))));
    return v[rank - 1];
}

}  // namespace

TEST(ProfileSoak, TheReportGivesWhatThePlayerDid) {
    char tmpl[] = "/tmp/carpark_profile_soak_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    // Gone however the test ends.
    struct Remove {
        std::string path;
        ~Remove() { std::filesystem::remove_all(path); }
    } remove{dir};
    levelkit::SoakTally t;
    levelkit::SoakSettings s;
    s.profile = dir + "/player";
    s.seed = 5;
    // A few hundred games here (fewer under asan); `carpark_levels soak --profile DIR
    // --games 5000` plays more, and so does CARPARK_PROFILE_SOAK_GAMES in the environment.
    const char* games = std::getenv("CARPARK_PROFILE_SOAK_GAMES");
    s.games = games ? std::atol(games) : CARPARK_PROFILE_SOAK_GAMES;
    s.tally = &t;
    ASSERT_EQ(levelkit::RunSoak(std::string(CARPARK_SOURCE_DIR) + "/assets", s), 0);

    auto players = report::FindPlayers({s.profile});
    ASSERT_TRUE(players.ok()) << players.error();
    report::ReportBuilder b;
    ASSERT_TRUE(report::ReadPlayers(players.value(), b).ok());
    const report::PlayReport& r = b.report();
    EXPECT_EQ(r.badLines, 0) << r.firstBadLine;
    EXPECT_EQ(r.unattributed, 0);

    long wins = 0;
    for (const auto& [level, l] : t.levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(r.levels.count(level), 1u);
        const report::LevelFigures& f = r.levels.at(level);
        EXPECT_EQ(f.attempts, l.attempts);
        EXPECT_EQ(f.wins, l.wins);
        EXPECT_EQ(f.losses, l.losses);
        EXPECT_EQ(f.abandoned, l.attempts - l.wins - l.losses);
        EXPECT_EQ(f.boosters, l.boosters);
        // Half-second bins, and the record clock's milliseconds.
        EXPECT_NEAR(f.attemptSeconds.Quantile(0.5), Median(l.seconds), 0.26);
        // Where it was lost: one record per lost attempt, the passengers as the game showed them.
        EXPECT_EQ(f.passengersLost.count(), long(l.lostWith.size()));
        EXPECT_EQ(f.passengersContinued.count(), long(l.continuedWith.size()));
        for (double q : {0.0, 0.25, 0.5, 0.75, 1.0})
            EXPECT_EQ(f.passengersLost.QuantileLow(q), Quantile(l.lostWith, q)) << "q " << q;
        EXPECT_EQ(f.passengersContinued.QuantileLow(0.5), Quantile(l.continuedWith, 0.5));
        EXPECT_EQ(f.continues, long(l.continuedWith.size()));
        wins += l.wins;
    }
    EXPECT_EQ(r.levels.size(), t.levels.size());
    if (s.games >= 100) {
        EXPECT_GT(wins, 0);
    }

    // Every offer from the game's own records, the continue and the win multiplier too.
    EXPECT_TRUE(r.inferredOffers.empty());
    for (const char* offer : {"SORT", "SHUFFLE", "VIPSLOT", "PARKING", "WIN", "CONTINUE"}) {
        SCOPED_TRACE(offer);
        const levelkit::SoakTally::Offer& want = t.offers[offer];
        const report::OfferFunnel& got =
            r.offers.count(offer) ? r.offers.at(offer) : report::OfferFunnel{};
        EXPECT_EQ(got.opened, want.opened);
        EXPECT_EQ(got.paidCoins, want.coins);
        EXPECT_EQ(got.paidVideo, want.video);
        EXPECT_EQ(got.closed, want.closed);
        if (s.games >= 100) {
            EXPECT_GT(want.opened, 0) << "the soak left an offer untried";
        }
    }
    for (const auto& [offer, want] : t.videos) {
        SCOPED_TRACE("video for " + offer);
        ASSERT_EQ(r.videos.count(offer), 1u);
        const report::VideoFunnel& got = r.videos.at(offer);
        EXPECT_EQ(got.requested, want.requested);
        EXPECT_EQ(got.unfilled, want.unfilled);
        EXPECT_EQ(got.shown, want.shown);
        EXPECT_EQ(got.rewarded, want.rewarded);
        EXPECT_EQ(got.closedEarly, want.closedEarly);
    }
    EXPECT_EQ(r.videos.at("CONTINUE").rewarded, t.offers["CONTINUE"].video);
    const report::VideoFunnel all = r.VideoTotal();
    EXPECT_EQ(r.impressions, all.shown);
    EXPECT_NEAR(r.revenue, all.revenue, 1e-6);
    EXPECT_NEAR(r.attributedRevenue, r.revenue, 1e-6);

    const report::SessionFigures& ss = r.sessions;
    EXPECT_EQ(ss.players, 1);
    EXPECT_EQ(ss.sessions, t.sessions);
    EXPECT_EQ(ss.levelsPlayed, t.sessionLevels);
    EXPECT_EQ(ss.playerDays, long(t.days.size()));
    double seconds = 0;
    for (double x : t.sessionSeconds) seconds += x;
    EXPECT_NEAR(ss.seconds.sum(), seconds, 0.05 * double(t.sessions));
    EXPECT_NEAR(ss.seconds.Quantile(0.5), Median(t.sessionSeconds), 0.6);

    // The same profile from a game that kept no records of play: the offers are
    // read from the events, marked as such, and the continue's coin payments and
    // openings that no event shows are missing, never extra.
    std::filesystem::remove(s.profile + "/play.jsonl");
    auto older = report::FindPlayers({s.profile});
    ASSERT_TRUE(older.ok()) << older.error();
    report::ReportBuilder ob;
    ASSERT_TRUE(report::ReadPlayers(older.value(), ob).ok());
    const report::PlayReport& o = ob.report();
    for (const char* offer : {"SORT", "SHUFFLE", "VIPSLOT", "PARKING", "WIN"}) {
        SCOPED_TRACE(std::string("inferred ") + offer);
        const levelkit::SoakTally::Offer& want = t.offers[offer];
        ASSERT_EQ(o.inferredOffers.count(offer), 1u);
        EXPECT_EQ(o.inferredOffers.at(offer).opened, o.offers.at(offer).opened);
        EXPECT_EQ(o.offers.at(offer).opened, want.opened);
        EXPECT_EQ(o.offers.at(offer).paidCoins, want.coins);
        EXPECT_EQ(o.offers.at(offer).paidVideo, want.video);
        EXPECT_EQ(o.offers.at(offer).closed, want.closed);
    }
    EXPECT_EQ(o.offers.at("CONTINUE").closed, t.offers["CONTINUE"].closed);
    EXPECT_LE(o.offers.at("CONTINUE").opened, t.offers["CONTINUE"].opened);
    EXPECT_LE(o.offers.at("CONTINUE").paidCoins, t.offers["CONTINUE"].coins);
    for (const auto& [level, f] : o.levels) EXPECT_EQ(f.passengersLost.count(), 0) << level;
}
