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

  private:
    LevelSession() = default;
    std::string tempDir_;
    std::unique_ptr<HeadlessGame> game_;
};

/// The level number in a file name such as "level_007.json"; 0 when it has none.
int LevelNumberOf(const std::string& path);

/// The level a file is shown as: its number, or 2 for an unnumbered file
/// (a later level, so no tutorial).
int IndexFor(const std::string& path);

/// The puzzle of the board the session has just built, read from the game
/// itself: lanes through the cars' own forward rays, mystery cars through the
/// car each registered behind, seats from the templates. Runs 0.4 s of the
/// level so that mystery cars have registered. With `steadyBelts` a belt
/// place counts only together with the step before it, so a gap open for one
/// step alone (a car just moved back to the tail, not yet hidden) is no way out.
engine::Result<Puzzle> ReadPuzzle(LevelSession& session, bool steadyBelts = false);

/// No car on its way, no passenger walking, no boarding chain or stall running.
bool Settled(HeadlessGame& game);

struct Recording {
    std::string script;  // the driver commands, with comments
    int taps = 0;
    float seconds = 0;  // game time the script runs
};

/// Plays `taps` in the session, waiting after each until the game settles,
/// checks after each that the game agrees with the puzzle, and returns the
/// commands that reproduce the game up to the win. With `spare`, a car that
/// has only just come free (into sight on its belt, out of its garage) is
/// tapped a step later, once it is still free, so a replay whose frames fall a
/// little off (as after a won level) does not tap on the edge; an order that
/// needs a car free for single steps then fails, and can be recorded again
/// in a fresh session without `spare`.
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
