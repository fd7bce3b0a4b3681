// The level tools' own rules and geometry, on small made-up puzzles and on
// the shipped levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/AssetCatalog.h"
#include "rules/Puzzle.h"
#include "rules/Solver.h"
#include "tools/levelkit/Footprint.h"
#include "tools/levelkit/Generator.h"
#include "tools/levelkit/LevelCars.h"
#include "tools/levelkit/Session.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_levelkit {

using namespace levelkit;

namespace {

const std::string kAssets = std::string(CARPARK_SOURCE_DIR) + "/assets";

// blockers has one bit for each car index that must leave before this car can go. front is the
// index of the car whose leaving reveals a mystery car, and -1 means there is none.
PuzzleCar CarOf(int color, int seats, CarSet blockers = 0, bool mystery = false, int front = -1) {
    PuzzleCar c;
    c.color = color;
    c.seats = seats;
    c.blockers = blockers;
    c.mystery = mystery;
    c.front = front;
    return c;
}

// Starts from a fresh board and stops at the first tap the rules refuse, so Tap is not called on a
// car that cannot go. The refusal marks the test as failed, but the board reached so far is still
// returned and the caller's checks run on it.
Board Play(const Puzzle& p, const std::vector<int>& taps) {
    Board b = StartBoard(p);
    for (int t : taps) {
        EXPECT_TRUE(CanTap(p, b, t)) << "car " << t;
        if (!CanTap(p, b, t)) break;
        Tap(p, b, t);
    }
    return b;
}

TEST(PuzzleRules, HeadBoardsTheFirstParkedCarOfItsColourAndAFullCarFreesItsSlot) {
    Puzzle p;
    p.cars = {CarOf(1, 2), CarOf(1, 2), CarOf(2, 2), CarOf(8, 1)};
    p.queue = {2, 1, 1, 1, 8, 2, 1};
    Board b = Play(p, {0, 1, 2});
    // Both reds parked: the first two reds go to car 0 in slot 0, which then
    // leaves; the third goes to car 1; yellow has no car and the queue waits.
    EXPECT_EQ(b.slotCar[0], -1);
    EXPECT_EQ(b.slotCar[1], 1);
    EXPECT_EQ(b.fill[1], 1);
    EXPECT_EQ(b.slotCar[2], 2);
    EXPECT_EQ(b.fill[2], 1);
    // The queue 2, 1, 1, 1 has boarded, so next is the index of the 8 at the head. No parked car
    // matches it, yet slot 0 is empty, so the game is neither won nor lost.
    EXPECT_EQ(b.next, 4);
    EXPECT_FALSE(b.won || b.lost);
    Tap(p, b, 3);
    EXPECT_TRUE(b.won) << "yellow takes the freed first slot and the rest board";
}

TEST(PuzzleRules, EverySlotParkedAndNoMatchLoses) {
    Puzzle p;
    // The slot count stays at the puzzle's default, and this test relies on that being four. The
    // head wants colour 5, so cars 0 to 3 park without taking anyone: three leave a slot for car
    // 4, the fourth tap closes the last one.
    for (int c = 0; c < 5; ++c) p.cars.push_back(CarOf(c + 1, 1));
    p.queue = {5, 1, 2, 3, 4};
    Board b = Play(p, {0, 1, 2});
    EXPECT_FALSE(b.lost);
    Tap(p, b, 3);
    EXPECT_TRUE(b.lost);
    // Car 4 has a clear lane and is the colour the head asks for, so only the lost board with its
    // full slots keeps it from going.
    EXPECT_FALSE(CanTap(p, b, 4));
}

TEST(PuzzleRules, BlockedAndHiddenCarsWaitForTheCarsInFront) {
    Puzzle p;
    // A chain: car 1 is both blocked and hidden by car 0, and car 2 is blocked by car 1.
    p.cars = {CarOf(1, 1), CarOf(2, 1, Bit(0), true, 0), CarOf(3, 1, Bit(1))};
    p.queue = {1, 2, 3};
    Board b = StartBoard(p);
    EXPECT_FALSE(CanTap(p, b, 1));
    EXPECT_FALSE(CanTap(p, b, 2));
    Tap(p, b, 0);
    EXPECT_TRUE(IsRevealed(p, b, 1));
    // Car 0 leaving reveals car 1 but does not remove it, so car 2's lane is still closed until
    // car 1 is tapped.
    EXPECT_FALSE(CanTap(p, b, 2));
    Tap(p, b, 1);
    Tap(p, b, 2);
    EXPECT_TRUE(b.won);
}

TEST(PuzzleRules, RingsOfLanesAndMysteryCarsWithNothingInFrontAreFaults) {
    Puzzle ring;
    ring.cars = {CarOf(1, 1, Bit(1)), CarOf(1, 1, Bit(0)), CarOf(1, 1)};
    // Cars 0 and 1 block each other, so neither can ever leave. The ring counts as one problem,
    // not one for each car in it, and the free car 2 adds none.
    EXPECT_EQ(StructureProblems(ring).size(), 1u);
    Puzzle alone;
    // With front at -1 no departure can reveal this mystery car. The fine puzzle below keeps the
    // mystery flag but names car 0 as its front, and that is accepted.
    alone.cars = {CarOf(1, 1, 0, true, -1)};
    EXPECT_EQ(StructureProblems(alone).size(), 1u);
    Puzzle fine;
    fine.cars = {CarOf(1, 1), CarOf(1, 1, Bit(0), true, 0)};
    EXPECT_TRUE(StructureProblems(fine).empty());
}

// Two slots. The green car waits behind the blue one; the greedy player,
// finding no green car free, parks red and then blue and has no room left.
Puzzle GreedyTrap() {
    Puzzle p;
    p.slots = 2;
    p.cars = {CarOf(1, 2), CarOf(5, 1), CarOf(2, 1, Bit(1))};
    // The order 1, 2, 0 wins: blue parks and opens green's lane, green takes the first passenger
    // and leaves, then red parks beside blue and the rest board.
    p.queue = {2, 1, 5, 1};
    return p;
}

TEST(Solver, FindsTheOrderTheGreedyPlayerMisses) {
    Puzzle p = GreedyTrap();
    EXPECT_FALSE(PlayGreedy(p).won);
    SolveResult r = Solve(p);
    ASSERT_EQ(r.status, SolveResult::Status::Solved);
    EXPECT_TRUE(Play(p, r.taps).won);
    Difficulty d = Measure(p, 200);
    // Blue has to park before green can come out, and its passenger stands third in the queue. It
    // therefore still holds a slot when green parks, so no winning order gets by with fewer than
    // two.
    EXPECT_EQ(d.minParked, 2);
    EXPECT_FALSE(d.greedyWins);
}

TEST(Solver, SaysSoWhenNoOrderWins) {
    Puzzle p;
    p.slots = 1;
    p.cars = {CarOf(1, 2), CarOf(2, 2)};
    // The colours alternate while each car needs two passengers, so the first car is still half
    // full when the other colour reaches the head. Both must be parked together, which one slot
    // does not allow.
    p.queue = {1, 2, 1, 2};
    EXPECT_EQ(Solve(p).status, SolveResult::Status::Unsolvable);
    SolveOptions narrow;
    // Two slots with a cap of one parked car must be refuted just like a single slot. Without the
    // cap the same puzzle is solved, so the refusal comes from the cap alone.
    narrow.maxParked = 1;
    p.slots = 2;
    EXPECT_EQ(Solve(p, narrow).status, SolveResult::Status::Unsolvable);
    EXPECT_EQ(Solve(p).status, SolveResult::Status::Solved);
}

struct GapCase {
    const char* what;
    CarRect a, b;
    float gap;
};

TEST(Footprint, GapBetweenBodies) {
    // The expected gaps are centre distance less the half extents: 1.23 - 1.0 = 0.23, 2.46 - 1.9 =
    // 0.56 and, with one car turned, 2.0 - 0.5 - 0.95 = 0.55. In the last case the turned square's
    // corner reaches 0.70711 towards an edge at 1.0, which leaves 0.29289.
    const GapCase cases[] = {
        {"side by side", {{0, 0}, 0, 0.5f, 0.95f}, {{1.23f, 0}, 0, 0.5f, 0.95f}, 0.23f},
        {"nose to tail", {{0, 0}, 0, 0.5f, 0.95f}, {{0, 2.46f}, 0, 0.5f, 0.95f}, 0.56f},
        {"overlapping", {{0, 0}, 0, 0.5f, 0.95f}, {{0.5f, 0.5f}, 90, 0.5f, 0.95f}, 0},
        {"crossed at right angles", {{0, 0}, 0, 0.5f, 0.95f}, {{2.0f, 0}, 90, 0.5f, 0.95f}, 0.55f},
        {"corner of a turned car",
         {{0, 0}, 45, 0.5f, 0.5f},
         {{1.5f, 0}, 0, 0.5f, 0.5f},
         1.0f - 0.70711f + 0.0f},
    };
    for (const GapCase& c : cases) {
        EXPECT_NEAR(Gap(c.a, c.b), c.gap, 1e-3) << c.what;
        // The distance must not depend on the argument order. In the corner case this puts the
        // turned body first once and second once.
        EXPECT_NEAR(Gap(c.b, c.a), c.gap, 1e-3) << c.what << " (swapped)";
    }
}

TEST(Footprint, LayoutProblemsNameTheCarAndTheFault) {
    auto catalog = LoadAssetCatalog(kAssets);
    ASSERT_TRUE(catalog.ok()) << catalog.error();
    LevelDataAtrribute level;
    CarAtrributeJson a, b, far;
    a.carPosition = {0, 0, 0};
    b.carPosition = {0.5f, 0, 0};  // overlaps a
    far.carPosition = {6, 0, 0};   // off the board
    level.CarInfo = {a, b, far};
    level.GuestColor = {1};
    std::vector<std::string> problems = LayoutProblems(level, catalog.value());
    // The checks below rely on the order: the car off the board comes first, then the overlap,
    // which is reported once for the pair under the lower index.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("/LevelData/CarInfo/2/carPosition"), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("/LevelData/CarInfo/0: overlaps car 1"), std::string::npos)
        << problems[1];
    std::vector<std::string> seats = PassengerProblems(level, catalog.value());
    EXPECT_EQ(seats.size(), 2u)
        << "colour 0 has 12 seats and no passenger; colour 1 a passenger and no seat";
}

TEST(Footprint, SeatsOfGarageAndBeltCarsCount) {
    auto catalog = LoadAssetCatalog(kAssets);
    ASSERT_TRUE(catalog.ok()) << catalog.error();
    const int seats = SeatsOf(0, catalog.value());
    // With no seats the passenger list below would stay empty: the first check would prove nothing
    // and pop_back would have nothing to remove.
    ASSERT_GT(seats, 0);
    LevelDataAtrribute level;
    level.CarInfo.resize(1);
    level.CarInfo[0].carColor = 1;
    level.GarageInfo.resize(1);
    level.GarageInfo[0].cars = {{2, 0}};
    level.ConveyorBeltInfo.resize(1);
    level.ConveyorBeltInfo[0].cars = {{3, 0}, {3, 0}};
    // Colour 3 is listed twice because two belt cars carry it. Each turn of the loop adds the
    // passengers for exactly one car.
    for (int colour : {1, 2, 3, 3})
        level.GuestColor.insert(level.GuestColor.end(), size_t(seats), colour);
    std::vector<std::string> problems = PassengerProblems(level, catalog.value());
    // The streamed message is evaluated only when the check fails, so problems[0] is not read from
    // an empty vector.
    EXPECT_TRUE(problems.empty()) << problems[0];
    // Colour 3 was appended last, so this takes one of its passengers. If a car had 4 seats, the
    // report would read 7 passengers for 8 seats.
    level.GuestColor.pop_back();
    problems = PassengerProblems(level, catalog.value());
    ASSERT_EQ(problems.size(), 1u);
    const std::string want = "colour 3 has " + std::to_string(2 * seats - 1) + " passengers for " +
                             std::to_string(2 * seats) + " seats";
    EXPECT_NE(problems[0].find(want), std::string::npos) << problems[0];
}

// Text 2 carries two extra garage cars and the last text five: the last one
// counts only where the game reaches it.
TEST(LevelCars, BusiestLevelIsOneTheGamePlays) {
    auto catalog = LoadAssetCatalog(kAssets);
    ASSERT_TRUE(catalog.ok()) << catalog.error();
    auto plain = ParseLevel(catalog.value().levels.front());
    ASSERT_TRUE(plain.ok()) << plain.error();
    struct Case {
        int texts, busiest;
    };
    // The answers are level numbers counted from 1, while levels[1] below is an index, so the text
    // with two extra cars is level 2. Up to 25 texts the last one is played and its five cars win;
    // from 26 on it is left out and level 2 is the busiest.
    for (Case c : {Case{3, 3}, Case{25, 25}, Case{26, 2}, Case{40, 2}}) {
        std::vector<LevelDataAtrribute> levels(size_t(c.texts), plain.value().LevelData);
        levels[1].GarageInfo.push_back({{{1, 0}, {1, 0}}, {}, 0});
        levels.back().GarageInfo.push_back({std::vector<CarInGarage>(5), {}, 0});
        EXPECT_EQ(BusiestLevel(levels), c.busiest) << c.texts << " texts";
    }
}

// check --all warns about the spare last text only where the cycle skips it.
TEST(LevelCars, LastTextIsNeverPlayedOnlyInAListLongerThanTheCycleStart) {
    struct Case {
        int texts;
        bool spare;
    };
    // 25 and 26 sit on either side of the change. The empty list and the single text make sure
    // that short lists raise no warning.
    for (Case c : {Case{0, false}, Case{1, false}, Case{3, false}, Case{25, false}, Case{26, true},
                   Case{60, true}})
        EXPECT_EQ(LastTextNeverPlayed(c.texts), c.spare) << c.texts << " texts";
}

// The generator's plane geometry must see the same lanes as the game's rays.
TEST(PlaneModel, AgreesWithTheGameOnEveryShippedLevel) {
    auto catalog = LoadAssetCatalog(kAssets);
    ASSERT_TRUE(catalog.ok()) << catalog.error();
    for (const LevelFile& level : catalog.value().levels) {
        auto data = ParseLevel(level);
        ASSERT_TRUE(data.ok()) << data.error();
        const LevelDataAtrribute& d = data.value().LevelData;
        // The plane model lays out board cars only.
        if (!d.GarageInfo.empty() || !d.ConveyorBeltInfo.empty()) continue;
        // Kept in the order of CarInfo, because blockers and front refer to cars by index and can
        // be compared only when both puzzles number the cars alike.
        std::vector<Placed> cars;
        for (const auto& c : d.CarInfo)
            cars.push_back(
                {c.carPosition.x, c.carPosition.y, c.carSize, c.carDirection, c.isMysteryCar});
        Puzzle plane = PlanePuzzle(cars, catalog.value());
        auto session = LevelSession::OpenFile(kAssets, kAssets + "/" + level.fileName, 2);
        ASSERT_TRUE(session.ok()) << session.error();
        auto real = ReadPuzzle(*session.value());
        ASSERT_TRUE(real.ok()) << real.error();
        ASSERT_EQ(plane.cars.size(), real.value().cars.size());
        for (size_t i = 0; i < plane.cars.size(); ++i) {
            EXPECT_EQ(plane.cars[i].blockers, real.value().cars[i].blockers)
                << level.fileName << ", car " << i;
            // front matters only for a car that has to be revealed, so it is compared for mystery
            // cars alone.
            if (cars[i].mystery) {
                EXPECT_EQ(plane.cars[i].front, real.value().cars[i].front)
                    << level.fileName << ", car " << i;
            }
        }
    }
}

// Level 2, read as a puzzle and solved: the recorder's tests start from it.
class RecordingLevel2 : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use puzzle and
    // r.taps without checking the status again.
    void SetUp() override {
        auto reading = LevelSession::OpenFile(kAssets, file, 2);
        ASSERT_TRUE(reading.ok()) << reading.error();
        auto read = ReadPuzzle(*reading.value());
        ASSERT_TRUE(read.ok()) << read.error();
        puzzle = read.value();
        r = Solve(puzzle);
        ASSERT_EQ(r.status, SolveResult::Status::Solved);
    }
    const std::string file = kAssets + "/levels/level_002.json";
    Puzzle puzzle;
    SolveResult r;
};

TEST_F(RecordingLevel2, RefusesAnOrderTheGameDoesNotFollow) {
    auto good = LevelSession::OpenFile(kAssets, file, 2);
    ASSERT_TRUE(good.ok());
    auto rec = RecordWin(*good.value(), puzzle, r.taps, "level_002");
    ASSERT_TRUE(rec.ok()) << rec.error();
    // The script is replayed in a session of its own, since recording has already played the first
    // one to its end.
    auto replay = LevelSession::OpenFile(kAssets, file, 2);
    ASSERT_TRUE(replay.ok());
    auto played = PlayScript(*replay.value(), rec.value().script);
    ASSERT_TRUE(played.ok()) << played.error();
    EXPECT_TRUE(played.value().won);

    // Each tap here is legal, but the last one is missing, so the level is not won when the order
    // runs out and the recording must be refused.
    std::vector<int> shortOrder(r.taps.begin(), r.taps.end() - 1);
    auto cut = LevelSession::OpenFile(kAssets, file, 2);
    ASSERT_TRUE(cut.ok());
    EXPECT_FALSE(RecordWin(*cut.value(), puzzle, shortOrder, "short").ok());
}

// A hand-found order on a garage and belt level: the recording wins, and an
// order that stops short or taps a car that cannot leave is refused.
TEST(Recording, HandFoundOrderOnGaragesAndBelts) {
    const std::string file =
        std::string(CARPARK_SOURCE_DIR) + "/tools/tests/fixtures/garage_won.json";
    const std::vector<int> order = {1, 2, 3, 4, 5, 0};  // the garage's cars as they come out
    auto session = LevelSession::OpenFile(kAssets, file, 26);
    ASSERT_TRUE(session.ok()) << session.error();
    auto rec = RecordTaps(*session.value(), order, "level_026");
    ASSERT_TRUE(rec.ok()) << rec.error();
    EXPECT_EQ(rec.value().taps, int(order.size()));
    auto replay = LevelSession::OpenFile(kAssets, file, 26);
    ASSERT_TRUE(replay.ok());
    auto played = PlayScript(*replay.value(), rec.value().script);
    ASSERT_TRUE(played.ok()) << played.error();
    EXPECT_TRUE(played.value().won);

    std::vector<int> shortOrder(order.begin(), order.end() - 1);
    std::vector<int> blockedFirst = order;
    // The order becomes 5, 2, 3, 4, 1, 0, so the fault is in the very first tap, whereas
    // shortOrder goes wrong only at its end.
    std::swap(blockedFirst[0], blockedFirst[4]);  // the last garage car is not out yet
    for (const auto& bad : {shortOrder, blockedFirst}) {
        // Each bad order gets a new session, so taps made for one cannot affect the other.
        auto s = LevelSession::OpenFile(kAssets, file, 26);
        ASSERT_TRUE(s.ok());
        EXPECT_FALSE(RecordTaps(*s.value(), bad, "bad").ok());
    }
}

TEST_F(RecordingLevel2, StopsAtTheFirstTapWhereTheGameAndThePuzzleDisagree) {
    Puzzle wrong = puzzle;
    // Only this copy is changed, and the taps still come from the true puzzle, so the game can
    // follow them. The failure therefore has to come from comparing the two states after a tap,
    // not from a car that cannot leave.
    wrong.cars[size_t(r.taps[0])].seats += 1;  // the puzzle keeps the first car parked longer
    auto session = LevelSession::OpenFile(kAssets, file, 2);
    ASSERT_TRUE(session.ok());
    auto rec = RecordWin(*session.value(), wrong, r.taps, "wrong seats");
    ASSERT_FALSE(rec.ok());
    // The wording is checked too, because a refusal for another reason, such as an order that does
    // not win, would also make ok() false.
    EXPECT_NE(rec.error().find("after tap "), std::string::npos) << rec.error();
    EXPECT_NE(rec.error().find("the puzzle says"), std::string::npos) << rec.error();
}

}  // namespace

}  // namespace test_levelkit
