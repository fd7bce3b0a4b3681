// carpark: the game.
//   carpark                            play in a window (saved profile)
//   carpark --script FILE              watch a script play in the window, then play on
//   carpark --screenshot FILE.png      render offscreen (no display needed)
//   carpark --headless --script FILE   run a script without a window
//   carpark --check-assets             check every asset and level text
//   carpark --analytics [--data DIR]   summarise the profile's analytics
//   carpark --notifications [--data DIR]  list the profile's notification schedule
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/driver/HeadlessGame.h"
#include "app/driver/ProfileReports.h"
#include "app/driver/Script.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#if defined(CARPARK_HAS_RENDER)
#include "app/desktop/DesktopRuns.h"
#endif

#ifndef CARPARK_ASSETS_DIR
#define CARPARK_ASSETS_DIR "assets"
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
    cli.add_option("--levels", levels, "play the level texts of this folder, in file-name order");
    cli.add_option("--data", data, "keep preferences in this folder (headless default: in memory)");
    cli.add_option("--seed", seed, "seed of the random generator");
    cli.add_option("--assets", assets, "the assets folder");
    cli.add_option("--level", startLevel,
                   "start on this level instead of the saved one (window: on a throwaway "
                   "profile unless --data is given)");
    bool noTutorial = false, startup = false;
    cli.add_flag("--startup", startup,
                 "open on the start-up scene (the loading bar) before the play scene; the "
                 "window does unless it replays a script");
    cli.add_flag("--no-tutorial", noTutorial,
                 "the first level's tutorial counts as done (for fixture levels played in any "
                 "order)");
    cli.add_flag("--check-assets", checkAssets,
                 "check the shipped assets and every level text, then exit");
    cli.add_flag("--analytics", analytics,
                 "summarise analytics.jsonl of the profile (--data DIR, else the player's)");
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
        auto report = analytics ? AnalyticsReport(dir) : NotificationsReport(dir);
        if (!report.ok()) {
            std::fprintf(stderr, "carpark: %s\n", report.error().c_str());
            return 2;
        }
        std::fputs(report.value().c_str(), stdout);
        return 0;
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
    if (headless) {
        engine::log::SetMinimumLevel(engine::log::Level::Warn);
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
    if (std::sscanf(size.c_str(), "%dx%d", &d.width, &d.height) != 2 || d.width <= 0 ||
        d.height <= 0) {
        std::fprintf(stderr, "carpark: --size takes WxH, e.g. 720x1280\n");
        return 2;
    }
    d.fitScreen = cli.count("--size") == 0;
    d.script = script;
    // The window opens on the start-up scene, but a replay's times are those
    // of the play scene, as headless; a screenshot shows it only when asked.
    if (screenshot.empty()) d.game.startup = startup || script.empty();
    d.screenshot = screenshot;
    d.screenshotSamples = msaa;
    d.stateFile = stateFile;
    d.quitAfter = quitAfter;
    d.quitAfterScript = quitAfterScript;
    if (!screenshot.empty()) return RunScreenshot(d);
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
