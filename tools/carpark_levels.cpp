// carpark_levels: the level designer's tools on the headless game.
//   carpark_levels check [--all] [LEVEL.json...]      layout, passengers, recorded solutions
//   carpark_levels solve [--all] [--record] [LEVEL.json...]
//   carpark_levels record [--all] [--taps "I J..."] [LEVEL.json...]
//   carpark_levels play LEVEL.json SCRIPT.txt
//   carpark_levels stats [--all] [LEVEL.json...]
//   carpark_levels busiest                             the number of the busiest level played
//   carpark_levels generate [options] --out LEVEL.json
//   carpark_levels soak [--taps N] [--seed S]        random games on every level, checked
//   carpark_levels chain [--offsets "-6 -3 ..."]    every recording a few frames off, chained
// Bad input and levels that cannot be won exit with status 2; a search or a
// count stopped at its limit with 3.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/driver/ReplayLink.h"
#include "engine/platform/Log.h"
#include "game/AssetCatalog.h"
#include "game/GameManager.h"
#include "rules/Solver.h"
#include "tools/levelkit/Chain.h"
#include "tools/levelkit/Curve.h"
#include "tools/levelkit/Footprint.h"
#include "tools/levelkit/Generator.h"
#include "tools/levelkit/LevelCars.h"
#include "tools/levelkit/Session.h"
#include "tools/levelkit/Soak.h"

#ifndef CARPARK_ASSETS_DIR
// Fallback for a build that does not define the path itself. It is relative, so the tool then has
// to be run from the folder that holds assets, or be given --assets.
#define CARPARK_ASSETS_DIR "assets"
#endif

namespace fs = std::filesystem;
using namespace levelkit;

namespace {

// Kept apart from 2 so that a caller can tell "not decided" from "bad". SolveLevels and
// StatsLevels return it only when every failed level was cut short; one real failure among them
// turns the answer back into 2.
constexpr int kUnknown = 3;  // exit status: a search stopped at its limit

// CLI11 keeps references to these fields and writes them during the parse, so `s` has to outlive
// the CLI::App's parsing. An option that is not given leaves the default of SoakSettings in place.
void AddSoakOptions(CLI::App& c, SoakSettings& s) {
    c.add_option("--seed", s.seed, "the run's seed (each game draws its own from it)");
    c.add_option("--taps", s.taps, "stop after this many taps");
    c.add_option("--replay", s.replay, "play this script instead and check it the same way");
    c.add_option("--level", s.level, "with --replay: the level the script plays");
    c.add_option("--level-seed", s.levelSeed, "with --replay: the game's seed");
    c.add_option("--profile", s.profile,
                 "play one player's sessions on a saved profile in this folder, through the real "
                 "popups, writing its analytics and ad records (for carpark --analytics)");
    c.add_option("--games", s.games, "with --profile: stop after this many games");
}

// The generator's settings as command-line options (CLI11 stays in this file).
void AddGeneratorOptions(CLI::App& app, GeneratorSettings& s) {
    // As with the soak options, the fields are bound by reference and filled in by the parse.
    // Apart from --size-weights, which must get exactly three values, and the range of
    // --belt-window, the numbers are checked here only for their type; ranges named in the help
    // texts are not enforced by the parser.
    app.add_option("--seed", s.seed, "random seed");
    app.add_option("--cars", s.cars, "number of cars");
    app.add_option("--size-weights", s.sizeWeights, "relative share of size keys 0, 1, 2")
        ->expected(3);
    app.add_option("--directions", s.directions, "direction keys to use");
    app.add_option("--colours", s.colours, "number of colours");
    app.add_option("--mystery", s.mystery, "number of mystery cars");
    app.add_option("--window", s.window, "cars the planned win keeps parked at most");
    app.add_option("--run", s.run,
                   "chance that the queue goes on boarding after each passenger (0..1)");
    app.add_flag("--symmetric", s.symmetric, "mirror the layout about the middle of the board");
    app.add_flag("--packed", s.packed, "pack the cars close together, lined up");
    app.add_option("--outward", s.outward, "how strongly cars face the nearest edge of the board");
    app.add_option("--grid", s.grid, "placement grid in level units");
    app.add_option("--candidates", s.candidates, "candidates to try");
    app.add_option("--want-parked", s.wantParked,
                   "keep only levels that need this many cars parked at once");
    app.add_option("--min-random-win", s.minRandomWin,
                   "keep levels a random player wins at least this often");
    app.add_option("--max-random-win", s.maxRandomWin, "... and at most this often");
    app.add_option("--min-lookahead-win", s.minLookaheadWin,
                   "keep levels a player who reads the queue wins at least this often");
    app.add_option("--max-lookahead-win", s.maxLookaheadWin, "... and at most this often");
    app.add_option("--layout", s.layout,
                   "take the cars' places, garages and belts from this level file");
    app.add_option("--shape", s.shape,
                   "keep the cars' centres to a figure: diamond, ring, cross or twin");
    app.add_option("--garages", s.garages, "garages at the sides of the board (0 to 4)");
    app.add_option("--garage-cars", s.garageCars, "cars in each garage");
    app.add_option("--belt-cars", s.beltCars, "cars on a belt along the bottom (0: no belt)");
    app.add_option("--position-limit", s.positionLimit,
                   "positions a candidate's game tree may have, to be counted exactly");
    app.add_option("--belt-window", s.beltWindow,
                   "seconds a belt car must stand in sight with a clear lane to count as free "
                   "(default 0.3, a person's pace; 0: every tenth alone)")
        ->check(CLI::Range(0.0f, 2.0f));
    app.add_flag("--steady-belts", s.steadyBelts,
                 "at least a person's belt window (the default already)");
}

// One object serves the verbs that work on levels: several subcommands bind the same field, as
// solve, record, check and link do with `solutions`. That works because main lets exactly one
// subcommand through, so two of them cannot write a field in the same run. A default changed here
// changes for every verb that reads it.
struct Options {
    std::string assets = CARPARK_ASSETS_DIR;
    std::string solutions;  // "" = <level folder>/solutions
    std::vector<std::string> files;
    bool all = false;
    bool record = false;
    float beltWindow = kPersonBeltWindow;  // see ReadPuzzle
    bool steadyBelts = false;              // at least a person's window
    // Bounds one Solve call, not a whole run: solve spends it once per level, while Measured may
    // spend it again for each number of parked cars it tries.
    long stateLimit = 4'000'000;
    long positionLimit = 3'000'000;  // stats and curve: the whole game tree
    std::string curveOut;
    std::string curveJson;  // curve: the figures as JSON, for the players' report
};

// Opened as binary so that the bytes arrive unchanged on platforms that would translate line ends.
// False means the file could not be opened, and `out` is then untouched; an empty file gives true
// and an empty string.
bool ReadText(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

// Named files come first and --all adds to them, so a level that is both named and found in the
// folder is handled twice. With the error code passed in, a missing folder gives no files instead
// of an exception, and the callers report the empty list.
std::vector<std::string> LevelFiles(const Options& o) {
    std::vector<std::string> files = o.files;
    if (o.all) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(o.assets) / "levels", ec))
            if (e.is_regular_file() && e.path().extension() == ".json")
                files.push_back(e.path().string());
        // Directory iteration has no defined order. Sorting by path puts level_002 before
        // level_010 thanks to the zero padding, and CheckLevels relies on it when it takes the
        // last entry for the last level. Without --all the order given on the command line is
        // kept.
        std::sort(files.begin(), files.end());
    }
    return files;
}

// For example levels/level_012.json gives levels/solutions/level_012.txt, and with --solutions out
// it gives out/level_012.txt. The level's folder is dropped in the second case, so levels of the
// same name from two folders would share one recording.
std::string SolutionPath(const Options& o, const std::string& level) {
    fs::path dir =
        o.solutions.empty() ? fs::path(level).parent_path() / "solutions" : fs::path(o.solutions);
    return (dir / (fs::path(level).stem().string() + ".txt")).string();
}

// Load fills `data` early and `puzzle` near its end, so both can be relied on only after it has
// returned Loaded. ForEachLevel passes the struct on in that case alone.
struct Loaded {
    LevelDataJson data;
    Puzzle puzzle;  // of a board-only level, the only kind solve and stats get
};

// What a verb needs of each level: check looks at the layout, the seats and
// the replay; solve and stats need the puzzle, which holds board cars only.
enum class Need { Checks, Puzzle };
enum class Outcome { Failed, Loaded, Skipped };

// Reports everything wrong with a level that the game would not notice:
// each line names the file and key.
Outcome Load(const Options& o, const AssetCatalog& tables, const std::string& file, Need,
             Loaded* out) {
    // The stages run from cheap to deep, and each needs the one before: the text, the parsed
    // level, its fit with the tables, the layout and passengers, an opened session, and last the
    // puzzle read from that session. A stage that gives a single error returns at once; those that
    // give a list print all of it first.
    std::string text;
    if (!ReadText(file, &text)) {
        std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
        return Outcome::Failed;
    }
    auto parsed = ParseLevelText(text, file);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s\n", parsed.error().c_str());
        return Outcome::Failed;
    }
    out->data = std::move(parsed.value());
    // Layout and passenger problems are both printed before giving up, so a designer sees them
    // together in one run. The session is opened only if neither list had an entry.
    bool ok = true;
    auto tableFit = CheckLevelAgainstTables(out->data, file, tables);
    if (!tableFit.ok()) {
        std::fprintf(stderr, "%s\n", tableFit.error().c_str());
        return Outcome::Failed;
    }
    const LevelDataAtrribute& d = out->data.LevelData;
    for (const std::string& p : LayoutProblems(d, tables)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), p.c_str());
        ok = false;
    }
    for (const std::string& p : PassengerProblems(d, tables)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), p.c_str());
        ok = false;
    }
    if (!ok) return Outcome::Failed;
    auto session = LevelSession::OpenFile(o.assets, file, IndexFor(file));
    if (!session.ok()) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), session.error().c_str());
        return Outcome::Failed;
    }
    // --steady-belts can raise the window but never lower it. With a person's pace of 0.3 s, a
    // window of 0.1 becomes 0.3, while 1.0 stays 1.0.
    const float window =
        o.steadyBelts && o.beltWindow < kPersonBeltWindow ? kPersonBeltWindow : o.beltWindow;
    auto puzzle = ReadPuzzle(*session.value(), window);
    if (!puzzle.ok()) {
        std::fprintf(stderr, "%s: /LevelData/CarInfo: %s\n", file.c_str(), puzzle.error().c_str());
        return Outcome::Failed;
    }
    // Moved out before the structure check, which therefore has to read `out->puzzle`; `puzzle` is
    // in a moved-from state after this line.
    out->puzzle = std::move(puzzle.value());
    for (const std::string& p : StructureProblems(out->puzzle)) {
        std::fprintf(stderr, "%s: /LevelData/CarInfo: %s\n", file.c_str(), p.c_str());
        ok = false;
    }
    return ok ? Outcome::Loaded : Outcome::Failed;
}

// Prints the reason itself, so callers just return status 2. On failure `tables` keeps what it
// held.
bool LoadTables(const Options& o, AssetCatalog* tables) {
    auto t = LoadAssetCatalog(o.assets);
    if (!t.ok()) {
        std::fprintf(stderr, "%s\n", t.error().c_str());
        return false;
    }
    *tables = std::move(t.value());
    return true;
}

// Plays a recorded script from the level's start; true when it wins.
bool Replays(const Options& o, const std::string& file, const std::string& script,
             std::string* why) {
    // A session of its own makes the script start from the level's beginning and not from where a
    // recorder left its session. `why` is written on each path that returns false: the file does
    // not open, the script is refused, or it runs without a win. After a win it is left alone.
    auto session = LevelSession::OpenFile(o.assets, file, IndexFor(file));
    if (!session.ok()) {
        *why = session.error();
        return false;
    }
    auto r = PlayScript(*session.value(), script);
    if (!r.ok()) {
        *why = r.error();
        return false;
    }
    if (!r.value().won)
        *why = r.value().lost ? "the script loses the level" : "the script ends before the win";
    return r.value().won;
}

// The result has the form that `record --taps` reads, so an order printed by solve can be passed
// back in: {0, 10, 8} becomes "0 10 8". No taps give an empty string.
std::string Taps(const std::vector<int>& taps) {
    std::string s;
    for (int t : taps) s += (s.empty() ? "" : " ") + std::to_string(t);
    return s;
}

// Loads the tables and runs `each` on every level named by the options that
// loads with what `need` asks, after printing `header` if there is one; exit
// status 2 when any level fails or none is named.
template <typename Each>
int ForEachLevel(const Options& o, const char* verb, Need need, Each each,
                 const std::string& header = "", int* failedOut = nullptr) {
    // An early return, for tables that do not load or an empty list, leaves `failedOut` unwritten.
    // Callers start their own count at 0 and also test that something was unknown, so such a
    // return keeps status 2 and is not taken for a search that hit its limit.
    AssetCatalog tables;
    if (!LoadTables(o, &tables)) return 2;
    std::vector<std::string> files = LevelFiles(o);
    if (files.empty()) {
        std::fprintf(stderr, "%s: no level files given (name them or pass --all)\n", verb);
        return 2;
    }
    if (!header.empty()) std::printf("%s\n", header.c_str());
    int failed = 0;
    for (const std::string& file : files) {
        // Made anew for each file, so nothing of one level carries over to the next, and the
        // callback may change what it is given.
        Loaded level;
        const Outcome loaded = Load(o, tables, file, need, &level);
        // A level that did not load never reaches the callback, and a callback that returns false
        // counts the same as a failed load. Neither stops the loop, so one bad level does not hide
        // the results of the others.
        if (loaded == Outcome::Failed || (loaded == Outcome::Loaded && !each(file, level)))
            ++failed;
    }
    if (failed) std::fprintf(stderr, "%d of %zu levels failed\n", failed, files.size());
    if (failedOut) *failedOut = failed;
    return failed ? 2 : 0;
}

// Records on a fresh session with a step to spare before each car that has
// just come free; an order that needs a car free for single steps is
// recorded again without it.
template <typename RecordOn>
engine::Result<Recording> Recorded(const Options& o, const std::string& file, RecordOn record) {
    // Starts as a failure because a Result needs some value before the first attempt; the loop
    // then either replaces it or returns. If both attempts fail, the caller gets the error of the
    // second, while the first one's has been printed.
    engine::Result<Recording> rec = engine::Fail("not recorded");
    for (bool spare : {true, false}) {
        // The second attempt needs a new session as well, since the first has already played its
        // taps on the old one. A session that does not open ends the whole call, as dropping the
        // spare step could not help.
        auto session = LevelSession::OpenFile(o.assets, file, IndexFor(file));
        if (!session.ok()) return engine::Fail(session.error());
        rec = record(*session.value(), spare);
        // A warning and not a failure: the recording is still used. A margin below zero is passed
        // over in silence.
        if (rec.ok() && rec.value().beltMargin >= 0 && rec.value().beltMargin < kBeltMargin)
            std::printf(
                "%s: a belt tap keeps only %d frames from the edge of its widest window; a "
                "replay off by more may miss it\n",
                file.c_str(), rec.value().beltMargin);
        // The recording with a step to spare wins whenever it works. Without this break the loop
        // would go on and replace it with the tighter one.
        if (rec.ok()) break;
        if (spare)
            std::printf(
                "%s: recorded without a step to spare (%s); a replay off by a frame may "
                "miss that tap\n",
                file.c_str(), rec.error().c_str());
    }
    return rec;
}

int SolveLevels(const Options& o) {
    // Each unknown level also returns false, so `failed` includes it. Two searches cut short and
    // nothing else wrong give 2 and 2, hence status 3; add an unsolvable level and it is 2 against
    // 3, hence status 2.
    int unknown = 0, failed = 0;
    int status = ForEachLevel(
        o, "solve", Need::Puzzle,
        [&](const std::string& file, Loaded& level) {
            SolveOptions so;
            so.stateLimit = o.stateLimit;
            // The search works on the puzzle, a model of the level. Its order counts as a win only
            // after it has been recorded in the real game and the recorded script has won again
            // from the start.
            SolveResult r = Solve(level.puzzle, so);
            if (r.status == SolveResult::Status::GaveUp) {
                std::fprintf(stderr, "%s: unknown (limit reached): no win found in %ld positions\n",
                             file.c_str(), r.states);
                ++unknown;
                return false;
            }
            // Unlike a search that gave up, this one went through every position, so it is a
            // proven answer and counts as a plain failure.
            if (r.status == SolveResult::Status::Unsolvable) {
                std::fprintf(stderr,
                             "%s: UNSOLVABLE: no tap order wins (%ld positions, all of them)\n",
                             file.c_str(), r.states);
                return false;
            }
            const std::string name = fs::path(file).stem().string();
            // Captures by reference are fine here because Recorded calls the lambda before it
            // returns, once or twice. The text is a title for the script, such as "level_007: 12
            // taps, 40 passengers".
            auto rec = Recorded(o, file, [&](LevelSession& s, bool spare) {
                return RecordWin(s, level.puzzle, r.taps,
                                 name + ": " + std::to_string(r.taps.size()) + " taps, " +
                                     std::to_string(level.puzzle.queue.size()) + " passengers",
                                 spare);
            });
            if (!rec.ok()) {
                std::fprintf(stderr, "%s: the game does not follow the found order (%s): %s\n",
                             file.c_str(), Taps(r.taps).c_str(), rec.error().c_str());
                return false;
            }
            std::string why;
            // Done before anything is written, so a script that does not win cannot replace a
            // recording that does.
            if (!Replays(o, file, rec.value().script, &why)) {
                std::fprintf(stderr, "%s: the recorded script does not replay to the win: %s\n",
                             file.c_str(), why.c_str());
                return false;
            }
            std::printf("%s: won in %zu taps (%s), %.1f s of play\n", file.c_str(), r.taps.size(),
                        Taps(r.taps).c_str(), rec.value().seconds);
            if (o.record) {
                const std::string out = SolutionPath(o, file);
                // The error code is not looked at: if the folder could not be made, the stream
                // below fails to open and the test after the write reports it.
                std::error_code ec;
                fs::create_directories(fs::path(out).parent_path(), ec);
                std::ofstream f(out, std::ios::binary);
                f << rec.value().script;
                if (!f) {
                    std::fprintf(stderr, "%s: cannot write\n", out.c_str());
                    return false;
                }
                std::printf("  recorded %s\n", out.c_str());
            }
            return true;
        },
        "", &failed);
    // Only searches cut short: neither proven nor refuted, which is its own answer.
    return status != 0 && unknown > 0 && unknown == failed ? kUnknown : status;
}

// The cars a recorded script taps, in order.
std::vector<int> TapsOf(const std::string& script) {
    // Takes lines of the form "tap car 10" and gives back 10. Other commands drop out because a
    // word differs or no number follows: "advance 0.5" ends before a third word can be read. The
    // order of the lines is the order of the taps.
    std::vector<int> taps;
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tap, car;
        int i;
        if (words >> tap >> car >> i && tap == "tap" && car == "car") taps.push_back(i);
    }
    return taps;
}

// Records a tap order found by hand, by default the one of the level's
// recording: how to record a level again after the game's timing changes.
int RecordLevels(const Options& o, const std::string& tapList) {
    std::vector<int> taps;
    std::istringstream words(tapList);
    for (int i; words >> i;) taps.push_back(i);
    // The loop ends at the first word that is not a number, and only a list read to its end sets
    // eof. "0 10 8" passes, "0 10 x" is refused, and an empty list passes with no taps, which
    // means that each level's own recording is used.
    if (!words.eof()) {
        std::fprintf(stderr, "record: --taps takes car indices, such as \"0 10 8\"\n");
        return 2;
    }
    std::vector<std::string> files = LevelFiles(o);
    if (files.empty()) {
        std::fprintf(stderr, "record: no level files given (name them or pass --all)\n");
        return 2;
    }
    // Car indices mean something only within one level, so a given order cannot be spread over
    // several. Without --taps any number of levels will do, as each brings its own order.
    if (!taps.empty() && files.size() != 1) {
        std::fprintf(stderr, "record: --taps is the order of one level\n");
        return 2;
    }
    int failed = 0;
    for (const std::string& file : files) {
        const std::string out = SolutionPath(o, file);
        std::string text, old;
        if (!ReadText(file, &text)) {
            std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
            ++failed;
            continue;
        }
        // The parsed level is used only for the passenger count in the title. This verb does not
        // go through Load, so it makes none of the layout, table or puzzle checks that `check`
        // makes.
        auto parsed = ParseLevelText(text, file);
        if (!parsed.ok()) {
            std::fprintf(stderr, "%s\n", parsed.error().c_str());
            ++failed;
            continue;
        }
        std::vector<int> order = taps;
        // The old recording sits at the very path written further down, so its taps have to be
        // read before that file is opened for writing.
        if (order.empty() && ReadText(out, &old)) order = TapsOf(old);
        if (order.empty()) {
            std::fprintf(stderr, "%s: no taps given and no recording at %s to take them from\n",
                         file.c_str(), out.c_str());
            ++failed;
            continue;
        }
        const std::string name = fs::path(file).stem().string();
        auto rec = Recorded(o, file, [&](LevelSession& s, bool spare) {
            return RecordTaps(s, order,
                              name + ": " + std::to_string(order.size()) + " taps, " +
                                  std::to_string(parsed.value().LevelData.GuestColor.size()) +
                                  " passengers",
                              spare);
        });
        std::string why;
        // The order of the two tests matters: `rec` has a value to replay only if recording
        // succeeded. The message makes the same choice, since `why` stays empty when recording
        // itself failed.
        if (!rec.ok() || !Replays(o, file, rec.value().script, &why)) {
            std::fprintf(stderr, "%s: the order %s does not win: %s\n", file.c_str(),
                         Taps(order).c_str(), rec.ok() ? why.c_str() : rec.error().c_str());
            ++failed;
            continue;
        }
        std::error_code ec;
        fs::create_directories(fs::path(out).parent_path(), ec);
        // Opening the stream empties the old recording, so it happens only after the new script
        // has won. A level whose order no longer wins keeps its file, and with it the taps for
        // another try.
        std::ofstream f(out, std::ios::binary);
        f << rec.value().script;
        if (!f) {
            std::fprintf(stderr, "%s: cannot write\n", out.c_str());
            ++failed;
            continue;
        }
        std::printf("%s: won in %zu taps (%s), %.1f s of play\n  recorded %s\n", file.c_str(),
                    order.size(), Taps(order).c_str(), rec.value().seconds, out.c_str());
    }
    if (failed) std::fprintf(stderr, "%d of %zu levels failed\n", failed, files.size());
    return failed ? 2 : 0;
}

int CheckLevels(const Options& o) {
    const int status =
        ForEachLevel(o, "check", Need::Checks, [&o](const std::string& file, Loaded&) {
            // A level without a recording fails the check even if its layout is in order, so a new
            // level needs solve --record or record first.
            const std::string sol = SolutionPath(o, file);
            std::string script, why;
            if (!ReadText(sol, &script)) {
                std::fprintf(stderr, "%s: no recorded solution at %s\n", file.c_str(), sol.c_str());
                return false;
            }
            if (!Replays(o, file, script, &why)) {
                std::fprintf(stderr, "%s: %s: %s\n", file.c_str(), sol.c_str(), why.c_str());
                return false;
            }
            std::printf("%s: ok, %s wins\n", file.c_str(), sol.c_str());
            return true;
        });
    // Only the shipped list is the game's; a warning, as the spare is by design.
    const std::vector<std::string> files = o.all ? LevelFiles(o) : std::vector<std::string>{};
    // Without --all the list is empty and the count is 0. The status was settled above, so the
    // warning does not change it. With 31 files in the folder the message would name level 30 as
    // the one after which the game goes back.
    const int count = int(files.size());
    if (LastTextNeverPlayed(count))
        std::fprintf(stderr,
                     "warning: %s is never played: after level %d the game goes back to "
                     "level %d\n",
                     files.back().c_str(), count - 1, GameManager::NextLevel(count - 1, count));
    return status;
}

// Status 0 is a win, 1 a game that was lost or is not over, and 2 input that could not be read or
// played. A script that merely stops early can thus be told from a broken one.
int PlayLevel(const Options& o, const std::string& file, const std::string& scriptPath) {
    std::string script;
    if (!ReadText(scriptPath, &script)) {
        std::fprintf(stderr, "%s: cannot be read\n", scriptPath.c_str());
        return 2;
    }
    auto session = LevelSession::OpenFile(o.assets, file, IndexFor(file));
    if (!session.ok()) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), session.error().c_str());
        return 2;
    }
    auto r = PlayScript(*session.value(), script);
    if (!r.ok()) {
        std::fprintf(stderr, "%s: %s", scriptPath.c_str(), r.error().c_str());
        return 2;
    }
    std::printf("%s\n%s\n", r.value().finalState.c_str(),
                r.value().won ? "won" : (r.value().lost ? "lost" : "not over"));
    return r.value().won ? 0 : 1;
}

// One level's figures, as `stats` prints them and `curve` draws them.
struct Row {
    CurvePoint point;
    Analysis a;
    // Stays 0 when no number of parked cars was found to be enough: the level was not found
    // winnable, or no search finished with a win within its limit.
    int minParked = 0;
};

Row Measured(const Options& o, const std::string& file, const Loaded& level) {
    Row row;
    const LevelDataAtrribute& d = level.data.LevelData;
    CurvePoint& pt = row.point;
    pt.level = LevelNumberOf(file);
    // Seat sizes are taken from EveryCar, while mystery and diagonal cars are looked for only in
    // CarInfo below. The `||` keeps a flag set once a single car has raised it.
    for (const CarInGarage& c : EveryCar(d)) {
        pt.sixSeats = pt.sixSeats || c.carSize == 1;
        pt.tenSeats = pt.tenSeats || c.carSize == 2;
    }
    for (const auto& c : d.CarInfo) {
        pt.mystery = pt.mystery || c.isMysteryCar;
        // Odd direction keys are the diagonals, so a level whose cars use only 0, 2, 4 and 6 does
        // not get the flag.
        pt.diagonals = pt.diagonals || c.carDirection % 2 == 1;
    }
    pt.garage = !d.GarageInfo.empty();
    pt.belt = !d.ConveyorBeltInfo.empty();
    row.a = Analyse(level.puzzle, o.positionLimit);
    // False when the count stopped at positionLimit. The shares filled in below then rest on a
    // partial count, which is why StatsLevels prints "unknown" in their place.
    pt.known = row.a.complete;
    pt.randomWin = row.a.randomWin;
    pt.readerWin = row.a.readerWin;
    // The casts keep this from being an integer division: 25 doomed of 200 positions give 0.125,
    // shown as 12.5%. A level with no positions gets 0 and no division by zero.
    pt.doomed = row.a.positions ? double(row.a.doomed) / double(row.a.positions) : 0;
    // Tries 1 parked car, then 2, and so on, so the first limit that can be won with is the
    // smallest one found. With five slots and no win at 1 or 2 but one at 3, the result is 3. A
    // search that reaches stateLimit counts as no win for that k, so the figure also depends on
    // --state-limit.
    for (int k = 1; k <= level.puzzle.slots && row.a.winnable; ++k) {
        SolveOptions so;
        so.maxParked = k;
        so.stateLimit = o.stateLimit;
        if (Solve(level.puzzle, so).status == SolveResult::Status::Solved) {
            row.minParked = k;
            break;
        }
    }
    return row;
}

int StatsLevels(const Options& o, std::vector<Row>* rows = nullptr) {
    int unknown = 0, failed = 0;
    auto each = [&](const std::string& file, Loaded& level) {
        const Puzzle& p = level.puzzle;
        const LevelDataAtrribute& d = level.data.LevelData;
        std::set<int> colours;
        for (const CarInGarage& c : EveryCar(d)) colours.insert(c.carColor);
        Row row = Measured(o, file, level);
        const CurvePoint& pt = row.point;
        // One letter per mechanic in a fixed order: diagonal cars, ten-seaters and a belt give
        // "dTB". The dash for a plain level keeps the column filled, so the line still splits into
        // the same number of fields.
        std::string mech;
        if (pt.diagonals) mech += "d";
        if (pt.sixSeats) mech += "6";
        if (pt.tenSeats) mech += "T";
        if (pt.mystery) mech += "?";
        if (pt.garage) mech += "G";
        if (pt.belt) mech += "B";
        if (mech.empty()) mech = "-";
        const std::string name = fs::path(file).stem().string();
        if (!row.a.complete) {
            std::printf("%-10s %4zu %4zu %5s %4zu  unknown (limit reached: over %ld positions)\n",
                        name.c_str(), p.cars.size(), colours.size(), mech.c_str(), p.queue.size(),
                        o.positionLimit);
            ++unknown;
            return false;
        }
        std::printf("%-10s %4zu %4zu %5s %4zu %6d %7.1f%% %7.1f%% %7.1f%% %10ld\n", name.c_str(),
                    p.cars.size(), colours.size(), mech.c_str(), p.queue.size(), row.minParked,
                    100 * pt.randomWin, 100 * pt.readerWin, 100 * pt.doomed, row.a.positions);
        // Comes after the return for a cut-off count and before the test for a win. The curve
        // therefore gets levels that cannot be won, but none whose figures are unknown.
        if (rows) rows->push_back(row);
        if (!row.a.winnable) {
            std::fprintf(stderr, "%s: UNSOLVABLE: no tap order wins\n", file.c_str());
            return false;
        }
        return true;
    };
    // The widths have to match the row format in the callback: "%7.1f%%" is seven characters and
    // the percent sign, hence the "%8s" here. The line comes to 76 characters, well within the
    // buffer.
    char header[160];
    std::snprintf(header, sizeof header, "%-10s %4s %4s %5s %4s %6s %8s %8s %8s %10s", "level",
                  "cars", "cols", "mech", "pax", "parked", "random", "reader", "doomed",
                  "positions");
    int status = ForEachLevel(o, "stats", Need::Puzzle, each, header, &failed);
    return status != 0 && unknown > 0 && unknown == failed ? kUnknown : status;
}

int DrawCurve(const Options& o) {
    std::vector<Row> rows;
    // The table is printed as for `stats`, and its status is kept until the end. Levels that
    // failed do not stop the picture or the JSON from being written; the run still ends with 2 or
    // 3.
    int status = StatsLevels(o, &rows);
    std::vector<CurvePoint> points;
    for (const Row& r : rows) points.push_back(r.point);
    // Rows come in the order the files were handled, which for named files is the order on the
    // command line. The curve needs them by level number.
    std::sort(points.begin(), points.end(),
              [](const CurvePoint& a, const CurvePoint& b) { return a.level < b.level; });
    if (o.curveOut.empty() && o.curveJson.empty()) {
        std::fprintf(stderr, "curve: give --out FILE.png, --json FILE.json or both\n");
        return 2;
    }
    if (!o.curveOut.empty()) {
        auto wrote = WriteCurvePng(points, o.curveOut);
        if (!wrote.ok()) {
            std::fprintf(stderr, "%s\n", wrote.error().c_str());
            return 2;
        }
        std::printf("wrote %s\n", o.curveOut.c_str());
    }
    if (!o.curveJson.empty()) {
        // What `carpark --analytics --html` draws beside the players' win rate.
        nlohmann::ordered_json j;
        // Set explicitly so that a run without any measured level writes an empty list; an
        // untouched value would be written as null.
        j["levels"] = nlohmann::ordered_json::array();
        for (const CurvePoint& p : points) {
            nlohmann::ordered_json e;
            e["level"] = p.level;
            e["known"] = p.known;
            // Rounds to four decimals, a hundredth of a percent: 0.123456 becomes 1234.56, then
            // 1235, then 0.1235. This keeps the file short and free of long floating-point tails.
            e["reader"] = std::round(p.readerWin * 1e4) / 1e4;
            e["random"] = std::round(p.randomWin * 1e4) / 1e4;
            e["doomed"] = std::round(p.doomed * 1e4) / 1e4;
            j["levels"].push_back(e);
        }
        std::ofstream out(o.curveJson, std::ios::binary | std::ios::trunc);
        out << j.dump(1) << "\n";
        // Closing flushes what is still buffered, so the test after it also sees an error that
        // comes up only at that point, such as a full disk.
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", o.curveJson.c_str());
            return 2;
        }
        std::printf("wrote %s\n", o.curveJson.c_str());
    }
    return status;
}

int ChainLevels(const Options& o, const std::vector<int>& offsets) {
    ChainResult r = ChainRecordings(o.assets, offsets);
    for (const std::string& f : r.failures) std::fprintf(stderr, "%s\n", f.c_str());
    std::printf("chain: %d recordings played over %zu offsets, %zu failed\n", r.played,
                offsets.size(), r.failures.size());
    // A run that played nothing has no failures either, so the count is tested too; otherwise a
    // folder without recordings would pass.
    return r.failures.empty() && r.played > 0 ? 0 : 2;
}

int PrintBusiest(const Options& o) {
    AssetCatalog tables;
    if (!LoadTables(o, &tables)) return 2;  // an empty level folder too
    std::printf("%d\n", BusiestLevel(tables));
    return 0;
}

// The link of level N's recording: the page's address, if given, then the
// replay in the fragment.
int PrintLink(const Options& o, int level, const std::string& page) {
    char name[32];
    // Builds the name from the number alone, as no level file is given here: 7 becomes level_007
    // and 120 stays level_120. It has to agree with the names SolutionPath derives from the level
    // files.
    std::snprintf(name, sizeof name, "level_%03d", level);
    const std::string path =
        (o.solutions.empty() ? o.assets + "/levels/solutions" : o.solutions) + "/" + name + ".txt";
    std::string script;
    if (!ReadText(path, &script)) {
        std::fprintf(stderr, "link: level %d has no recording (%s)\n", level, path.c_str());
        return 2;
    }
    auto replay = ReplayOfScript(script, level);
    if (!replay.ok()) {
        std::fprintf(stderr, "link: %s: %s\n", path.c_str(), replay.error().c_str());
        return 2;
    }
    const std::string code = EncodeReplay(replay.value());
    // Nothing is put between the page and the "#", so without --page the output is just the
    // fragment, ready to be added to an address.
    std::printf("%s#replay=%s\n", page.c_str(), code.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before anything is loaded, so the engine's messages below Error do not mix with the
    // tool's own output.
    engine::log::SetMinimumLevel(engine::log::Level::Error);
    CLI::App cli{"carpark_levels: check, solve, record and generate levels"};
    // Exactly one verb has to be given. None at all is a parse error, so it ends with status 2
    // before the dispatch at the end is reached.
    cli.require_subcommand(1);
    // The options hold references to this object and to the other locals declared below, so all of
    // them have to live in main until the chosen verb has run.
    Options o;
    cli.add_option("--assets", o.assets, "the assets folder (config/ and levels/)");

    auto addLevels = [&o](CLI::App* c) {
        c->add_option("levels", o.files, "level files");
        c->add_flag("--all", o.all, "every level of the assets folder");
    };
    CLI::App* solve =
        cli.add_subcommand("solve", "find, verify and optionally record a winning tap order");
    addLevels(solve);
    solve->add_flag("--record", o.record, "write each winning script to the solutions folder");
    solve->add_option("--solutions", o.solutions,
                      "folder of the recorded scripts (default: <levels>/solutions)");
    solve->add_option("--state-limit", o.stateLimit, "give up after this many positions")
        ->check(CLI::Range(1L, 1'000'000'000L));
    // Shared by the three verbs that use the puzzle's figures. `check` also reads the puzzle
    // through Load, but has no such option and so works with the default window.
    auto addBeltWindow = [&o](CLI::App* c) {
        c->add_option("--belt-window", o.beltWindow,
                      "seconds a belt car must stand in sight with a clear lane to count as "
                      "free (default 0.3, a person's pace; 0: every tenth alone)")
            ->check(CLI::Range(0.0f, 2.0f));
        c->add_flag("--steady-belts", o.steadyBelts,
                    "at least a person's belt window (the default already)");
    };
    addBeltWindow(solve);

    std::string recordTaps;
    CLI::App* record = cli.add_subcommand(
        "record", "record a tap order found by hand (default: the level's recorded one)");
    addLevels(record);
    record->add_option("--taps", recordTaps,
                       "car indices in tap order, \"0 10 8\" (one level only)");
    record->add_option("--solutions", o.solutions,
                       "folder of the recorded scripts (default: <levels>/solutions)");

    CLI::App* check =
        cli.add_subcommand("check", "check each level and replay its recorded solution");
    addLevels(check);
    check->add_option("--solutions", o.solutions,
                      "folder of the recorded scripts (default: <levels>/solutions)");

    std::string playLevel, playScript;
    CLI::App* play =
        cli.add_subcommand("play", "play a script on a level and print the final state");
    play->add_option("level", playLevel, "the level file")->required();
    play->add_option("script", playScript, "the driver script")->required();

    auto addLimits = [&o](CLI::App* c) {
        c->add_option("--position-limit", o.positionLimit,
                      "count at most this many positions of a level's game tree")
            ->check(CLI::Range(1L, 50'000'000L));
        c->add_option("--state-limit", o.stateLimit,
                      "search at most this many positions for the fewest cars parked")
            ->check(CLI::Range(1L, 1'000'000'000L));
    };
    CLI::App* stats = cli.add_subcommand("stats", "how hard each level is, counted exactly");
    addLevels(stats);
    addLimits(stats);
    addBeltWindow(stats);

    CLI::App* curve =
        cli.add_subcommand("curve", "draw the difficulty curve of the levels as a PNG");
    addLevels(curve);
    addLimits(curve);
    addBeltWindow(curve);
    curve->add_option("--out", o.curveOut, "the picture to write");
    curve->add_option(
        "--json", o.curveJson,
        "write the figures as JSON (the designed curve of carpark --analytics --html)");

    CLI::App* busiest = cli.add_subcommand(
        "busiest", "print the number of the level with the most cars that the game plays");

    int linkLevel = 0;
    std::string linkPage;
    CLI::App* link = cli.add_subcommand("link", "print the replay link of a level's recording");
    link->add_option("level", linkLevel, "the level number")
        ->required()
        ->check(CLI::PositiveNumber);
    link->add_option("--page", linkPage,
                     "the page's address to put before #replay=CODE (default: none)");
    link->add_option("--solutions", o.solutions,
                     "folder of the recorded scripts (default: <assets>/levels/solutions)");

    GeneratorSettings gen;
    std::string genOut;
    CLI::App* generate = cli.add_subcommand("generate", "make a level that the solver can win");
    AddGeneratorOptions(*generate, gen);
    generate->add_option("--out", genOut, "where to write the level")->required();

    // Used when --offsets is missing; values given there replace the whole list and are not added
    // to it.
    std::vector<int> chainOffsets{-6, -3, -1, 1, 3, 6};
    CLI::App* chain = cli.add_subcommand(
        "chain", "play every recording a few frames late and early, level after level through "
                 "the win popup");
    chain->add_option("--offsets", chainOffsets,
                      "frames each recording starts late (positive) or early (negative)");

    SoakSettings soakSettings;
    CLI::App* soak = cli.add_subcommand("soak", "play random games on every level, checked");
    AddSoakOptions(*soak, soakSettings);

    // Bad arguments are bad input too: status 2 (help is 0).
    const int parsed = [&] {
        // On a parse error or --help this macro prints the text and returns the exit code from the
        // function around it. Inside the lambda that ends only the lambda, so the code can be
        // mapped: -1 means go on, 0 stays 0 for help, and CLI11's various error codes all become
        // 2.
        CLI11_PARSE(cli, argc, argv);
        return -1;
    }();
    if (parsed >= 0) return parsed == 0 ? 0 : 2;
    if (solve->parsed()) return SolveLevels(o);
    if (record->parsed()) return RecordLevels(o, recordTaps);
    if (check->parsed()) return CheckLevels(o);
    if (play->parsed()) return PlayLevel(o, playLevel, playScript);
    if (stats->parsed()) return StatsLevels(o);
    if (curve->parsed()) return DrawCurve(o);
    if (busiest->parsed()) return PrintBusiest(o);
    if (link->parsed()) return PrintLink(o, linkLevel, linkPage);
    if (generate->parsed()) return GenerateLevel(o.assets, gen, genOut);
    if (soak->parsed()) return RunSoak(o.assets, soakSettings);
    if (chain->parsed()) return ChainLevels(o, chainOffsets);
    return 2;
}
