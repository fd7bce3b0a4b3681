#pragma once
// The rules model (rules/Puzzle.h) of the level in play, read from the live
// game at a quiet moment, so the solver can answer from where the player
// stands: the cars on the board with their lanes, the garages with the cars
// still inside, the belts, the slots with their parked cars and the queue.
//
// Reading moves nothing in the game: lanes come from the cars' own forward
// rays tested against the other cars' colliders one pair at a time, a car
// still inside its garage is placed where its garage will put it (its shape
// from a car of its template; when the pool has built none yet, one is built
// and put back at once), and a belt car is followed frame by frame along the
// stretch of its belt that is in sight.
#include <vector>

#include "engine/core/Result.h"
#include "rules/Puzzle.h"

struct GamePlay;

struct PlayRules {
    rules::Puzzle puzzle;
    rules::Board board;
    /// Per model car: its index in the level's car list, -1 while it waits in its garage.
    std::vector<int> carIndex;

    /// The model car of an entry of the level's car list; -1 when that entry is gone.
    int ModelOf(int carIndex) const;
};

/// No car on its way, no passenger walking, no boarding chain or stall
/// running, every garage with cars inside holding one in its exit (or about
/// to release): the moment the model describes exactly.
bool IsQuietMoment(const GamePlay& play);

/// The model at this moment; requires IsQuietMoment (an error says so
/// otherwise). Fails also on a level bigger than the model holds (64 cars, 8 slots).
engine::Result<PlayRules> ReadPlayRules(const GamePlay& play);
