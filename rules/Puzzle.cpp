/*
 * Plays a puzzle by its rules alone on a Board value, with cars kept as bits of a 64-bit set so
 * that lane and exit tests are single masks. With garages in play, NumberGarageCars must run
 * first, since the sizes and ranks it fills decide what is still inside. StartBoard gives the
 * first position, Tappable says which cars may go, and Tap calls Leave, parks the car and boards
 * the queue. `remaining` also counts cars still inside a garage, so a test of what stands in the
 * way goes through OnBoard.
 */
#include "rules/Puzzle.h"

namespace rules {

int Board::Parked(int slots) const {
    int n = 0;
    for (int i = 0; i < slots; ++i) n += slotCar[size_t(i)] >= 0;
    return n;
}

void NumberGarageCars(Puzzle& p) {
    p.garageSize.assign(p.garageExit.size(), 0);
    for (PuzzleCar& c : p.cars) {
        if (c.garage < 0) continue;
        if (c.garage >= int(p.garageSize.size())) p.garageSize.resize(size_t(c.garage) + 1, 0);
        p.garageSize[size_t(c.garage)] += 1;
        c.rank = 0;
        // The rank is the number of cars ahead in the `before` chain: with cars 5, 6, 7 released
        // in that order, car 7 steps to 6 and then 5 and gets rank 2. The chain must end in -1, or
        // the loop does not end.
        for (int k = c.before; k >= 0; k = p.cars[size_t(k)].before) c.rank += 1;
    }
}

namespace {

// The car a garage let out last, -1 before its first.
int LastOut(const Puzzle& p, const Board& b, int garage) {
    const int rank = b.released[size_t(garage)] - 1;
    if (rank < 0) return -1;
    for (int i = 0; i < int(p.cars.size()); ++i)
        if (p.cars[size_t(i)].garage == garage && p.cars[size_t(i)].rank == rank) return i;
    return -1;
}

// The garage looks at its exit: clear of every car on the board, and its own
// last car gone, it lets the next one out.
void Look(const Puzzle& p, Board& b, int garage) {
    if (b.released[size_t(garage)] >= p.garageSize[size_t(garage)]) return;
    const int last = LastOut(p, b, garage);
    if (last >= 0 && (b.remaining & Bit(last))) return;
    if (p.garageExit[size_t(garage)] & OnBoard(p, b)) return;
    // At most one car per look: the one just counted is now on the board and holds this garage
    // until it leaves.
    b.released[size_t(garage)] += 1;
}

}  // namespace

Board StartBoard(const Puzzle& p) {
    Board b;
    // Garage cars get their bit from the start as well; it is `released` that keeps them off the
    // board. Bit shifts a 64-bit value, so car numbers must stay below 64.
    for (size_t i = 0; i < p.cars.size(); ++i) b.remaining |= Bit(int(i));
    b.slotCar.fill(-1);
    b.fill.fill(0);
    b.released.fill(0);
    b.won = p.queue.empty();
    LookIntoGarages(p, b);
    return b;
}

void LookIntoGarages(const Puzzle& p, Board& b) {
    // Each Look sees the cars let out by the garages before it, so the order can decide which of
    // two opens.
    for (int g = 0; g < int(p.garageSize.size()); ++g) Look(p, b, g);
}

CarSet OnBoard(const Puzzle& p, const Board& b) {
    CarSet on = b.remaining;
    for (size_t i = 0; i < p.cars.size(); ++i) {
        const PuzzleCar& c = p.cars[i];
        if (c.garage >= 0 && c.rank >= b.released[size_t(c.garage)])
            on &= ~Bit(int(i));  // still inside
    }
    return on;
}

bool IsFreeAmong(const Puzzle& p, CarSet onBoard, int car) {
    const PuzzleCar& c = p.cars[size_t(car)];
    if (!c.OnBelt()) return (c.blockers & onBoard) == 0;
    for (CarSet lane : c.beltLanes)
        if ((lane & onBoard) == 0) return true;
    return false;
}

bool IsFree(const Puzzle& p, const Board& b, int car) {
    return IsFreeAmong(p, OnBoard(p, b), car);
}

bool IsRevealed(const Puzzle& p, const Board& b, int car) {
    const PuzzleCar& c = p.cars[size_t(car)];
    if (!(OnBoard(p, b) & Bit(car))) return false;
    // Tested on `remaining`, not on the board set: a front car still inside its garage has not
    // left and keeps this one hidden.
    return !c.mystery || (c.front >= 0 && !(b.remaining & Bit(c.front)));
}

bool CanTap(const Puzzle& p, const Board& b, int car) {
    return (Tappable(p, b) & Bit(car)) != 0;
}

CarSet Tappable(const Puzzle& p, const Board& b) {
    if (b.won || b.lost || b.Parked(p.slots) >= p.slots) return 0;
    const CarSet on = OnBoard(p, b);
    CarSet out = 0;
    for (int i = 0; i < int(p.cars.size()); ++i) {
        if (!(on & Bit(i))) continue;
        const PuzzleCar& c = p.cars[size_t(i)];
        // IsRevealed's rule again, against the board set worked out above; a change to one must be
        // made to the other.
        if (c.mystery && (c.front < 0 || (b.remaining & Bit(c.front)))) continue;
        if (IsFreeAmong(p, on, i)) out |= Bit(i);
    }
    return out;
}

void Leave(const Puzzle& p, Board& b, int car) {
    b.remaining &= ~Bit(car);
    // The garages the car held look again. One that named it in its exit
    // after the car came out looks before the car's own garage, so the car's
    // own next one does not hold it: that garage lets its car out first.
    const int own = p.cars[size_t(car)].garage;
    for (int g = int(p.garageSize.size()) - 1; g >= 0; --g)
        if (g != own && (p.garageExit[size_t(g)] & Bit(car))) Look(p, b, g);
    if (own >= 0) Look(p, b, own);
}

void Tap(const Puzzle& p, Board& b, int car) {
    Leave(p, b, car);
    for (int i = 0; i < p.slots; ++i) {
        if (b.slotCar[size_t(i)] >= 0) continue;
        b.slotCar[size_t(i)] = std::int8_t(car);
        b.fill[size_t(i)] = 0;
        break;
    }
    while (b.next < int(p.queue.size())) {
        const int colour = p.queue[size_t(b.next)];
        int at = -1;
        for (int i = 0; i < p.slots && at < 0; ++i) {
            int c = b.slotCar[size_t(i)];
            if (c >= 0 && p.cars[size_t(c)].color == colour) at = i;
        }
        if (at < 0) break;
        b.next += 1;
        const int c = b.slotCar[size_t(at)];
        // With 4 seats the fourth passenger brings `fill` to 4 and the slot opens at once, so the
        // next passenger of that colour needs another parked car.
        if (++b.fill[size_t(at)] >= p.cars[size_t(c)].seats) {
            b.slotCar[size_t(at)] = -1;
            b.fill[size_t(at)] = 0;
        }
    }
    // The win is tested first: an emptied queue wins even with the slots taken. Otherwise the loop
    // stopped because the head matched no parked car, so full slots mean a loss.
    if (b.next >= int(p.queue.size()))
        b.won = true;
    else if (b.Parked(p.slots) >= p.slots)
        b.lost = true;
}

std::vector<std::string> StructureProblems(const Puzzle& p) {
    std::vector<std::string> out;
    const int n = int(p.cars.size());
    for (int i = 0; i < n; ++i)
        if (p.cars[size_t(i)].mystery && p.cars[size_t(i)].front < 0)
            out.push_back("car " + std::to_string(i) +
                          " is a mystery car with no car in front of it: it never opens");
    // Peel off cars that could leave once the ones peeled before them have.
    CarSet left = 0, all = 0;
    for (int i = 0; i < n; ++i) all |= Bit(i);
    bool progress = true;
    // Passes repeat until one adds nothing. `left` only grows, and that only clears obstacles, so
    // the order of peeling cannot change the final set. If 0 blocks 1 and 1 blocks 2, one pass
    // takes all three; with 2 also blocking 0, none is taken.
    while (progress) {
        progress = false;
        for (int i = 0; i < n; ++i) {
            if (left & Bit(i)) continue;
            const PuzzleCar& c = p.cars[size_t(i)];
            CarSet waitFor = (c.front >= 0 ? Bit(c.front) : 0) |
                             (c.before >= 0 ? Bit(c.before) : 0) |
                             (c.garage >= 0 ? p.garageExit[size_t(c.garage)] : 0);
            bool lane = (c.blockers & ~left & all) == 0;
            if (c.OnBelt()) {
                lane = false;
                for (CarSet l : c.beltLanes) lane = lane || (l & ~left & all) == 0;
            }
            if (lane && (waitFor & ~left & all) == 0) {
                left |= Bit(i);
                progress = true;
            }
        }
    }
    if (left != all) {
        std::string stuck;
        for (int i = 0; i < n; ++i)
            if (!(left & Bit(i))) stuck += (stuck.empty() ? "" : ", ") + std::to_string(i);
        out.push_back("cars " + stuck +
                      " block each other's lanes in a ring: none of them can ever leave");
    }
    return out;
}

}  // namespace rules
