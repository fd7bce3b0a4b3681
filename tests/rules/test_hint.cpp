// The hint's search on small puzzles: a proven first tap, no winning line,
// and the guess when the limit comes first; stepped or at once, the same.
#include <gtest/gtest.h>

#include <vector>

#include "rules/Hint.h"

// Its own namespace: compiled in a batch with other suites (cmake/Unity.cmake).
namespace test_hint {

using namespace rules;

namespace {

PuzzleCar Car(int color, int seats, CarSet blockers = 0) {
    PuzzleCar c;
    c.color = color;
    c.seats = seats;
    c.blockers = blockers;
    return c;
}

// Two slots; the blue car the queue wants first stands behind red car 0.
Puzzle BlueBehindRed(int slots) {
    Puzzle p;
    p.slots = slots;
    p.cars = {Car(1, 1), Car(1, 1), Car(1, 1), Car(2, 1, Bit(0))};
    p.queue = {2, 1, 1, 1};
    return p;
}

TEST(HintSearch, AnswersAsTheTreeAllows) {
    struct Case {
        const char* what;
        Puzzle puzzle;
        long limit;
        Hint::Kind kind;
        int car;
    } cases[] = {
        // Car 0 frees the blue car: the only winning start.
        {"proven", BlueBehindRed(2), 1000, Hint::Kind::Proven, 0},
        // With one slot the red car parks, blue cannot: nothing wins.
        {"no win", BlueBehindRed(1), 1000, Hint::Kind::NoWin, -1},
        // The limit comes before any answer: the first car that does not lose at once.
        {"guess", BlueBehindRed(2), 1, Hint::Kind::Guess, 0},
    };
    for (const Case& c : cases) {
        Hint h = FindHint(c.puzzle, StartBoard(c.puzzle), c.limit);
        EXPECT_EQ(h.kind, c.kind) << c.what;
        EXPECT_EQ(h.car, c.car) << c.what;
    }
}

TEST(HintSearch, NeverGuessesATapThatLosesAtOnce) {
    // One slot. The solver's order tries the two-seat blue car first: it
    // takes the blue head and waits, the red head matches nothing, lost.
    // The one-seat blue car leaves full and frees the slot.
    Puzzle p;
    p.slots = 1;
    p.cars = {Car(2, 2), Car(1, 1), Car(2, 1)};
    p.queue = {2, 1, 2};
    for (long limit : {1L, 1000L}) {
        Hint h = FindHint(p, StartBoard(p), limit);
        EXPECT_EQ(h.car, 2) << "limit " << limit;
        EXPECT_EQ(h.kind, limit == 1 ? Hint::Kind::Guess : Hint::Kind::Proven) << "limit " << limit;
    }
}

TEST(HintSearch, SteppedAFewPositionsAtATimeGivesTheSameAnswer) {
    Puzzle p;
    p.slots = 3;
    for (int i = 0; i < 9; ++i) p.cars.push_back(Car(1 + i % 3, 2, i >= 3 ? Bit(i - 3) : 0));
    for (int i = 0; i < 18; ++i) p.queue.push_back(1 + (i * 7 / 3) % 3);
    const Hint whole = FindHint(p, StartBoard(p), 100000);
    HintSearch s;
    s.Start(p, StartBoard(p), 100000);
    int steps = 0;
    while (!s.Step(2)) ++steps;
    EXPECT_EQ(s.answer().kind, whole.kind);
    EXPECT_EQ(s.answer().car, whole.car);
    EXPECT_EQ(s.answer().positions, whole.positions);
    if (whole.positions > 4) {
        EXPECT_GT(steps, 0) << "a small budget takes more than one step";
    }
}

TEST(HintSearch, AWonOrLostBoardNeedsNoSearch) {
    Puzzle p = BlueBehindRed(2);
    Board b = StartBoard(p);
    b.lost = true;
    EXPECT_EQ(FindHint(p, b, 10).kind, Hint::Kind::NoWin);
    b.lost = false;
    b.won = true;
    EXPECT_EQ(FindHint(p, b, 10).kind, Hint::Kind::Proven);
}

}  // namespace

}  // namespace test_hint
