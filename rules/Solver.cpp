/*
 * Walks the tree of taps from StartBoard in several ways. Search looks for one winning line and
 * stops at the first; Tree works out exact winning chances for each position from those of its
 * children; PlayGreedy and Measure play single games, and Measure also runs the search under
 * rising caps. Search and Tree share Key, so a position reached by different tap orders is worked
 * out once. The walk cannot go round in circles, because a tap takes a car off `remaining` for
 * good.
 */
#include "rules/Solver.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace rules {

namespace {

// `next`, `won` and `lost` are left out because the rest fixes them: a car gone from both the
// board and the slots went full, so `next` is the seats of those cars plus the sum of `fill`. A
// field added to Board that is not fixed this way must join the key, or different positions would
// pass for one.
struct Key {
    CarSet remaining;
    std::array<std::int8_t, kMaxSlots> slotCar;
    std::array<std::int8_t, kMaxSlots> fill;
    std::array<std::int8_t, kMaxGarages> released;
    explicit Key(const Board& b)
        : remaining(b.remaining), slotCar(b.slotCar), fill(b.fill), released(b.released) {}
    bool operator==(const Key& o) const {
        return remaining == o.remaining && slotCar == o.slotCar && fill == o.fill &&
               released == o.released;
    }
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        std::uint64_t h = k.remaining * 0x9E3779B97F4A7C15ull;
        std::uint64_t a = 0, b = 0, c = 0;
        // Each array is 8 bytes and fills one 64-bit word exactly; a change to kMaxSlots or
        // kMaxGarages has to change these copies too.
        std::memcpy(&a, k.slotCar.data(), sizeof a);
        std::memcpy(&b, k.fill.data(), sizeof b);
        std::memcpy(&c, k.released.data(), sizeof c);
        h ^= a + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= b + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        h ^= c + 0xD6E8FEB86659FD93ull + (h << 6) + (h >> 2);
        return size_t(h ^ (h >> 31));
    }
};

class Search {
  public:
    Search(const Puzzle& p, const SolveOptions& o)
        : p_(p),
          cap_(o.maxParked > 0 ? std::min(o.maxParked, p.slots) : p.slots),
          limit_(o.stateLimit) {}

    SolveResult Run() {
        SolveResult r;
        Board start = StartBoard(p_);
        if (start.won) {
            r.status = SolveResult::Status::Solved;
            return r;
        }
        bool found = Visit(start);
        r.states = long(seen_.size());
        if (found) {
            r.status = SolveResult::Status::Solved;
            r.taps = path_;
        } else {
            r.status = gaveUp_ ? SolveResult::Status::GaveUp : SolveResult::Status::Unsolvable;
        }
        return r;
    }

  private:
    // Cars whose colour the queue asks for soonest come first; a car of the
    // head's colour restarts the queue at once.
    std::vector<int> Candidates(const Board& b) const {
        std::vector<std::pair<int, int>> scored;
        const CarSet can = Tappable(p_, b);
        for (int c = 0; c < int(p_.cars.size()); ++c) {
            if (!(can & Bit(c))) continue;
            int colour = p_.cars[size_t(c)].color;
            // A colour no longer asked for scores the queue length, above any real distance, and
            // is tried last. Ties go to the lower car index.
            int when = int(p_.queue.size());
            for (int q = b.next; q < int(p_.queue.size()); ++q)
                if (p_.queue[size_t(q)] == colour) {
                    when = q - b.next;
                    break;
                }
            scored.push_back({when, c});
        }
        std::sort(scored.begin(), scored.end());
        std::vector<int> out;
        for (const auto& s : scored) out.push_back(s.second);
        return out;
    }

    bool Visit(const Board& b) {
        if (b.won) return true;
        // The cap is tested between taps, once boarding is over: with a cap of 2 and one car
        // parked, a second may park only if its tap also frees a slot or wins. With the cap at
        // `slots` this adds nothing to `lost`.
        if (b.lost || b.Parked(p_.slots) >= cap_) return false;
        // Tested before the insert, so the count stays within the limit. `gaveUp_` then ends the
        // walk at every depth, and the answer is GaveUp, not Unsolvable.
        if (long(seen_.size()) >= limit_) {
            gaveUp_ = true;
            return false;
        }
        // A position seen before has already failed, since a win would have ended the walk.
        if (!seen_.insert(Key(b)).second) return false;
        for (int c : Candidates(b)) {
            Board next = b;
            Tap(p_, next, c);
            path_.push_back(c);
            if (Visit(next)) return true;
            path_.pop_back();
            if (gaveUp_) return false;
        }
        return false;
    }

    const Puzzle& p_;
    int cap_;
    long limit_;
    bool gaveUp_ = false;
    std::unordered_set<Key, KeyHash> seen_;
    std::vector<int> path_;
};

class Tree {
  public:
    Tree(const Puzzle& p, long limit) : p_(p), limit_(limit) {}

    Analysis Run() {
        Analysis a;
        Node root = Visit(StartBoard(p_));
        a.complete = !over_;
        a.positions = long(memo_.size());
        if (!a.complete) return a;
        for (const auto& kv : memo_) a.doomed += !kv.second.win;
        a.winnable = root.win;
        a.randomWin = root.random;
        a.readerWin = root.reader;
        return a;
    }

  private:
    struct Node {
        double random = 0, reader = 0;
        bool win = false;
    };

    Node Visit(const Board& b) {
        if (over_) return {};
        const Key k(b);
        auto it = memo_.find(k);
        if (it != memo_.end()) return it->second;
        Node n;
        if (b.won) {
            n = {1, 1, true};
        } else if (!b.lost) {
            const CarSet can = Tappable(p_, b);
            int count = 0, readers = 0, soonest = 1 << 30;
            std::vector<std::pair<int, Node>> kids;
            for (int c = 0; c < int(p_.cars.size()); ++c) {
                if (!(can & Bit(c))) continue;
                Board next = b;
                Tap(p_, next, c);
                Node child = Visit(next);
                // Returns before anything is stored, so an average over part of the children never
                // reaches `memo_`.
                if (over_) return {};
                // A colour beyond the 13 visible places scores 13, one more than the last visible
                // distance of 12, so unseen colours tie with each other.
                int when = kVisibleQueue;
                for (int q = b.next; q < int(p_.queue.size()) && q < b.next + kVisibleQueue; ++q)
                    if (p_.queue[size_t(q)] == p_.cars[size_t(c)].color) {
                        when = q - b.next;
                        break;
                    }
                soonest = std::min(soonest, when);
                kids.push_back({when, child});
                ++count;
                n.random += child.random;
                n.win = n.win || child.win;
            }
            // The mean over the children: two taps with chances 1 and 0.5 give 0.75. The reader's
            // mean below takes only the children at `soonest`. A position with no tap left keeps 0
            // and no win.
            if (count > 0) n.random /= count;
            for (const auto& kid : kids)
                if (kid.first == soonest) {
                    n.reader += kid.second.reader;
                    ++readers;
                }
            if (readers > 0) n.reader /= readers;
        }
        if (long(memo_.size()) >= limit_) {
            over_ = true;
            return {};
        }
        memo_.emplace(k, n);
        return n;
    }

    const Puzzle& p_;
    long limit_;
    bool over_ = false;
    std::unordered_map<Key, Node, KeyHash> memo_;
};

}  // namespace

Analysis Analyse(const Puzzle& p, long positionLimit) {
    return Tree(p, positionLimit).Run();
}

SolveResult Solve(const Puzzle& p, const SolveOptions& options) {
    return Search(p, options).Run();
}

Board PlayGreedy(const Puzzle& p, std::vector<int>* taps) {
    Board b = StartBoard(p);
    while (!b.won && !b.lost) {
        int pick = -1, any = -1;
        const int head = p.queue[size_t(b.next)];
        for (int c = 0; c < int(p.cars.size()); ++c) {
            if (!CanTap(p, b, c)) continue;
            if (any < 0) any = c;
            if (pick < 0 && p.cars[size_t(c)].color == head) pick = c;
        }
        if (pick < 0) pick = any;
        if (pick < 0) break;  // nothing can leave: only a faulty layout gets here
        Tap(p, b, pick);
        if (taps) taps->push_back(pick);
    }
    return b;
}

Difficulty Measure(const Puzzle& p, int playouts, std::uint32_t seed) {
    Difficulty d;
    // Caps are tried from 1 up, so the first one solved is the fewest. A search that gives up
    // leaves `minParked` at 0, because a win under a higher cap would no longer prove the lower
    // one impossible.
    for (int k = 1; k <= p.slots; ++k) {
        SolveOptions o;
        o.maxParked = k;
        SolveResult r = Solve(p, o);
        if (k == p.slots) d.solverStates = r.states;
        if (r.status == SolveResult::Status::Solved) {
            d.minParked = k;
            d.solverStates = Solve(p).states;
            break;
        }
        if (r.status == SolveResult::Status::GaveUp) break;
    }
    d.greedyWins = PlayGreedy(p).won;
    // One generator serves both sets of games in turn, so the draws of the second set depend on
    // `playouts` as well as on `seed`.
    std::mt19937 rng(seed);
    int wins = 0;
    std::vector<int> options;
    for (int g = 0; g < playouts; ++g) {
        Board b = StartBoard(p);
        while (!b.won && !b.lost) {
            options.clear();
            for (int c = 0; c < int(p.cars.size()); ++c)
                if (CanTap(p, b, c)) options.push_back(c);
            if (options.empty()) break;
            Tap(p, b, options[std::uniform_int_distribution<size_t>(0, options.size() - 1)(rng)]);
        }
        wins += b.won;
    }
    d.randomWinRate = playouts > 0 ? double(wins) / playouts : 0;

    constexpr int kVisible = 13;  // queue places on screen
    wins = 0;
    for (int g = 0; g < playouts; ++g) {
        Board b = StartBoard(p);
        while (!b.won && !b.lost) {
            options.clear();
            int best = 1 << 30;
            for (int c = 0; c < int(p.cars.size()); ++c) {
                if (!CanTap(p, b, c)) continue;
                int when = kVisible;
                for (int q = b.next; q < int(p.queue.size()) && q < b.next + kVisible; ++q)
                    if (p.queue[size_t(q)] == p.cars[size_t(c)].color) {
                        when = q - b.next;
                        break;
                    }
                // Distances 5, 3, 3 leave the last two cars: the first 3 clears the list, the
                // second ties and joins it.
                if (when < best) options.clear(), best = when;
                if (when == best) options.push_back(c);
            }
            if (options.empty()) break;
            Tap(p, b, options[std::uniform_int_distribution<size_t>(0, options.size() - 1)(rng)]);
        }
        wins += b.won;
    }
    d.lookaheadWinRate = playouts > 0 ? double(wins) / playouts : 0;
    return d;
}

}  // namespace rules
