// What players feel, measured on the busiest level the game plays: a frame of an
// idle board, a frame of real play (the level's recorded solution, frames averaged
// over the whole level), a tap, a whole recorded level headless (game seconds per
// wall second), building the level, and heap allocations per frame and per tap
// after warm-up (the goal is 0: a frame of play allocates nothing).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "app/driver/HeadlessGame.h"
#include "app/driver/Script.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/FileRecordStore.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "game/GameManager.h"
#include "game/HintBooster.h"
#include "game/PlayRules.h"
#include "rules/Hint.h"
#include "parking/PassengerManager.h"
#include "tools/levelkit/LevelCars.h"
#include "ui/PlayScreen.h"
#include "ui/WinPopup.h"

namespace {
std::unique_ptr<HeadlessGame> OnBusiestLevel() {
    engine::log::SetMinimumLevel(engine::log::Level::Error);
    HeadlessOptions o;
    o.assetsDir = CARPARK_ASSETS_DIR;
    auto g = HeadlessGame::Create(o);
    if (!g.ok()) return nullptr;
    std::unique_ptr<HeadlessGame> game = std::move(g.value());
    GameManager* gm = game->scene().game;
    gm->currentLevel = levelkit::BusiestLevel(game->assets());
    gm->SpawnLevel();
    return game;
}
}  // namespace

static void BM_GameFrame(benchmark::State& state) {
    auto game = OnBusiestLevel();
    if (!game) {
        state.SkipWithError("the game could not start");
        return;
    }
    game->Advance(6.0f);  // the queue runs in; pools and routines warm up
    const float dt = 1.0f / 60.0f;
    std::size_t before = support::CountedAllocations();
    std::size_t frames = 0;
    for (auto _ : state) {
        game->engine().Frame(dt);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? double(support::CountedAllocations() - before) / double(frames) : 0;
    state.counters["level"] = game->scene().game->currentLevel;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The hint from the busiest level's start: reading the board into the rules
// model and the whole search at once, as the popup spreads it over frames.
static void BM_HintAtStart(benchmark::State& state) {
    auto game = OnBusiestLevel();
    if (!game) {
        state.SkipWithError("the game could not start");
        return;
    }
    game->Advance(6.0f);
    long positions = 0;
    bool proven = false;
    for (auto _ : state) {
        auto read = ReadPlayRules(game->scene());
        if (!read.ok()) {
            state.SkipWithError(read.error().c_str());
            return;
        }
        rules::Hint h = rules::FindHint(read.value().puzzle, read.value().board,
                                        HintBooster::kPositionLimit);
        positions = h.positions;
        proven = h.kind == rules::Hint::Kind::Proven;
        benchmark::DoNotOptimize(h);
    }
    state.counters["positions"] = double(positions);
    state.counters["proven"] = proven;
    state.counters["level"] = game->scene().game->currentLevel;
}
BENCHMARK(BM_HintAtStart)->Unit(benchmark::kMillisecond);

// One frame's share of a long search: the busiest level with its queue
// reversed, which the search walks far into.
static void BM_HintSearchFrame(benchmark::State& state) {
    auto game = OnBusiestLevel();
    if (!game) {
        state.SkipWithError("the game could not start");
        return;
    }
    game->Advance(6.0f);
    auto read = ReadPlayRules(game->scene());
    if (!read.ok()) {
        state.SkipWithError(read.error().c_str());
        return;
    }
    rules::Puzzle p = read.value().puzzle;
    std::reverse(p.queue.begin(), p.queue.end());
    rules::HintSearch search;
    search.Start(p, read.value().board, HintBooster::kPositionLimit);
    long walked = 0;
    for (auto _ : state) {
        if (search.Step(HintBooster::kPositionsPerFrame)) {
            walked = search.answer().positions;
            search.Start(p, read.value().board, HintBooster::kPositionLimit);
        }
    }
    state.counters["walked"] = double(walked);
    state.counters["positions_per_frame"] = double(HintBooster::kPositionsPerFrame);
}
BENCHMARK(BM_HintSearchFrame)->Unit(benchmark::kMillisecond);

static void BM_BuildLevel(benchmark::State& state) {
    auto game = OnBusiestLevel();
    if (!game) {
        state.SkipWithError("the game could not start");
        return;
    }
    GameManager* gm = game->scene().game;
    for (auto _ : state) gm->Replay();
    state.counters["level"] = gm->currentLevel;
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMicrosecond);

namespace {
// The busiest level's recorded solution: waits in fixed frames and taps.
struct Step {
    int frames = 0;  // an advance, or
    int car = -1;    // a tap on this car
};

struct Solution {
    int level = 0;
    std::string script;
    std::vector<Step> steps;
};

Solution BusiestSolution() {
    engine::log::SetMinimumLevel(engine::log::Level::Error);
    Solution sol;
    auto catalog = LoadAssetCatalog(CARPARK_ASSETS_DIR);
    if (!catalog.ok()) return sol;
    sol.level = levelkit::BusiestLevel(catalog.value());
    std::string name = catalog.value().levels[size_t(sol.level) - 1].fileName;  // levels/x.json
    name = name.substr(name.find('/') + 1);
    name = name.substr(0, name.size() - 5);
    std::ifstream in(std::string(CARPARK_ASSETS_DIR) + "/levels/solutions/" + name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    sol.script = text.str();
    std::istringstream lines(sol.script);
    for (std::string line; std::getline(lines, line);) {
        float seconds = 0;
        int car = 0;
        if (std::sscanf(line.c_str(), "advance %f", &seconds) == 1)
            sol.steps.push_back({int(std::floor(double(seconds) / (1.0 / 60.0) + 1e-4)), -1});
        else if (std::sscanf(line.c_str(), "tap car %d", &car) == 1)
            sol.steps.push_back({0, car});
    }
    return sol;
}

// The analytics file of this run's games, removed at exit.
const std::string& RecordsFile() {
    struct File {
        std::string path;
        ~File() { std::remove(path.c_str()); }
    };
    static const File file{(std::filesystem::temp_directory_path() /
                            ("carpark_bench_" + std::to_string(getpid()) + ".jsonl"))
                               .string()};
    return file.path;
}

// A game on the solution's level, started as `--level N` starts it.
std::unique_ptr<HeadlessGame> StartOn(int level) {
    HeadlessOptions o;
    o.assetsDir = CARPARK_ASSETS_DIR;
    o.startLevel = level;
    o.recordEvents = false;  // a live game keeps no event log nobody reads
    // Nor a log of its sounds: the recording backend is for tests. Analytics
    // lines go to a file, as the window keeps them (headless they stay in
    // memory, and every line kept is a new string).
    o.configureEngine = [path = RecordsFile()](engine::Engine& e) {
        e.SetAudio(std::make_unique<engine::SilentAudioBackend>());
        e.services().analytics = std::make_unique<engine::LocalAnalytics>(
            std::make_unique<engine::FileRecordStore>(path), engine::LocalAnalytics::Options{});
    };
    auto g = HeadlessGame::Create(o);
    if (!g.ok()) return nullptr;
    // The rating offer after a win would stand in front of the level played again.
    engine::Prefs::SetInt("rateGame", 1);
    return std::move(g.value());
}

// The same level again after its win, built between frames as the next level is.
void Again(HeadlessGame& game, int level) {
    if (WinPopup* popup = game.scene().screen->winPopup)
        if (popup->gameObject()->activeSelf()) popup->Hide();
    GameManager* gm = game.scene().game;
    gm->currentLevel = level;
    gm->_levelIndex = level;
    gm->LevelUp();
}

struct PlayCounts {
    std::size_t frames = 0, frameAllocs = 0, taps = 0, tapAllocs = 0;
};

// Plays the solution once; counts allocations of frames and taps apart. With
// `timeTapsOnly`, the benchmark clock runs only during taps.
void Play(HeadlessGame& game, const Solution& sol, PlayCounts& c, benchmark::State* timeTapsOnly) {
    engine::Engine& e = game.engine();
    for (const Step& st : sol.steps) {
        if (st.car >= 0) {
            if (timeTapsOnly) timeTapsOnly->ResumeTiming();
            const std::size_t before = support::CountedAllocations();
            (void)game.TapCar(st.car);
            c.tapAllocs += support::CountedAllocations() - before;
            if (timeTapsOnly) timeTapsOnly->PauseTiming();
            c.taps += 1;
            c.frames += 1;
            continue;
        }
        const std::size_t before = support::CountedAllocations();
        for (int i = 0; i < st.frames; ++i) e.Frame(e.config().frameDelta);
        c.frameAllocs += support::CountedAllocations() - before;
        c.frames += std::size_t(st.frames);
    }
}

// The game on the solution's level after one playthrough of warm-up (counted
// in `warm`); null, with the benchmark skipped, when either cannot be had.
std::unique_ptr<HeadlessGame> StartWarm(benchmark::State& state, const Solution& sol,
                                        PlayCounts& warm) {
    auto game = sol.steps.empty() ? nullptr : StartOn(sol.level);
    if (!game) {
        state.SkipWithError("the game or the busiest level's solution could not be read");
        return nullptr;
    }
    Play(*game, sol, warm, nullptr);
    return game;
}
}  // namespace

// A frame of real play: the whole recorded level per iteration, after one
// playthrough of warm-up; time and allocations per frame, the tap frames included.
static void BM_RealPlayFrame(benchmark::State& state) {
    const Solution sol = BusiestSolution();
    PlayCounts warm, c;
    auto game = StartWarm(state, sol, warm);
    if (!game) return;
    bool won = game->scene().queue->won();
    for (auto _ : state) {
        state.PauseTiming();
        Again(*game, sol.level);
        state.ResumeTiming();
        Play(*game, sol, c, nullptr);
        won = won && game->scene().queue->won();
    }
    if (!won) state.SkipWithError("the recorded solution did not win the level");
    state.counters["frames"] = double(c.frames) / double(state.iterations());
    state.counters["per_frame"] = benchmark::Counter(
        double(c.frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(c.frameAllocs + c.tapAllocs) / double(c.frames);
    state.counters["level"] = sol.level;
}
BENCHMARK(BM_RealPlayFrame)->Unit(benchmark::kMillisecond);

// A tap on a car that can leave: press, release and its frame, on the same play.
static void BM_Tap(benchmark::State& state) {
    const Solution sol = BusiestSolution();
    PlayCounts warm, c;
    auto game = StartWarm(state, sol, warm);
    if (!game) return;
    for (auto _ : state) {
        state.PauseTiming();
        Again(*game, sol.level);
        Play(*game, sol, c, &state);
        state.ResumeTiming();
    }
    state.counters["taps"] = double(c.taps) / double(state.iterations());
    state.counters["per_tap"] = benchmark::Counter(
        double(c.taps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_tap"] = double(c.tapAllocs) / double(c.taps);
    state.counters["allocs_per_tap_warmup"] = double(warm.tapAllocs) / double(warm.taps);
}
BENCHMARK(BM_Tap)->Unit(benchmark::kMillisecond);

// The whole recorded level headless, as the level tools replay it: start, script, win.
static void BM_SimulatedLevel(benchmark::State& state) {
    const Solution sol = BusiestSolution();
    if (sol.steps.empty()) {
        state.SkipWithError("the busiest level's solution could not be read");
        return;
    }
    double gameSeconds = 0;
    for (auto _ : state) {
        auto game = StartOn(sol.level);
        std::istringstream in(sol.script);
        std::ostringstream out, err;
        if (!game || RunScript(*game, in, out, err) != 0) {
            state.SkipWithError("the recorded solution did not run");
            return;
        }
        gameSeconds += game->engine().time().unscaledTime;
    }
    state.counters["game_s_per_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["level"] = sol.level;
}
BENCHMARK(BM_SimulatedLevel)->Unit(benchmark::kMillisecond);
