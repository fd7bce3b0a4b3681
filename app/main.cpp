// carpark: the game. Modes:
//   carpark --headless --script FILE   run a script without a window
//   carpark --check-assets             check every asset and level text
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/driver/HeadlessGame.h"
#include "app/driver/Script.h"
#include "engine/platform/Log.h"

#ifndef CARPARK_ASSETS_DIR
#define CARPARK_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
    CLI::App cli{"carpark: a car-park puzzle"};
    bool headless = false, checkAssets = false;
    std::string script, levels, data, assets = CARPARK_ASSETS_DIR;
    unsigned seed = 1;
    cli.add_flag("--headless", headless, "run without a window");
    cli.add_option("--script", script, "script of driver commands ('-' for standard input)");
    cli.add_option("--levels", levels, "play the level texts of this folder, in file-name order");
    cli.add_option("--data", data, "keep preferences in this folder (default: in memory)");
    cli.add_option("--seed", seed, "seed of the random generator");
    cli.add_option("--assets", assets, "the assets folder");
    cli.add_flag("--check-assets", checkAssets, "check the shipped assets and every level text, then exit");
    CLI11_PARSE(cli, argc, argv);

    if (checkAssets) {
        SceneLayout layout;
        auto catalog = LoadAllAssets(assets, levels, &layout);
        if (!catalog.ok()) {
            std::fprintf(stderr, "carpark: %s\n", catalog.error().c_str());
            return 2;
        }
        std::printf("assets ok: %zu level texts, %zu car templates\n", catalog.value().levels.size(),
                    catalog.value().templates.size());
        return 0;
    }

    if (!headless) {
        std::fprintf(stderr, "carpark: the window comes with the renderer; use --headless --script FILE\n");
        return 2;
    }
    engine::log::SetMinimumLevel(engine::log::Level::Warn);
    HeadlessOptions options{assets, levels, data, seed};
    auto game = HeadlessGame::Create(options);
    if (!game.ok()) {
        std::fprintf(stderr, "carpark: %s\n", game.error().c_str());
        return 2;
    }
    if (script.empty() || script == "-") return RunScript(*game.value(), std::cin, std::cout, std::cerr);
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "carpark: cannot read script %s\n", script.c_str());
        return 2;
    }
    return RunScript(*game.value(), in, std::cout, std::cerr);
}
