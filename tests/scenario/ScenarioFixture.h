#pragma once
// Runs the real game headless on a folder of fixture levels, through the
// same driver a replay uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/driver/HeadlessGame.h"
#include "app/driver/Script.h"

class Scenario {
  public:
    /// `levelsDir` "" plays the shipped levels. Fixture levels are played in any
    /// order, so the first level's tutorial is off unless `tutorial` asks for it.
    explicit Scenario(const std::string& levelsDir = "", std::uint32_t seed = 1,
                      bool tutorial = false) {
        HeadlessOptions o = Options(levelsDir);
        o.seed = seed;
        o.noTutorial = !tutorial;
        Start(o);
    }
    /// A game with options of its own (a platform, a data folder).
    explicit Scenario(const HeadlessOptions& o) { Start(o); }
    /// The options the default constructor starts from (tutorial off).
    static HeadlessOptions Options(const std::string& levelsDir = "") {
        HeadlessOptions o;
        o.assetsDir = std::string(CARPARK_SOURCE_DIR) + "/assets";
        o.levelsDir = levelsDir;
        o.noTutorial = true;
        return o;
    }
    void Start(const HeadlessOptions& o) {
        auto g = HeadlessGame::Create(o);
        if (!g.ok()) {
            ADD_FAILURE() << g.error();
            return;
        }
        game = std::move(g.value());
    }
    static std::string Fixture(const std::string& name) {
        return std::string(CARPARK_FIXTURES_DIR) + "/" + name;
    }

    /// Runs script lines; fails the test on a bad line.
    void Run(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        int rc = RunScript(*game, in, out, err);
        EXPECT_EQ(rc, 0) << err.str();
    }
    nlohmann::json State() { return nlohmann::json::parse(game->StateJson()); }

    std::unique_ptr<HeadlessGame> game;
};
