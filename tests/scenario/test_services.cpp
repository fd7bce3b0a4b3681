// The rewarded-video service, consent, revenue reports and reminders, on the
// real game headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ScenarioFixture.h"
#include "app/driver/ProfileReports.h"
#include "engine/core/Engine.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAttribution.h"
#include "engine/platform/LocalConsentService.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "services/ManagerAds.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_services {

using nlohmann::json;

namespace {

// Drives the ad, consent, revenue and reminder services with short scripts and direct calls to
// ManagerAds::ins, then checks the state JSON, the local services' records and the files in the
// data folder. A state read hands over the events gathered since the previous read, so where a
// test reads the state decides what its next event list holds. The file tests close the game
// before they read its folder. MakeGame hands its callback over as configureEngine, which lets a
// test store prefs or arm failures before the start-up consent runs, and returns null after
// recording a failure.
std::unique_ptr<HeadlessGame> MakeGame(engine::AppServices::Platform platform,
                                       const std::function<void(engine::Engine&)>& before = {}) {
    HeadlessOptions o;
    o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
    o.platform = platform;
    o.configureEngine = before;
    auto g = HeadlessGame::Create(o);
    EXPECT_TRUE(g.ok()) << (g.ok() ? "" : g.error());
    return g.ok() ? std::move(g.value()) : nullptr;
}

// Reaches what only the local network offers, such as paused(), consent() and onPresent. The game
// must run on a LocalAdNetwork, because the cast gives null for another type.
engine::LocalAdNetwork& Network(HeadlessGame& g) {
    return *dynamic_cast<engine::LocalAdNetwork*>(g.engine().services().ads.get());
}

TEST(RewardedVideo, GrantsOnceAndASecondRewardFindsNoCallback) {
    Scenario s;
    // A second and a half is enough for the start-up load to fill, which the check on "available"
    // confirms before anything is shown.
    s.Run("ad fill on\nadvance 1.5");
    ManagerAds* ads = ManagerAds::ins;
    ASSERT_TRUE(ads);
    ASSERT_TRUE(s.State()["ads"]["available"]);
    int grants = 0;
    ads->ShowRewarded([&](bool) { ++grants; });
    json st = s.State();
    EXPECT_TRUE(st["ads"]["showing"]);
    EXPECT_TRUE(st["ads"]["callbackStored"]);
    // The start-up's own events were taken by the state read above, so the list holds this one
    // alone.
    EXPECT_EQ(st["events"], json::array({"SHOW_REWARDED"}));
    s.Run("ad reward\nadvance 0.1");
    EXPECT_EQ(grants, 1);
    st = s.State();
    EXPECT_FALSE(st["ads"]["showing"]);
    EXPECT_FALSE(st["ads"]["callbackStored"]);
    EXPECT_TRUE(st["ads"]["receivedRewardComplete"]);
    // Goes straight to the handler, past the network. The first reward emptied the stored
    // callback, so there is nothing left to run.
    ads->RewardedVideoOnAdRewardedEvent();  // a stray second reward
    EXPECT_EQ(grants, 1);
}

TEST(RewardedVideo, TheScreenCountsDownAndAnEarlyCloseAsksFirstAndGrantsNothing) {
    Scenario s;
    s.Run("ad fill on\nadvance 1.5");
    int grants = 0;
    ManagerAds::ins->ShowRewarded([&](bool) { ++grants; });
    // One second in, the countdown is still running, so the close button raises the question
    // instead of ending the video.
    s.Run("advance 1\npress Services/RewardedVideo/closeButton");
    json st = s.State();
    EXPECT_TRUE(st["ads"]["confirmShown"]);
    EXPECT_TRUE(st["ads"]["showing"]);
    // The back key on the question is the safe answer: keep watching.
    s.Run("back\n");
    st = s.State();
    EXPECT_FALSE(st["ads"]["confirmShown"]);
    EXPECT_TRUE(st["ads"]["showing"]);
    EXPECT_TRUE(st["popups"].empty()) << "not the quit question either";
    // Back removed the question, so the first press has to raise it again. One second before it
    // and 4.2 after it make 5.2 seconds watched, which is past the countdown, and the last press
    // closes with the reward.
    s.Run(
        "press Services/RewardedVideo/closeButton\n"
        "press Services/RewardedVideo/confirm/card/keepWatchingButton\nadvance 4.2\n"
        "press Services/RewardedVideo/closeButton\nadvance 0.1");
    EXPECT_EQ(grants, 1) << "closed after the countdown: rewarded";

    // Time for the load that follows a finished video; without it the next show would find nothing
    // ready.
    s.Run("advance 1.5");
    // Adds 10 and not 1, so a wrong grant would read 11 and show that the second callback ran.
    ManagerAds::ins->ShowRewarded([&](bool) { grants += 10; });
    s.Run(
        "advance 2\npress Services/RewardedVideo/closeButton\n"
        "press Services/RewardedVideo/confirm/card/closeVideoButton\nadvance 0.1");
    st = s.State();
    EXPECT_EQ(grants, 1) << "closed early: nothing granted";
    EXPECT_FALSE(st["ads"]["showing"]);
    EXPECT_TRUE(st["ads"]["callbackStored"]) << "the callback stays until the next show";
}

// However a video ends, the next one is asked for at once, so the offer's
// button finds one ready a load later instead of answering "not available".
TEST(RewardedVideo, AVideoClosedEarlyOrWatchedAsksForTheNext) {
    // Both endings run the same steps; the flag "early" below picks the expectations that differ.
    for (const char* end : {"ad close", "ad reward"}) {
        SCOPED_TRACE(end);
        Scenario s;
        s.Run("ad fill on\nadvance 4\npress PlayScreen/sortButton\n"
              "press PlayScreen/SortPopUp/card/adsButton\n");
        json st = s.State();
        ASSERT_TRUE(st["ads"]["showing"]);
        // Taken while the video is up, so the difference afterwards counts only the loads its end
        // asked for.
        const int loads = st["ads"]["loadsRequested"];
        s.Run(std::string(end) + "\nadvance 0.1\n");
        st = s.State();
        const bool early = std::string(end) == "ad close";
        EXPECT_EQ(st["ads"]["loadsRequested"], loads + 1) << "one load, whichever way it ended";
        EXPECT_TRUE(st["ads"]["loading"]);
        EXPECT_EQ(st["ads"]["callbackStored"], early) << "a late reward could still grant";
        // The reward closes the offer's popup, while an early close leaves it open for another
        // try.
        EXPECT_EQ(st["popups"], early ? json::array({"SortPopUp"}) : json::array());

        // After a reward the popup is gone and must be opened again before its video button can be
        // pressed; after an early close it is still there.
        s.Run(std::string("advance 1.5\n") + (early ? "" : "press PlayScreen/sortButton\n") +
              "press PlayScreen/SortPopUp/card/adsButton\n");
        st = s.State();
        EXPECT_TRUE(st["ads"]["showing"]) << "the next press finds a video";
        EXPECT_TRUE(st["toasts"].empty());
        s.Run("ad reward\nadvance 0.1\n");
        st = s.State();
        EXPECT_TRUE(st["popups"].empty());
        // The press itself came before the previous state read, so this event belongs to the
        // grant. Exactly one means that the callback kept from the video closed early did not pay
        // out as well.
        EXPECT_EQ(std::count(st["events"].begin(), st["events"].end(), "BUTTON_SORT_ADS"), 1);
    }
}

TEST(RewardedVideo, TwelveFailedLoadsGetElevenReloads) {
    Scenario s;
    // Thirty seconds hold all twelve loads, one after the other, with room for 2.5 seconds each.
    s.Run("ad fill off\nadvance 30");
    json ads = s.State()["ads"];
    // Counts reloads and not failures: the first load is not a reload, so twelve failures leave
    // 11.
    EXPECT_EQ(ads["countLoadRewardVideo"], 11);
    // The start-up's two requests (the second one joins the first load), then eleven reloads.
    EXPECT_EQ(ads["loadsRequested"], 2 + 11);
    EXPECT_FALSE(ads["loading"]) << "the twelfth failure is not retried";
}

TEST(RewardedVideo, NoVideoReadyShowsTheToastAndAsksForOne) {
    Scenario s;
    s.Run("ad fill off\nadvance 30\nstate");
    s.State();
    int grants = 0;
    ManagerAds::ins->ShowRewarded([&](bool) { ++grants; });
    json st = s.State();
    EXPECT_EQ(st["toasts"], json::array({"VIDEO ADS NOT AVAILABLE!!!"}));
    // The 13 requests of the start-up and its reloads, as in the test above, plus the one this
    // show asks for.
    EXPECT_EQ(st["ads"]["loadsRequested"], 14);
    EXPECT_TRUE(st["ads"]["loading"]);
    // With no video to show the callback is not stored, so the load just requested cannot grant it
    // later.
    EXPECT_FALSE(st["ads"]["callbackStored"]);
    EXPECT_EQ(grants, 0);
}

TEST(RewardedVideo, AShowThatFailsKeepsTheCallbackAndLoadsAgain) {
    Scenario s;
    // Arms a failure for the next show. The load has already succeeded, so the show gets as far as
    // storing its callback.
    s.Run("ad fill on\nadvance 1.5\nad showfail");
    int grants = 0;
    ManagerAds::ins->ShowRewarded([&](bool) { ++grants; });
    s.Run("advance 0.1");
    json st = s.State();
    EXPECT_FALSE(st["ads"]["showing"]);
    EXPECT_TRUE(st["ads"]["callbackStored"]);
    // Two requests from the start-up and one after the failed show.
    EXPECT_EQ(st["ads"]["loadsRequested"], 3);
    EXPECT_EQ(grants, 0);
}

TEST(RewardedVideo, PauseIsPassedOn) {
    Scenario s;
    // Losing focus must reach the ad network as a pause and regaining it as a resume, or a video
    // would not follow the app.
    s.Run("focus lost");
    EXPECT_TRUE(Network(*s.game).paused());
    s.Run("focus gained");
    EXPECT_FALSE(Network(*s.game).paused());
}

// Each consent path ends with exactly one flag passed and one load after it.
TEST(Consent, EveryPathEndsWithOneFlagAndOneLoad) {
    using P = engine::AppServices::Platform;
    // One route through the start-up consent: what the platform and the prefs hold, which step
    // fails, what the player answers, and the flag that must come out.
    struct Case {
        const char* name;
        P platform;
        const char* stored;  // nullptr: nothing stored
        const char* answer;  // "accept", "decline", or "" when no form is expected
        bool updateError, formError;
        bool wantFlag;
    };
    // With nothing stored the desktop goes straight to true while iOS shows the form. Both
    // failures pass true without a form on screen, and declining is the one row that ends in
    // false.
    const Case cases[] = {
        {"desktop", P::Other, nullptr, "", false, false, true},
        {"partner 2878", P::Android, "1~2878", "", false, false, true},
        {"iOS, long string", P::IOS, "2~1.35.41", "", false, false, true},
        {"empty, accepted", P::Android, "", "accept", false, false, true},
        {"three characters, declined", P::Android, "2~3", "decline", false, false, false},
        {"nothing stored, accepted on iOS", P::IOS, nullptr, "accept", false, false, true},
        {"update error", P::Android, "", "", true, false, true},
        {"form error", P::Android, "", "", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before the game is made, because the lines checked at the end are logged
        // during start-up.
        engine::log::Capture logs;
        // Runs on the engine before consent is looked at. The two failure texts are searched for
        // in the log later, which proves that the armed failure was the one met.
        auto g = MakeGame(c.platform, [&](engine::Engine& e) {
            if (c.stored) e.prefs().SetString("IABTCF_AddtlConsent", c.stored);
            auto* consent = dynamic_cast<engine::LocalConsentService*>(e.services().consent.get());
            if (c.updateError) consent->failNextUpdate = "no network";
            if (c.formError) consent->failNextForm = "form failed to load";
        });
        ASSERT_TRUE(g);
        json st = json::parse(g->StateJson());
        const bool formExpected = *c.answer != 0;
        EXPECT_EQ(st["consent"]["formShown"], formExpected);
        if (formExpected) {
            EXPECT_EQ(st["timeScale"], 0) << "the game stands still behind the form";
            // No default is passed on while the question is open; the flag waits for the answer.
            EXPECT_EQ(st["consent"]["flagsPassed"], json::array());
            std::istringstream in(
                std::string("press Services/ConsentForm/card/") +
                (std::string(c.answer) == "accept" ? "acceptButton" : "declineButton"));
            std::ostringstream out, err;
            ASSERT_EQ(RunScript(*g, in, out, err), 0) << err.str();
            st = json::parse(g->StateJson());
            EXPECT_FALSE(st["consent"]["formShown"]);
            // The answer goes under the same key the case was set up with, so a later start finds
            // it there.
            const std::string written = engine::Prefs::GetString("IABTCF_AddtlConsent");
            EXPECT_EQ(written, std::string(c.answer) == "accept"
                                   ? engine::LocalConsentService::kAcceptedString
                                   : engine::LocalConsentService::kDeclinedString);
        }
        // Compares the whole list, so a second flag, even an equal one, fails the case.
        EXPECT_EQ(st["consent"]["flagsPassed"], json::array({c.wantFlag}));
        // Counted from the flag onwards: the load must follow the consent and happen once.
        EXPECT_EQ(st["consent"]["loadsSinceFlag"], 1);
        EXPECT_EQ(st["timeScale"], 1);
        EXPECT_EQ(Network(*g).consent(), c.wantFlag);
        // The consent string is expected in the log on Android and iOS only; for the desktop the
        // test makes no claim either way.
        if (c.platform != P::Other) {
            EXPECT_TRUE(logs.Contains("CMPString: "));
        }
        if (c.updateError) {
            EXPECT_TRUE(logs.Contains("no network"));
        }
        if (c.formError) {
            EXPECT_TRUE(logs.Contains("form failed to load"));
        }
    }
}

TEST(Consent, PrivacyAsksAgainAndGivesBackAStoppedClock) {
    Scenario s;
    s.Run("advance 1");
    // Holds the clock under the popup's name without opening one, which is all this test needs
    // from it.
    s.game->engine().pauses().Hold("SettingPopup");  // a modal popup is open
    ManagerAds::ins->ResetConsent();
    json st = s.State();
    ASSERT_TRUE(st["consent"]["formShown"]) << "the desktop asks too once the player wants to";
    s.Run("press Services/ConsentForm/card/declineButton");
    st = s.State();
    // The true comes from the desktop's start-up and the false from the answer just given.
    EXPECT_EQ(st["consent"]["flagsPassed"], json::array({true, false}));
    // Closing the form gives up only its own hold on the clock. Were the time scale simply set
    // back to 1, the game would run on behind the popup.
    EXPECT_EQ(st["timeScale"], 0) << "the popup's stopped clock stays stopped";
}

TEST(Revenue, AnImpressionIsReportedToAttributionAndAnalytics) {
    Scenario s;
    s.State();
    auto& records = dynamic_cast<engine::MemoryRecordStore&>(
        dynamic_cast<engine::LocalAttribution&>(*s.game->engine().services().attribution).store());
    // The store may already hold records, so the new ones are found by their offset from this
    // count.
    const size_t before = records.lines().size();
    engine::AdImpression imp;
    imp.revenue = 0.5;
    imp.adNetwork = "house";
    imp.adUnit = "rewarded_video";
    imp.instanceName = "house_rewarded";
    imp.placement = "DefaultRewardedVideo";
    ManagerAds::ins->ImpressionDataReadyEvent(&imp);
    ManagerAds::ins->ImpressionDataReadyEvent(nullptr);  // no data: no report
    // The amount is in millionths of a currency unit: 25000 / 1000000 = 0.025, the value expected
    // in both reports.
    ManagerAds::ins->ReportSecondSourcePaidEvent(25000, "EUR");

    json st = s.State();
    EXPECT_EQ(st["events"], json::array({"ad_impression", "ad_impression"}));
    ASSERT_EQ(st["params"].size(), 2u);
    // Parameters are compared as an array of name and value pairs, so their order is checked along
    // with their contents.
    EXPECT_EQ(st["params"][0]["params"],
              json::parse(R"([["ad_platform","LocalMediation"],["ad_source","house"],)"
                          R"(["ad_unit_name","rewarded_video"],["ad_format","house_rewarded"],)"
                          R"(["currency","USD"],["value",0.5]])"));
    EXPECT_EQ(st["params"][1]["params"],
              json::parse(R"([["ad_platform","HouseAds"],["ad_source","HouseAds"],)"
                          R"(["value",0.025],["currency","USD"]])"));

    ASSERT_EQ(records.lines().size(), before + 2);
    json first = json::parse(records.lines()[before]);
    EXPECT_EQ(first["source"], "local_mediation");
    EXPECT_EQ(first["revenue"], 0.5);
    EXPECT_EQ(first["currency"], "USD");
    EXPECT_EQ(first["placement"], "DefaultRewardedVideo");
    json second = json::parse(records.lines()[before + 1]);
    EXPECT_EQ(second["source"], "house_ads");
    EXPECT_EQ(second["currency"], "EUR");
    // Compared as floats, with a small tolerance, because 0.025 has no exact binary form.
    EXPECT_FLOAT_EQ(float(second["revenue"].get<double>()), 0.025f);
}

TEST(Revenue, AShownVideoIsOneImpressionWithTheAuthoredRevenue) {
    Scenario s;
    s.Run("ad fill on\nadvance 1.5");
    // Takes the start-up's events, so that the show and its impression are numbers 0 and 1 in the
    // next list.
    s.State();
    ManagerAds::ins->ShowRewarded([](bool) {});
    s.Run("advance 0.1");
    json st = s.State();
    EXPECT_EQ(st["events"], json::array({"SHOW_REWARDED", "ad_impression"}));
    // "event" is the index into the list of events: 1 is the impression, and SHOW_REWARDED at 0
    // carries no parameters.
    EXPECT_EQ(st["params"][0]["event"], 1);
    // The value is the last of six pairs. The revenue is a float widened to double, which differs
    // slightly from the double 0.012, so the expectation is built the same way.
    EXPECT_EQ(st["params"][0]["params"][5], json::array({"value", double(0.012f)}));
}

// Pulls one text field out of each scheduled notification, keeping the order of the list.
std::vector<std::string> Reminders(const json& st, const char* field) {
    std::vector<std::string> out;
    for (const json& n : st["notifications"]) out.push_back(n[field].get<std::string>());
    return out;
}

// A case is the clock at focus loss, the first four fire times and the last one. Seven days with
// reminders at 11:00 and 20:00 make fourteen.
TEST(Notifications, TheWeekAheadIsScheduledOnEveryFocusLoss) {
    struct Case {
        const char* now;
        std::vector<std::string> firstFour;
        const char* last;
    };
    // 2026-12-30 is a Wednesday.
    const Case cases[] = {
        {"2026-12-30 10:00",
         {"2026-12-30 11:00", "2026-12-30 20:00", "2026-12-31 11:00", "2026-12-31 20:00"},
         "2027-01-05 20:00"},
        {"2026-12-30 11:00",
         {"2027-01-06 11:00", "2026-12-30 20:00", "2026-12-31 11:00", "2026-12-31 20:00"},
         "2027-01-05 20:00"},
        {"2026-12-30 20:30",
         {"2027-01-06 11:00", "2027-01-06 20:00", "2026-12-31 11:00", "2026-12-31 20:00"},
         "2027-01-05 20:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        Scenario s;
        // The second loss must replace the first schedule, not add to it.
        s.Run(std::string("clock ") + c.now + "\nfocus lost\nfocus gained\nfocus lost");
        json st = s.State();
        ASSERT_EQ(st["notifications"].size(), 14u) << "two losses leave fourteen, not 28";
        std::vector<std::string> times = Reminders(st, "fireTime");
        // The list keeps its slot order and is not sorted by time: a slot moved to next week still
        // comes first.
        EXPECT_EQ(std::vector<std::string>(times.begin(), times.begin() + 4), c.firstFour);
        EXPECT_EQ(times.back(), c.last);
        for (const json& n : st["notifications"]) EXPECT_EQ(n["repeatDays"], 7);
    }
    // Wednesday: today 11:00 shows message 6, then 7, 8, 9, 0, ... and the last one 9.
    Scenario s;
    s.Run("clock 2026-12-30 10:00\nfocus lost");
    json st = s.State();
    std::vector<std::string> titles = Reminders(st, "title");
    std::vector<std::string> bodies = Reminders(st, "body");
    // A message is split at its bar and the spaces around the bar are kept, which is why this
    // title ends in one.
    EXPECT_EQ(titles[0], "Gamer community! 🚗🚗 ");
    EXPECT_EQ(titles[1], "🚘 Special events! 🤯🤯🤯 ");
    EXPECT_EQ(titles[2], "New update! 🚒🚛") << "message 8 has no space before its bar";
    EXPECT_EQ(bodies[2], " More amazing experience.");
    EXPECT_EQ(titles[3], "Become the king of the bus! 🚘🚘🚘 ");
    EXPECT_EQ(titles[4], "Extreme traffic jam! 🚗🚗🚗 ");
    EXPECT_EQ(bodies[4], " Escape the parking lot!");
    // The ten messages go round: slot i shows message (6 + i) % 10, so slot 13 gives 19 % 10 = 9,
    // the same as slot 3.
    EXPECT_EQ(titles[13], titles[3]);
}

TEST(Notifications, TheChannelAndIconsAreThePlatformOnes) {
    Scenario s;
    // The schedule is made on focus loss, so this has to run before there is anything to inspect.
    s.Run("clock 2026-12-30 10:00\nfocus lost");
    engine::LocalNotifications& n = *s.game->engine().services().notifications;
    ASSERT_EQ(n.Channels().size(), 1u);
    EXPECT_EQ(n.Channels()[0].id, "default_channel");
    EXPECT_EQ(n.Channels()[0].name, "Default Channel");
    EXPECT_EQ(n.Channels()[0].description, "Full Lives");
    EXPECT_EQ(n.Channels()[0].importance, 3);
    for (const engine::ScheduledNotification& x : n.Scheduled()) {
        EXPECT_EQ(x.smallIcon, "icon_1");
        EXPECT_EQ(x.largeIcon, "icon_0");
        EXPECT_EQ(x.channel, "default_channel");
    }
    EXPECT_TRUE(n.HasPermission("android.permission.POST_NOTIFICATIONS"));
}

TEST(Driver, ServiceCommandsRejectBadArguments) {
    Scenario s;
    // Covers a missing argument, unknown words and a date that has the right form but is not in
    // the calendar, 30 February.
    for (const char* bad : {"ad", "ad fill maybe", "ad load", "focus away",
                            "clock 2026-02-30 10:00", "clock tomorrow"}) {
        std::istringstream in(bad);
        std::ostringstream out, err;
        // RunScript returns 2 for a command it rejects, against 0 for a script that ran through.
        EXPECT_EQ(RunScript(*s.game, in, out, err), 2) << bad;
    }
}

}  // namespace

namespace {

// A data folder that lives as long as the test. Declare it before the game that uses it: locals
// are destroyed in reverse order, so the game closes its files before the folder is removed.
struct DataDir {
    std::string path;
    DataDir() {
        // The process id and the test's name keep runs side by side out of each other's folder; a
        // leftover with the same name is cleared first.
        path = (std::filesystem::temp_directory_path() /
                ("carpark_services_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~DataDir() { std::filesystem::remove_all(path); }
};

// Ordered: the file keeps the parameters in the order they were logged.
std::vector<nlohmann::ordered_json> JsonLines(const std::string& file) {
    // A file that cannot be opened gives an empty list, since the first getline already fails. A
    // line that is not valid JSON throws and fails the test.
    std::ifstream f(file);
    std::vector<nlohmann::ordered_json> out;
    for (std::string l; std::getline(f, l);) out.push_back(nlohmann::ordered_json::parse(l));
    return out;
}

TEST(AnalyticsFile, EveryEventIsOneNumberedLineOfTheSessionAndTheReportReadsThem) {
    DataDir dir;
    {
        // The block ends the game before the files are read; until then the last events may not
        // have been written.
        HeadlessOptions o;
        o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
        o.dataDir = dir.path;
        auto g = HeadlessGame::Create(o);
        ASSERT_TRUE(g.ok()) << g.error();
        std::istringstream in("ad fill on\nadvance 1.5\n");
        std::ostringstream out, err;
        ASSERT_EQ(RunScript(*g.value(), in, out, err), 0);
        // Called directly and not from an offer's button, so the ad network's record has no offer
        // to name.
        ManagerAds::ins->ShowRewarded([](bool) {});
        std::istringstream in2("ad reward\nadvance 0.5\npress PlayScreen/sortButton\n");
        ASSERT_EQ(RunScript(*g.value(), in2, out, err), 0) << err.str();
    }  // the run ends: the last batch is written
    const auto lines = JsonLines(AnalyticsFile(dir.path));
    std::vector<std::string> names;
    for (size_t i = 0; i < lines.size(); ++i) {
        names.push_back(lines[i]["name"]);
        // Numbers start at 1 and follow the order of the file, so a lost or doubled line shows up
        // as a gap or a repeat.
        EXPECT_EQ(lines[i]["seq"], i + 1);
        EXPECT_EQ(lines[i]["session"], lines[0]["session"]);
        EXPECT_TRUE(lines[i]["time"].is_number_integer());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"START_LEVEL_001", "PLAY_LEVEL_001", "SHOW_REWARDED",
                                               "ad_impression", "BUTTON_SORT_OPEN"}));
    // Compares the dumped text, so the order of the parameters counts. The number goes through the
    // same JSON writer, which spares the test from spelling out the digits of a widened float.
    EXPECT_EQ(
        lines[3]["params"].dump(),
        R"({"ad_platform":"LocalMediation","ad_source":"house","ad_unit_name":"rewarded_video",)"
        R"("ad_format":"house_rewarded","currency":"USD","value":)" +
            json(double(0.012f)).dump() + "}");
    const auto paid = JsonLines(AttributionFile(dir.path));
    // Watching one video to its end leaves one revenue record: the impression pays, and the reward
    // adds none.
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0]["source"], "local_mediation");

    auto report = AnalyticsReport(dir.path);
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_NE(report.value().find("5 events in 1 sessions of 1 player"), std::string::npos)
        << report.value();
    // Level 1: one start, one attempt, nothing ended yet; the video's revenue is the level's.
    EXPECT_NE(report.value().find("    1       1         1     0       0     -"), std::string::npos)
        << report.value();
    EXPECT_NE(report.value().find("SORT_OPEN"), std::string::npos);
    EXPECT_NE(report.value().find("videos shown: 1"), std::string::npos);
    // The ad network's own records name no offer for a video asked for outside one.
    const auto ad = JsonLines(AdNetworkFile(dir.path));
    std::vector<std::string> adEvents;
    for (const auto& l : ad) adEvents.push_back(l["event"]);
    // The start-up's second request joins the load already running, so there is one load line
    // before the fill. The load at the end asks for the next video.
    EXPECT_EQ(adEvents, (std::vector<std::string>{"load", "fill", "show", "impression", "rewarded",
                                                  "closed", "load"}));
    EXPECT_EQ(ad[2]["offer"], "");
}

TEST(AdNetworkFile, EachVideoNamesTheOfferThatAskedAndAnAskWithoutFillIsKept) {
    DataDir dir;
    {
        HeadlessOptions o;
        o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
        o.dataDir = dir.path;
        // The start level shows in the names of the level events, as in START_LEVEL_005.
        o.startLevel = 5;
        auto g = HeadlessGame::Create(o);
        ASSERT_TRUE(g.ok()) << g.error();
        // No fill first: the sort popup's video button finds nothing ready; then a
        // video that the player closes early.
        std::istringstream in(
            "ad fill off\nadvance 3\npress PlayScreen/sortButton\n"
            "press PlayScreen/SortPopUp/card/adsButton\nad fill on\nadvance 2.5\n"
            "press PlayScreen/SortPopUp/card/adsButton\nad close\nadvance 0.5\n"
            "press PlayScreen/SortPopUp/card/closeButton\n");
        std::ostringstream out, err;
        ASSERT_EQ(RunScript(*g.value(), in, out, err), 0) << err.str();
    }
    std::vector<std::string> offered;
    for (const auto& l : JsonLines(AdNetworkFile(dir.path))) {
        const std::string event = l["event"];
        // Loading goes on in the background and repeats when there is no fill, so its lines are
        // left out and only what an offer led to remains.
        if (event == "load" || event == "fill" || event == "nofill") continue;
        // Not every record has "early", and a constant JSON object must not be indexed with a
        // missing key, hence contains first. A video closed too soon becomes "closed SORT early".
        offered.push_back(event + " " + l["offer"].get<std::string>() +
                          (l.contains("early") && l["early"].get<bool>() ? " early" : ""));
    }
    // The first press finds no video and leaves only "unfilled"; the second shows one, which
    // counts as an impression although it is closed early.
    EXPECT_EQ(offered, (std::vector<std::string>{"unfilled SORT", "show SORT", "impression SORT",
                                                 "closed SORT early"}));
    // The analytics events stay the design's: no offer names, no new events.
    std::vector<std::string> names;
    for (const auto& l : JsonLines(AnalyticsFile(dir.path))) names.push_back(l["name"]);
    EXPECT_EQ(names,
              (std::vector<std::string>{"START_LEVEL_005", "PLAY_LEVEL_005", "BUTTON_SORT_OPEN",
                                        "SHOW_REWARDED", "ad_impression", "BUTTON_SORT_CLOSE"}));
}

TEST(NotificationsFile, TheScheduleIsKeptInTheProfileAndListed) {
    DataDir dir;
    {
        HeadlessOptions o;
        o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
        o.dataDir = dir.path;
        auto g = HeadlessGame::Create(o);
        ASSERT_TRUE(g.ok()) << g.error();
        std::istringstream in("clock 2026-12-30 10:00\nfocus lost\n");
        std::ostringstream out, err;
        ASSERT_EQ(RunScript(*g.value(), in, out, err), 0);
    }
    // Made from the folder alone, after the game has closed, so the schedule must have been
    // written to disk.
    auto report = NotificationsReport(dir.path);
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_NE(report.value().find("14 notifications scheduled"), std::string::npos);
    // The third slot of the schedule, with the small icon before the large one. The body keeps its
    // leading space inside the quotes.
    EXPECT_NE(report.value().find("2026-12-31 11:00  every 7 days  [default_channel, icon_1/icon_0]"
                                  "  \"New update! 🚒🚛\" / \" More amazing experience.\""),
              std::string::npos)
        << report.value();
    // A folder that does not exist is an error and not a report of zero notifications.
    EXPECT_FALSE(NotificationsReport(dir.path + "/none").ok());
}

}  // namespace

namespace {

TEST(RewardedVideo, TheCountdownStandsStillWhileTheEarlyCloseQuestionIsUp) {
    Scenario s;
    s.Run("ad fill on\nadvance 1.5\n");
    ManagerAds::ins->ShowRewarded([](bool) {});
    s.Run("advance 1\npress Services/RewardedVideo/closeButton\n");
    json st = s.State();
    ASSERT_TRUE(st["ads"]["confirmShown"]);
    const double left = st["ads"]["secondsLeft"];
    // Ten seconds is longer than the whole countdown, so a clock that kept running would have
    // reached zero by now.
    s.Run("advance 10\n");
    st = s.State();
    EXPECT_EQ(st["ads"]["secondsLeft"], left) << "the question would go stale";
    s.Run("press Services/RewardedVideo/confirm/card/closeVideoButton\n");
    EXPECT_FALSE(s.State()["ads"]["receivedRewardComplete"]) << "closing from it loses the reward";

    // Keep watching: the countdown runs on from where it stood.
    ManagerAds::ins->ShowRewarded([](bool) {});  // none ready: it asks for one
    // Gives the load requested by the failed attempt above time to fill.
    s.Run("advance 1.5\n");
    ManagerAds::ins->ShowRewarded([](bool) {});
    s.Run("advance 1\npress Services/RewardedVideo/closeButton\nadvance 3\n");
    // One second before the question and 4.5 after it are enough to use up the countdown.
    s.Run("press Services/RewardedVideo/confirm/card/keepWatchingButton\nadvance 4.5\n");
    // Exactly zero although more time has passed than the countdown needs: the value stops there
    // and does not go negative.
    EXPECT_EQ(s.State()["ads"]["secondsLeft"], 0.0);
}

TEST(RewardedVideo, ANetworkThatRewardsInsideTheShowStillGrants) {
    Scenario s;
    s.Run("ad fill on\nadvance 1.5\n");
    engine::LocalAdNetwork& net = Network(*s.game);
    // Keeps the handler already installed, so the replacement can still put the video on screen
    // before it rewards.
    std::function<void()> present = net.onPresent;
    net.onPresent = [&net, present] {
        if (present) present();
        net.events.rewardedRewarded();  // at once, before the show returns
    };
    int grants = 0;
    ManagerAds::ins->ShowRewarded([&](bool) { ++grants; });
    // Holds only if the callback is stored before the network is told to show; stored afterwards,
    // it would miss a reward that arrives during the call.
    EXPECT_EQ(grants, 1);
}

TEST(Consent, ADeclinedAnswerIsKeptAndOnlyPrivacyAsksAgain) {
    DataDir dir;
    // Both sessions use these options, and so the same data folder; that is how the second one
    // finds the first one's answer.
    HeadlessOptions o = Scenario::Options();
    o.dataDir = dir.path;
    o.platform = engine::AppServices::Platform::Android;
    {
        Scenario s(o);
        ASSERT_TRUE(s.State()["consent"]["formShown"]);
        s.Run("press Services/ConsentForm/card/declineButton\n");
        EXPECT_EQ(s.State()["consent"]["flagsPassed"], json::array({false}));
    }
    // In place before the second start, so that its start-up log is covered by the check for
    // errors.
    engine::log::Capture logs;
    Scenario s(o);
    json st = s.State();
    EXPECT_FALSE(st["consent"]["formShown"]) << "asked again at the next start";
    // The false now comes from the stored answer, without a form, and is passed on once.
    EXPECT_EQ(st["consent"]["flagsPassed"], json::array({false})) << "and the answer kept";
    for (size_t i = 0; i < logs.lines.size(); ++i)
        EXPECT_NE(logs.levels[i], engine::log::Level::Error) << "normal flow: " << logs.lines[i];

    // Privacy asks again; the driver makes its update and its form fail.
    s.Run(
        "advance 3\nconsent updatefail\npress PlayScreen/settingButton\n"
        "press PlayScreen/SettingPopup/card/privacyButton\n");
    st = s.State();
    EXPECT_FALSE(st["consent"]["formShown"]);
    // The failed update passes true, like the error rows in the table of consent paths.
    EXPECT_EQ(st["consent"]["flagsPassed"], json::array({false, true}));
    s.Run("consent formfail\npress PlayScreen/SettingPopup/card/privacyButton\n");
    st = s.State();
    EXPECT_EQ(st["consent"]["flagsPassed"], json::array({false, true, true}));
    // Only the settings popup still holds the clock; the form that failed left no hold behind.
    EXPECT_EQ(st["pauses"], json::array({"SettingPopup"}));
    // Each failure was armed for one attempt, so the third press gets the form.
    s.Run("press PlayScreen/SettingPopup/card/privacyButton\n");
    EXPECT_TRUE(s.State()["consent"]["formShown"]);
}

TEST(Consent, AHugeStoredStringIsLoggedShort) {
    auto g = MakeGame(engine::AppServices::Platform::IOS, [](engine::Engine& e) {
        // 1 << 20 is 1048576, the byte count expected in the log.
        e.prefs().SetString("IABTCF_AddtlConsent", std::string(1 << 20, '7'));
    });
    ASSERT_TRUE(g);
    // Set up after the game is made, so it sees only the lines of the direct call that follows.
    engine::log::Capture logs;
    ManagerAds::ins->isCMPConsent();
    ASSERT_FALSE(logs.lines.empty());
    // Checks each line and not just the one with the string, so the text cannot slip out whole
    // elsewhere.
    for (const std::string& line : logs.lines) EXPECT_LT(line.size(), 400u);
    EXPECT_TRUE(logs.Contains("(1048576 bytes)"));
}

}  // namespace

}  // namespace test_services
