#pragma once
// The puzzle of a level without the animation: which cars block which, the
// slots, the queue and the boarding rule, as the game plays them when the
// player waits for every drive and boarding to finish before the next tap.
//
//   - a car can be sent off when no car still on the board is in its lane
//     and, for a mystery car, the car in front of it has left;
//   - a garage looks at its exit at the start (garages in file order) and
//     whenever a car that holds it leaves (its own last car, or a car in its
//     exit): with no car on the board in the exit it lets its next car out.
//     A car still inside another garage holds nothing, so a garage may let
//     its car out before a car that will later stand in its exit; a belt car
//     can be sent off when, somewhere on its round in sight, no car stands in
//     its lane (the player waits for it);
//   - it takes the first free slot; with no free slot nothing happens;
//   - then, while the head of the queue has a parked car of its colour, the
//     head boards the first such car in slot order; a full car leaves and
//     frees its slot;
//   - the queue empty: won; every slot holding a parked car and the head
//     matching none: lost.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rules {

using CarSet = std::uint64_t;
inline constexpr int kMaxCars = 64;
inline constexpr int kMaxSlots = 8;
inline constexpr int kMaxGarages = 8;

inline CarSet Bit(int car) {
    return CarSet(1) << car;
}

struct PuzzleCar {
    int color = 0;
    int seats = 0;
    bool mystery = false;
    int front = -1;       // the car a mystery car waits for; -1 when none
    CarSet blockers = 0;  // cars whose body lies in this car's lane
    int garage = -1;      // the garage that releases it; -1 for board and belt cars
    int before = -1;      // the car its garage releases just before it; -1 for the first
    int rank = 0;         // its place in its garage's release order, 0 for the first
    /// A belt car: the cars in its lane at each place of its round where it
    /// is in sight; it can go when one of them holds no car on the board.
    std::vector<CarSet> beltLanes;
    bool OnBelt() const { return !beltLanes.empty(); }
};

struct Puzzle {
    /// Board cars in file order, belt cars in belt order, then each garage's
    /// cars in release order.
    std::vector<CarSet> garageExit;  // per garage: other cars standing in its exit
    std::vector<int> garageSize;     // per garage: how many cars it holds at the start
    std::vector<PuzzleCar> cars;
    std::vector<int> queue;  // passenger colours, head first
    int slots = 4;
};

struct Board {
    CarSet remaining = 0;                          // cars still on the board
    std::array<std::int8_t, kMaxSlots> slotCar{};  // parked car per slot in priority order, -1 free
    std::array<std::int8_t, kMaxSlots> fill{};     // passengers that car has taken
    std::array<std::int8_t, kMaxGarages> released{};  // cars each garage has let out
    int next = 0;                                  // queue position of the head
    bool won = false;
    bool lost = false;

    int Parked(int slots) const;
};

/// Fills `garageSize` and each garage car's `rank` from `garage` and
/// `before`; ReadPuzzle does it, a puzzle made by hand calls it once.
void NumberGarageCars(Puzzle& p);
/// The board before the first tap, after the garages' first look.
Board StartBoard(const Puzzle& p);
/// Each garage, in file order, whose own last car has gone and whose exit
/// holds no car on the board lets its next car out: the garages' first look,
/// or the look due on a board read in the middle of play.
void LookIntoGarages(const Puzzle& p, Board& b);
/// The cars standing on the board: not yet gone, and out of their garage.
CarSet OnBoard(const Puzzle& p, const Board& b);
/// Nothing on the board stands in the car's lane.
bool IsFree(const Puzzle& p, const Board& b, int car);
bool IsFreeAmong(const Puzzle& p, CarSet onBoard, int car);
/// The car is on the board and shows its colour.
bool IsRevealed(const Puzzle& p, const Board& b, int car);
/// A tap would send the car off: free, revealed, a slot open, the game not over.
bool CanTap(const Puzzle& p, const Board& b, int car);
/// The cars a tap would send off now, as a set.
CarSet Tappable(const Puzzle& p, const Board& b);
/// The car leaves the board, and the garages it held look again (no slot,
/// no queue): for orders of departure alone.
void Leave(const Puzzle& p, Board& b, int car);
/// Sends the car off and runs the queue until it waits; requires CanTap.
void Tap(const Puzzle& p, Board& b, int car);

/// Faults that make a level unplayable whatever the queue: lanes that block
/// each other in a ring, a mystery car with nothing in front of it.
std::vector<std::string> StructureProblems(const Puzzle& p);

}  // namespace rules
