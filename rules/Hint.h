#pragma once
// The hint: a next tap from a given position, proven to lead to a win when
// the search can prove it. The search is the solver's depth-first walk over
// distinct positions, stepped a bounded number of positions at a time so a
// game can spread it over frames.
//
//   - Proven: a winning line starts with `car`;
//   - NoWin: the whole tree was walked and no line wins (car -1);
//   - Guess: the position limit was reached first; `car` is the first car,
//     in the solver's order, not yet shown to lose and whose tap does not
//     lose at once. With no such car the answer is NoWin.
#include <unordered_set>
#include <vector>

#include "rules/Puzzle.h"

namespace rules {

struct Hint {
    enum class Kind { Searching, Proven, NoWin, Guess };
    Kind kind = Kind::Searching;
    int car = -1;
    long positions = 0;  // distinct positions visited
};

class HintSearch {
  public:
    /// Starts from `board`; `positionLimit` > 0 bounds the whole search.
    void Start(const Puzzle& puzzle, const Board& board, long positionLimit);
    /// Visits up to `budget` more positions; true once the answer is known.
    bool Step(long budget);
    bool done() const { return answer_.kind != Hint::Kind::Searching; }
    const Hint& answer() const { return answer_; }

  private:
    struct Frame {
        Board board;
        std::vector<int> cars;  // taps to try, best first
        size_t next = 0;
    };
    std::vector<int> Candidates(const Board& b) const;
    void GiveUp();

    struct Key {
        CarSet remaining;
        std::array<std::int8_t, kMaxSlots> slotCar, fill;
        bool operator==(const Key& o) const {
            return remaining == o.remaining && slotCar == o.slotCar && fill == o.fill;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    Puzzle puzzle_;
    long limit_ = 0;
    std::vector<Frame> stack_;
    std::unordered_set<Key, KeyHash> seen_;
    Hint answer_;
};

/// The whole search at once.
Hint FindHint(const Puzzle& puzzle, const Board& board, long positionLimit);

}  // namespace rules
