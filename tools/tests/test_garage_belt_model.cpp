// Garages and belts in the puzzle model, the exact difficulty figures, and
// the solver's three answers, on fixtures small enough to check by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/LevelData.h"
#include "rules/Puzzle.h"
#include "rules/Solver.h"
#include "tools/levelkit/Generator.h"
#include "tools/levelkit/Session.h"

using namespace levelkit;

namespace {

const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";
const std::string kFixtures = std::string(CARPARK_SOURCE_DIR) + "/tools/tests/fixtures";

PuzzleCar Seats(int color, int seats) {
    PuzzleCar c;
    c.color = color;
    c.seats = seats;
    return c;
}

// One slot; a garage releases red then blue, a board car (green) stands in
// its exit at first.
TEST(GarageModel, ReleasesInOrderOnceTheExitIsClear) {
    Puzzle p;
    p.slots = 1;
    p.cars = {Seats(3, 1), Seats(1, 1), Seats(2, 1)};
    p.cars[1].garage = p.cars[2].garage = 0;
    p.cars[2].before = 1;
    p.garageExit = {Bit(0)};
    NumberGarageCars(p);
    p.queue = {3, 1, 2};
    Board b = StartBoard(p);
    EXPECT_EQ(OnBoard(p, b), Bit(0)) << "the green car holds the exit";
    Tap(p, b, 0);
    EXPECT_EQ(OnBoard(p, b), Bit(1)) << "red comes out, blue waits behind it";
    Tap(p, b, 1);
    EXPECT_EQ(OnBoard(p, b), Bit(2));
    Tap(p, b, 2);
    EXPECT_TRUE(b.won);
    // Blue asked for first: red must park and fills the only slot.
    p.queue = {3, 2, 1};
    EXPECT_EQ(Solve(p).status, SolveResult::Status::Unsolvable);
}

// A belt car may go when one place of its round has a clear lane.
TEST(BeltModel, ABeltCarGoesWhereverOnItsRoundItsLaneIsClear) {
    Puzzle p;
    p.slots = 1;
    p.cars = {Seats(2, 1), Seats(1, 1)};
    p.cars[1].beltLanes = {Bit(0)};  // the board car stands before it everywhere
    p.queue = {1, 2};
    EXPECT_EQ(Solve(p).status, SolveResult::Status::Unsolvable);
    p.cars[1].beltLanes = {Bit(0), 0};  // somewhere it is clear
    SolveResult r = Solve(p);
    ASSERT_EQ(r.status, SolveResult::Status::Solved);
    EXPECT_EQ(r.taps, (std::vector<int>{1, 0}));
}

// One slot, two red cars and a blue one, all free, one seat each; the queue
// red, blue, red. A random player wins when a red car goes first (2/3) and
// then the blue one (1/2): 1/3. The queue reader always wins. Nine
// positions: the start, two after a red car, two after a red and the blue,
// the win, and three losses.
TEST(Analysis, CountsTheWinChancesAndPositionsExactly) {
    Puzzle p;
    p.slots = 1;
    p.cars = {Seats(1, 1), Seats(1, 1), Seats(2, 1)};
    p.queue = {1, 2, 1};
    Analysis a = Analyse(p);
    ASSERT_TRUE(a.complete);
    EXPECT_TRUE(a.winnable);
    EXPECT_DOUBLE_EQ(a.randomWin, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(a.readerWin, 1.0);
    EXPECT_EQ(a.positions, 9);
    EXPECT_EQ(a.doomed, 3);
    // The reader breaks ties at random: blue soonest for neither car of a tie.
    p.queue = {2, 1, 1};
    p.cars[2].blockers = Bit(0);  // blue waits for the first red car
    a = Analyse(p);
    EXPECT_DOUBLE_EQ(a.readerWin, 0.0);
    EXPECT_FALSE(Analyse(p, 2).complete);
}

TEST(Solver, AStoppedSearchIsNotARefutation) {
    Puzzle p;
    p.slots = 2;
    for (int i = 0; i < 6; ++i) p.cars.push_back(Seats(1 + i % 3, 1));
    p.queue = {3, 3, 2, 2, 1, 1};
    SolveOptions cut;
    cut.stateLimit = 2;
    EXPECT_EQ(Solve(p, cut).status, SolveResult::Status::GaveUp);
    EXPECT_EQ(Solve(p).status, SolveResult::Status::Solved);
    p.slots = 1;
    p.queue = {3, 2, 3, 2, 1, 1};  // the second 3 needs a slot the first 2 still holds
    p.cars[2].seats = 2;
    p.cars[5].seats = 0;
    EXPECT_EQ(Solve(p).status, SolveResult::Status::Unsolvable);
}

// Small garage and belt levels in the real game: the puzzle read from the
// game, solved or refuted, and the solution played in the game with the
// model checked after every tap. Where a case names an order, the game's
// own verdict comes first: that order (indices of the game's car list) wins.
//   garage_handover: the first garage's car stands in the second garage's
//     exit; when it leaves, the second garage looks first and lets its car
//     out before the first garage's next car comes to stand there (1 3 2 0);
//   garage_mystery: a mystery car waits for a garage's first car, and opens
//     when it leaves (1 0).
TEST(GarageAndBeltLevels, SolvedOrRefutedAndPlayedInTheGame) {
    struct Case {
        const char* file;
        bool winnable;
        std::vector<int> gameOrder;
    };
    const Case cases[] = {{"garage_won.json", true, {}},
                          {"garage_lost.json", false, {}},
                          {"belt_wall.json", true, {}},
                          {"garage_handover.json", true, {1, 3, 2, 0}},
                          {"garage_mystery.json", true, {1, 0}}};
    for (const Case& c : cases) {
        const std::string file = kFixtures + "/" + c.file;
        if (!c.gameOrder.empty()) {
            auto s = LevelSession::OpenFile(kAssets, file, 2);
            ASSERT_TRUE(s.ok()) << s.error();
            auto won = RecordTaps(*s.value(), c.gameOrder, c.file);
            EXPECT_TRUE(won.ok()) << c.file << ": the game does not win its own order: "
                                  << (won.ok() ? "" : won.error());
        }
        auto reading = LevelSession::OpenFile(kAssets, file, 2);
        ASSERT_TRUE(reading.ok()) << reading.error();
        auto p = ReadPuzzle(*reading.value());
        ASSERT_TRUE(p.ok()) << c.file << ": " << p.error();
        SolveResult r = Solve(p.value());
        EXPECT_EQ(r.status,
                  c.winnable ? SolveResult::Status::Solved : SolveResult::Status::Unsolvable)
            << c.file;
        if (!c.winnable) continue;
        auto playing = LevelSession::OpenFile(kAssets, file, 2);
        ASSERT_TRUE(playing.ok());
        auto rec = RecordWin(*playing.value(), p.value(), r.taps, c.file);
        ASSERT_TRUE(rec.ok()) << c.file << ": " << rec.error();
        auto replay = LevelSession::OpenFile(kAssets, file, 2);
        ASSERT_TRUE(replay.ok());
        auto played = PlayScript(*replay.value(), rec.value().script);
        ASSERT_TRUE(played.ok()) << played.error();
        EXPECT_TRUE(played.value().won) << c.file;
    }
}

// The belt car's lane as the game sees it: blocked all along while the whole
// wall stands, clear once the right end car has gone; a belt of two cars
// loops over its right part only, so the left end car never stands in its way.
TEST(GarageAndBeltLevels, BeltLanesComeFromTheGamesRays) {
    auto s = LevelSession::OpenFile(kAssets, kFixtures + "/belt_wall.json", 2);
    ASSERT_TRUE(s.ok()) << s.error();
    auto p = ReadPuzzle(*s.value());
    ASSERT_TRUE(p.ok()) << p.error();
    Board b = StartBoard(p.value());
    EXPECT_FALSE(IsFree(p.value(), b, 3));
    b.remaining &= ~Bit(2);
    EXPECT_TRUE(IsFree(p.value(), b, 3));
    b.remaining |= Bit(2);
    b.remaining &= ~Bit(0);
    EXPECT_FALSE(IsFree(p.value(), b, 3));
}

// A belt car moved back to the tail stays shown until the next visibility
// pass, a tenth of a second at most, at the far end where no board car stands
// in its lane: read plainly it is always free, at a person's pace it is not,
// and this level (made on the plain reading) is won only through such a gap.
TEST(GarageAndBeltLevels, AGapOpenForOneStepIsNoWayOutAtAPersonsPace) {
    const std::string file = kFixtures + "/belt_tail_gap.json";
    for (bool steady : {false, true}) {
        auto s = LevelSession::OpenFile(kAssets, file, 2);
        ASSERT_TRUE(s.ok()) << s.error();
        auto p = ReadPuzzle(*s.value(), steady ? kPersonBeltWindow : 0.0f);
        ASSERT_TRUE(p.ok()) << p.error();
        int alwaysFree = 0;
        for (const PuzzleCar& c : p.value().cars)
            for (CarSet lane : c.beltLanes) alwaysFree += lane == 0;
        if (steady)
            EXPECT_EQ(alwaysFree, 0);
        else
            EXPECT_GT(alwaysFree, 0);
        EXPECT_EQ(Solve(p.value()).status,
                  steady ? SolveResult::Status::Unsolvable : SolveResult::Status::Solved)
            << (steady ? "steady" : "plain");
    }
}

}  // namespace

namespace {

// Every faulty argument is refused before anything is made: no file appears.
TEST(Generator, ArgumentFaultsWriteNothing) {
    const std::string out =
        ::testing::TempDir() + "/generated_level_" + std::to_string(getpid()) + ".json";
    struct Case {
        const char* name;
        void (*spoil)(GeneratorSettings&);
    };
    const Case cases[] = {
        {"direction 9",
         [](GeneratorSettings& s) {
             s.directions = {0, 9};
         }},
        {"11 colours", [](GeneratorSettings& s) { s.colours = 11; }},
        {"more colours than cars", [](GeneratorSettings& s) { s.cars = 2, s.colours = 3; }},
        {"no size share",
         [](GeneratorSettings& s) {
             s.sizeWeights = {0, 0, 0};
         }},
        {"a band upside down",
         [](GeneratorSettings& s) { s.minLookaheadWin = 0.9, s.maxLookaheadWin = 0.5; }},
        {"five garages", [](GeneratorSettings& s) { s.garages = 5; }},
        {"a belt of one car", [](GeneratorSettings& s) { s.beltCars = 1; }},
        {"no candidates", [](GeneratorSettings& s) { s.candidates = 0; }},
        {"an unknown shape", [](GeneratorSettings& s) { s.shape = "star"; }},
    };
    for (const Case& c : cases) {
        GeneratorSettings s;
        c.spoil(s);
        std::remove(out.c_str());
        EXPECT_EQ(GenerateLevel(kAssets, s, out), 2) << c.name;
        std::ifstream written(out);
        EXPECT_FALSE(written.good()) << c.name << ": a file was written";
    }
}

// Four garages: those that would face each other on one row (each car in the
// other's lane, neither able to leave) stand on different rows, and the
// level is made.
TEST(Generator, FourGaragesStandOnRowsOfTheirOwn) {
    const std::string out =
        ::testing::TempDir() + "/four_garages_" + std::to_string(getpid()) + ".json";
    std::remove(out.c_str());
    GeneratorSettings s;
    s.cars = 4;
    s.colours = 3;
    s.garages = 4;
    s.garageCars = 1;
    s.candidates = 10;
    ASSERT_EQ(GenerateLevel(kAssets, s, out), 0);
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    auto level = ParseLevelText(text.str(), out);
    ASSERT_TRUE(level.ok()) << level.error();
    const auto& garages = level.value().LevelData.GarageInfo;
    ASSERT_EQ(garages.size(), 4u);
    for (size_t a = 0; a < garages.size(); ++a)
        for (size_t b = a + 1; b < garages.size(); ++b)
            EXPECT_FALSE(garages[a].garagePosition.y == garages[b].garagePosition.y &&
                         garages[a].direction != garages[b].direction)
                << "garages " << a << " and " << b << " face each other";
    std::remove(out.c_str());
}

}  // namespace
