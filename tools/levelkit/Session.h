#pragma once
// One level in the real game, headless, as a player meets it: the level is
// the text at its place in the list and the saved progress points at it, so
// the controller builds it at start (it reads progress only when it is made).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/driver/HeadlessGame.h"
#include "engine/core/Result.h"
#include "rules/Puzzle.h"

namespace levelkit {

// The tools speak the rules model's words unqualified.
using namespace rules;

class LevelSession {
  public:
    /// Plays one level file on its own (it need not be in any folder yet),
    /// shown as level `levelIndex`.
    static engine::Result<std::unique_ptr<LevelSession>> OpenFile(const std::string& assetsDir,
                                                                  const std::string& levelFile,
                                                                  int levelIndex,
                                                                  std::uint32_t seed = 1);
    ~LevelSession();

    HeadlessGame& game() { return *game_; }
    /// Starts the level again in a fresh game, in place of this one (the
    /// game's objects are one per process: two games cannot run side by
    /// side). References into the old game are gone.
    engine::Result<void> Restart();

  private:
    LevelSession() = default;
    engine::Result<void> Start();
    std::string assetsDir_;
    int levelIndex_ = 0;
    std::uint32_t seed_ = 1;
    std::string tempDir_;
    std::unique_ptr<HeadlessGame> game_;
};

/// The level number in a file name such as "level_007.json"; 0 when it has none.
int LevelNumberOf(const std::string& path);

/// The level a file is shown as: its number, or 2 for an unnumbered file
/// (a later level, so no tutorial).
int IndexFor(const std::string& path);

/// How long a belt car must stand in sight with a clear lane for a person
/// to tap it: one who waits for the car to come round and taps at most about
/// every 0.3 s. Figures, bands and proofs are read this way unless told.
inline constexpr float kPersonBeltWindow = 0.3f;

/// The puzzle of the board the session has just built, read from the game
/// itself: lanes through the cars' own forward rays, mystery cars through the
/// car each registered behind, seats from the templates. Runs 0.4 s of the
/// level so that mystery cars have registered. A belt car may go at a place
/// of its round where it stays in sight for `beltWindow` seconds, frame by
/// frame, with no car in its lane all that while; with `beltWindow` 0 every
/// tenth of a second counts alone (the plain reading: a gap of two frames
/// that falls on a tenth is a way out, which no player can use).
engine::Result<Puzzle> ReadPuzzle(LevelSession& session, float beltWindow = kPersonBeltWindow);

/// No car on its way, no passenger walking, no boarding chain or stall running.
bool Settled(HeadlessGame& game);

struct Recording {
    std::string script;  // the driver commands, with comments
    int taps = 0;
    float seconds = 0;  // game time the script runs
    /// The fewest frames by which any belt tap could come earlier or later
    /// and still find its car free (-1: no belt tap).
    int beltMargin = -1;
};

/// Frames a belt tap keeps from either edge of its window when it can: a
/// replay that runs up to this many frames off still taps the car.
inline constexpr int kBeltMargin = 6;

/// Plays `taps` in the session, waiting after each until the game settles,
/// checks after each that the game agrees with the puzzle, and returns the
/// commands that reproduce the game up to the win. The first tap waits two
/// steps after the queue has run in. A belt car is tapped in the middle of
/// the widest window in which it stands free over its belt's next round
/// (found on a fresh game replaying the commands so far), so a replay whose
/// frames fall a little off (as after a won level) does not tap on the edge.
/// With `spare`, a car that has only just come out of its garage is tapped a
/// step later, once it is still free; an order that needs a car free for
/// single steps then fails, and can be recorded again without `spare`.
engine::Result<Recording> RecordWin(LevelSession& session, const Puzzle& puzzle,
                                    const std::vector<int>& taps, const std::string& title,
                                    bool spare = true);

/// The same for a tap order found by hand, on a level the puzzle model leaves
/// out (garages, belts): each tap must send its car, no tap may lose the level
/// and the order must win. Indices are those of the game's car list, which
/// grows as garages release cars.
engine::Result<Recording> RecordTaps(LevelSession& session, const std::vector<int>& taps,
                                     const std::string& title, bool spare = true);

struct PlayResult {
    bool won = false;
    bool lost = false;
    std::string finalState;  // the state line at the end
};

/// Runs a script in the session; a bad command is an error.
engine::Result<PlayResult> PlayScript(LevelSession& session, const std::string& script);

}  // namespace levelkit
