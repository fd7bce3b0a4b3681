// carpark: the game.
//   carpark                            play in a window (saved profile)
//   carpark --script FILE              watch a script play in the window, then play on
//   carpark --screenshot FILE.png      render offscreen (no display needed)
//   carpark --headless --script FILE   run a script without a window
//   carpark [--headless] --replay LINK  watch a replay link (headless: print its end state)
//   carpark --check-assets             check every asset and level text
//   carpark --analytics [--data DIR]   summarise the profile's analytics
//   carpark --analytics PATH... [--html FILE]  the report over many profiles or collected files
//   carpark --notifications [--data DIR]  list the profile's notification schedule
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/driver/HeadlessGame.h"
#include "app/driver/ProfileReports.h"
#include "app/driver/ReplayLink.h"
#include "app/driver/Script.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#if defined(CARPARK_HAS_RENDER)
#include "app/desktop/DesktopRuns.h"
#endif

#ifndef CARPARK_ASSETS_DIR
#define CARPARK_ASSETS_DIR "assets"
#endif
#ifndef CARPARK_CURVE_FILE
#define CARPARK_CURVE_FILE "docs/levels/curve.json"
#endif

int main(int argc, char** argv) {
    CLI::App cli{"carpark: a car-park puzzle"};
    bool headless = false, checkAssets = false, quitAfterScript = false, analytics = false,
         notifications = false;
    std::string platform = "other";
    std::string script, levels, data, assets = CARPARK_ASSETS_DIR, screenshot, size = "720x1280",
                                      stateFile;
    unsigned seed = 1;
    float quitAfter = 0;
    int startLevel = 0;
    cli.add_flag("--headless", headless, "run without a window");
    cli.add_option("--script", script,
                   "script of driver commands ('-' for standard input); the window plays it "
                   "as a replay before handing over");
    std::string replayLink;
    cli.add_option("--replay", replayLink,
                   "play a replay link (or its code) on a throwaway profile: headless prints "
                   "the final state; the window shows it under \"Watching a replay\" (Escape "
                   "or Skip ends it), then plays on with the player's own game");
    cli.add_option("--levels", levels, "play the level texts of this folder, in file-name order");
    cli.add_option("--data", data, "keep preferences in this folder (headless default: in memory)");
    cli.add_option("--seed", seed, "seed of the random generator");
    cli.add_option("--assets", assets, "the assets folder");
    cli.add_option("--level", startLevel,
                   "start on this level instead of the saved one (window: on a throwaway "
                   "profile unless --data is given)")
        ->check(CLI::Range(1, 1000000));
    bool noTutorial = false, startup = false, introCards = false;
    cli.add_flag("--intro-cards", introCards,
                 "show the intro cards when a level brings something new (the window does for "
                 "the player's profile when it replays no script)");
    cli.add_flag("--startup", startup,
                 "open on the start-up scene (the loading bar) before the play scene; the "
                 "window does unless it replays a script");
    cli.add_flag("--no-tutorial", noTutorial,
                 "the first level's tutorial counts as done (for fixture levels played in any "
                 "order)");
    cli.add_flag("--check-assets", checkAssets,
                 "check the shipped assets and every level text, then exit");
    cli.add_flag("--analytics", analytics,
                 "report on analytics.jsonl and the ad records of the profile (--data DIR, else "
                 "the player's), or of the PATHs given");
    std::vector<std::string> reportPaths;
    std::string html, curve = CARPARK_CURVE_FILE;
    cli.add_option("paths", reportPaths,
                   "--analytics: profiles (data folders), folders of record files collected from "
                   "players, or single files, merged");
    cli.add_option("--html", html, "--analytics: also write the report as one HTML page");
    CLI::Option* curveOption =
        cli.add_option("--curve", curve,
                       "--analytics --html: the designed curve (carpark_levels curve --json FILE)");
    cli.add_flag("--notifications", notifications,
                 "list the notification schedule of the profile (--data DIR, else the player's)");
    cli.add_option("--platform", platform,
                   "follow a phone platform's consent conventions: android, ios or other")
        ->check(CLI::IsMember({"android", "ios", "other"}));
    cli.add_option("--screenshot", screenshot,
                   "render offscreen and write the last frame as a PNG");
    cli.add_option("--size", size,
                   "picture size WxH for the window or the screenshot (the window without it: "
                   "the largest 9:16 that fits the screen, at most 720x1280)");
    int msaa = 4;
    cli.add_option("--msaa", msaa,
                   "screenshot: MSAA samples (default 4; 0 draws as the window does on a "
                   "software GL)");
    cli.add_option("--state-file", stateFile, "window: write the state JSON here once a second");
    cli.add_option("--quit-after", quitAfter, "window: quit after this many seconds");
    cli.add_flag("--quit-after-script", quitAfterScript,
                 "window: quit once the --script replay has played");
    CLI11_PARSE(cli, argc, argv);

    if (checkAssets) {
        SceneLayout layout;
        auto catalog = LoadAllAssets(assets, levels, &layout);
        if (!catalog.ok()) {
            std::fprintf(stderr, "carpark: %s\n", catalog.error().c_str());
            return 2;
        }
        std::printf("assets ok: %zu level texts, %zu car templates\n",
                    catalog.value().levels.size(), catalog.value().templates.size());
        return 0;
    }

    if (!analytics && (!reportPaths.empty() || !html.empty())) {
        std::fprintf(stderr, "carpark: PATHs and --html go with --analytics\n");
        return 2;
    }
    if (analytics && !reportPaths.empty()) {
        if (!data.empty()) reportPaths.insert(reportPaths.begin(), data);
        AnalyticsReportOptions o;
        o.paths = reportPaths;
        o.html = html;
        std::error_code ec;
        if (!html.empty() && (curveOption->count() || std::filesystem::exists(curve, ec)))
            o.curve = curve;
        auto report = AnalyticsReport(o);
        if (!report.ok()) {
            std::fprintf(stderr, "carpark: %s\n", report.error().c_str());
            return 2;
        }
        std::fputs(report.value().c_str(), stdout);
        return 0;
    }
    if (analytics || notifications) {
        std::string dir = data;
        if (dir.empty()) {
            auto user = engine::UserDataDirectory();
            if (!user.ok()) {
                std::fprintf(stderr, "carpark: %s\n", user.error().c_str());
                return 2;
            }
            dir = user.value();
        }
        AnalyticsReportOptions o;
        o.paths = {dir};
        o.html = html;
        std::error_code ec;
        if (!html.empty() && (curveOption->count() || std::filesystem::exists(curve, ec)))
            o.curve = curve;
        auto report = analytics ? AnalyticsReport(o) : NotificationsReport(dir);
        if (!report.ok()) {
            std::fprintf(stderr, "carpark: %s\n", report.error().c_str());
            return 2;
        }
        std::fputs(report.value().c_str(), stdout);
        return 0;
    }

    // A replay is the driver script of its taps, on the level it names, on
    // a profile of its own: it never writes the player's progress or coins.
    std::string replayScript;
    int replayLevel = 0;
    if (!replayLink.empty()) {
        auto replay = DecodeReplay(replayLink);
        if (!replay.ok()) {
            std::fprintf(stderr, "carpark: %s\n", replay.error().c_str());
            return 2;
        }
        SceneLayout layout;
        auto catalog = LoadAllAssets(assets, levels, &layout);
        if (catalog.ok() && replay.value().level > int(catalog.value().levels.size())) {
            std::fprintf(stderr, "carpark: this replay link is for level %d; this game has %zu\n",
                         replay.value().level, catalog.value().levels.size());
            return 2;
        }
        replayScript = ScriptOfReplay(replay.value());
        replayLevel = replay.value().level;
    }

    HeadlessOptions options;
    options.assetsDir = assets;
    options.levelsDir = levels;
    options.dataDir = data;
    options.seed = seed;
    options.startLevel = startLevel;
    options.noTutorial = noTutorial;
    options.platform = platform == "android" ? engine::AppServices::Platform::Android
                       : platform == "ios"   ? engine::AppServices::Platform::IOS
                                             : engine::AppServices::Platform::Other;
    options.startup = startup;
    options.introCards = introCards;
    if (headless) {
        engine::log::SetMinimumLevel(engine::log::Level::Warn);
        if (!replayScript.empty()) {
            // The replay's own profile, in memory: nothing of the player's is written.
            options.startLevel = replayLevel;
            options.dataDir.clear();
            auto game = HeadlessGame::Create(options);
            if (!game.ok()) {
                std::fprintf(stderr, "carpark: %s\n", game.error().c_str());
                return 2;
            }
            std::istringstream in(replayScript);
            return RunScript(*game.value(), in, std::cout, std::cerr, {}, "replay");
        }
        auto game = HeadlessGame::Create(options);
        if (!game.ok()) {
            std::fprintf(stderr, "carpark: %s\n", game.error().c_str());
            return 2;
        }
        std::ifstream file;
        const std::string scriptPath = script.empty() ? "-" : script;
        auto in = OpenScript(scriptPath, file);
        if (!in.ok()) {
            std::fprintf(stderr, "carpark: %s\n", in.error().c_str());
            return 2;
        }
        return RunScript(*game.value(), *in.value(), std::cout, std::cerr, {}, scriptPath);
    }

#if defined(CARPARK_HAS_RENDER)
    DesktopOptions d;
    d.game = options;
    // Past 8192 a side no GL can make the window or the picture: say so
    // instead of leaving it to the display server's error.
    constexpr int kLargestSide = 8192;
    if (std::sscanf(size.c_str(), "%dx%d", &d.width, &d.height) != 2 || d.width <= 0 ||
        d.height <= 0 || d.width > kLargestSide || d.height > kLargestSide) {
        std::fprintf(stderr, "carpark: --size takes WxH from 1x1 to %dx%d, e.g. 720x1280\n",
                     kLargestSide, kLargestSide);
        return 2;
    }
    d.fitScreen = cli.count("--size") == 0;
    d.script = script;
    // A link's replay plays first in a game of its own, then the player's game.
    d.replayScript = replayScript;
    d.replayLevel = replayLevel;
    // The window opens on the start-up scene, but a replay's times are those
    // of the play scene, as headless; a screenshot shows it only when asked.
    if (screenshot.empty()) d.game.startup = startup || script.empty();
    d.screenshot = screenshot;
    d.screenshotSamples = msaa;
    d.stateFile = stateFile;
    d.quitAfter = quitAfter;
    d.quitAfterScript = quitAfterScript;
    if (!screenshot.empty()) return RunScreenshot(d);
    // A kept profile meets its new ideas on cards; a replayed script or a
    // throwaway profile plays without them, unless asked.
    const bool throwaway = d.game.dataDir.empty() && startLevel > 0;
    d.game.introCards = introCards || (script.empty() && !throwaway);
    if (d.game.dataDir.empty() && startLevel > 0) {
        // Starting elsewhere must not rewrite the player's saved level.
        engine::log::Info("--level: playing on a throwaway profile (add --data DIR to keep it)");
    } else if (d.game.dataDir.empty()) {
        // The window plays the player's own profile.
        auto dir = engine::UserDataDirectory();
        if (dir.ok())
            d.game.dataDir = dir.value();
        else
            engine::log::Warn("prefs: " + dir.error() + "; progress will not be kept");
    }
    return RunWindow(d);
#else
    std::fprintf(stderr, "carpark: this build has no renderer; use --headless --script FILE\n");
    return 2;
#endif
}
