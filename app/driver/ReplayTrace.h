#pragma once
// The game's state along a recording, as hashes: one of the state at the end
// and one every `every` frames on the way. Two builds that play a recording
// the same give the same trace, so a stored trace proves a build plays the
// game as the one that made it, and the first mark that differs says where
// the two part.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

struct ReplayTrace {
    /// Frames the recording ran, from the game's first frame.
    std::uint64_t frames = 0;
    /// The game's part of the state object (GameStateOf) at the end.
    std::uint64_t end = 0;
    /// marks[k] is the game's state after frame (k + 1) * every, folded to 32 bits.
    std::vector<std::uint32_t> marks;
    bool won = false;
};

/// The shipped level `level` (1-based) played from a fresh in-memory profile
/// on seed 1 with `script` (driver commands). A bad script line is the error,
/// naming the line. `every` must be at least 1.
engine::Result<ReplayTrace> TraceRecording(const std::string& assetsDir, int level,
                                           const std::string& script, int every);

/// Like TraceRecording, but writes the state line of every frame from `from`
/// to `to` (inclusive) to `out` instead: diff two builds' lines to see the
/// field that parts first.
engine::Result<void> PrintRecordingStates(const std::string& assetsDir, int level,
                                          const std::string& script, std::uint64_t from,
                                          std::uint64_t to, std::string& out);

/// 64-bit FNV-1a of `text`.
std::uint64_t HashText(const std::string& text);

/// The part of a state line (StateJson) that is the game itself: the board, slots,
/// queue, garages, belts, coins, the level, win and loss, open popups, the clock and
/// analytics events, with each car's screen point left out. Looks, services and new
/// presentation fields stay out, so adding a state field does not change the stored
/// hashes; a changed rule or level does. A line that is not JSON comes back as it is.
std::string GameStateOf(const std::string& stateJson);
