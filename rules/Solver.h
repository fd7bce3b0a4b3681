#pragma once
// Finds a winning tap order for a Puzzle, and measures how hard it is.
#include <cstdint>
#include <vector>

#include "rules/Puzzle.h"

namespace rules {

struct SolveOptions {
    /// Never park more than this many cars at once (0: as many as there are slots).
    int maxParked = 0;
    /// Give up after visiting this many distinct positions.
    long stateLimit = 4'000'000;
};

struct SolveResult {
    enum class Status { Solved, Unsolvable, GaveUp };
    Status status = Status::Unsolvable;
    std::vector<int> taps;  // car indices, first tap first
    long states = 0;
};

/// Depth-first over distinct positions, the cars whose passengers come
/// soonest tried first.
SolveResult Solve(const Puzzle& p, const SolveOptions& options = {});

/// How the player of the scenario tests plays: the first free car of the
/// head's colour, else the first free car. Returns the final board.
Board PlayGreedy(const Puzzle& p, std::vector<int>* taps = nullptr);

/// The whole game tree of a level, counted exactly over its distinct positions.
struct Analysis {
    bool complete = false;  // false: more positions than the limit, figures unknown
    long positions = 0;     // distinct positions reachable by some play
    long doomed = 0;        // of them, those from which no win is left
    bool winnable = false;
    /// Chance that a player who taps any car that can leave, each alike, wins.
    double randomWin = 0;
    /// Chance that a player who reads the visible queue wins: of the cars that
    /// can leave, one whose colour comes soonest among the next 13
    /// passengers, ties drawn alike.
    double readerWin = 0;
};

inline constexpr int kVisibleQueue = 13;  // queue places on screen

Analysis Analyse(const Puzzle& p, long positionLimit = 3'000'000);

struct Difficulty {
    /// Fewest cars that must stand parked at once to win; 0 when unknown.
    int minParked = 0;
    /// Share of games won by a player who taps any car that can leave.
    double randomWinRate = 0;
    /// Share won by a player who reads the visible queue: of the cars that
    /// can leave, one whose colour comes soonest among the next 13 passengers.
    double lookaheadWinRate = 0;
    bool greedyWins = false;
    /// Winning tap orders are rare when this is high: positions the solver visited.
    long solverStates = 0;
};

/// Sampled figures for a quick look while generating; `Analyse` gives the exact ones.
Difficulty Measure(const Puzzle& p, int playouts = 2000, std::uint32_t seed = 7);

}  // namespace rules
