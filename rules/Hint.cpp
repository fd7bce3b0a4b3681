/*
 * Searches depth first for a tap order that wins from a given board, and answers with the first
 * car of that order. Start seeds the stack with the root position. Step then walks it in slices,
 * and since the stack and the seen set persist between calls, a caller can spread one search over
 * several. Each frame keeps a board, its ordered cars and the next one to try. FindHint runs the
 * slices through in one call.
 */
#include "rules/Hint.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace rules {

size_t HintSearch::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.remaining * 0x9E3779B97F4A7C15ull;
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, k.slotCar.data(), sizeof a);
    std::memcpy(&b, k.fill.data(), sizeof b);
    h ^= a + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= b + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return size_t(h ^ (h >> 31));
}

// As the solver orders them: the cars whose colour the queue asks for soonest.
std::vector<int> HintSearch::Candidates(const Board& b) const {
    std::vector<std::pair<int, int>> scored;
    const CarSet can = Tappable(puzzle_, b);
    for (int c = 0; c < int(puzzle_.cars.size()); ++c) {
        if (!(can & Bit(c))) continue;
        const int colour = puzzle_.cars[size_t(c)].color;
        // A colour the queue no longer asks for sorts last: with 10 in the queue and next at 4, a
        // match at 6 scores 2, no match scores 10.
        int when = int(puzzle_.queue.size());
        for (int q = b.next; q < int(puzzle_.queue.size()); ++q)
            if (puzzle_.queue[size_t(q)] == colour) {
                when = q - b.next;
                break;
            }
        scored.push_back({when, c});
    }
    std::sort(scored.begin(), scored.end());
    std::vector<int> out;
    out.reserve(scored.size());
    for (const auto& s : scored) out.push_back(s.second);
    return out;
}

void HintSearch::Start(const Puzzle& puzzle, const Board& board, long positionLimit) {
    puzzle_ = puzzle;
    limit_ = std::max(1L, positionLimit);
    stack_.clear();
    seen_.clear();
    answer_ = Hint{};
    if (board.won || board.lost) {
        answer_.kind = board.won ? Hint::Kind::Proven : Hint::Kind::NoWin;
        return;
    }
    seen_.insert(Key{board.remaining, board.slotCar, board.fill});
    answer_.positions = 1;
    stack_.push_back(Frame{board, Candidates(board), 0});
}

void HintSearch::GiveUp() {
    // The root's cars before the one being walked are known to lose.
    const Frame& root = stack_.front();
    answer_.kind = Hint::Kind::NoWin;
    // next already points past the car being walked, so next 3 starts at index 2; cars 0 and 1
    // were exhausted without a win.
    for (size_t i = root.next == 0 ? 0 : root.next - 1; i < root.cars.size(); ++i) {
        Board b = root.board;
        Tap(puzzle_, b, root.cars[i]);
        if (!b.lost) {
            answer_.kind = Hint::Kind::Guess;
            answer_.car = root.cars[i];
            break;
        }
    }
    stack_.clear();
}

bool HintSearch::Step(long budget) {
    while (!done()) {
        if (stack_.empty()) {
            answer_.kind = Hint::Kind::NoWin;
            break;
        }
        Frame& top = stack_.back();
        if (top.next >= top.cars.size()) {
            stack_.pop_back();
            continue;
        }
        const int car = top.cars[top.next++];
        Board next = top.board;
        Tap(puzzle_, next, car);
        if (next.won) {
            answer_.kind = Hint::Kind::Proven;
            // The win may lie many taps deep, but the hint is the root's car that led there.
            answer_.car = stack_.front().cars[stack_.front().next - 1];
            stack_.clear();
            break;
        }
        // A position seen before is skipped without counting towards limit or budget.
        if (next.lost || !seen_.insert(Key{next.remaining, next.slotCar, next.fill}).second)
            continue;
        if (++answer_.positions >= limit_) {
            GiveUp();
            break;
        }
        // This may reallocate the stack, so top must not be used afterwards.
        stack_.push_back(Frame{next, Candidates(next), 0});
        if (--budget <= 0) break;
    }
    return done();
}

Hint FindHint(const Puzzle& puzzle, const Board& board, long positionLimit) {
    HintSearch s;
    s.Start(puzzle, board, positionLimit);
    while (!s.Step(1 << 20)) {
    }
    return s.answer();
}

}  // namespace rules
