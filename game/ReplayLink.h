#pragma once
// A replay as a link: the level and the taps with their times, small enough
// for the fragment of the page's address (#replay=CODE).
//
// CODE is base64url (no padding) of: a version byte (1), then unsigned
// LEB128 varints: the level number (1-based), the number of taps, per tap
// the frames (1/60 s) run before it since the previous tap (or the level's
// start) and the index of the car tapped in the game's car list, and last
// the frames run after the last tap (the win's sequence). A tap runs a frame
// of its own, as the driver's `tap car` does, so the link replays the
// recorded frames exactly. The game makes one of the player's own taps
// (ReplayRecorder); the driver plays one back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

struct Replay {
    static constexpr int kVersion = 1;
    /// The run's seed a link is played with (a fresh profile's).
    static constexpr std::uint32_t kSeed = 1;
    /// What a link may hold: more taps, or a longer wait, reads as damaged.
    static constexpr int kMaxTaps = 4096;
    static constexpr long kMaxFrames = 60L * 3600;  // an hour between two taps is no replay
    struct Tap {
        long frames = 0;  // before the tap
        int car = 0;
    };
    int level = 1;
    std::vector<Tap> taps;
    long tailFrames = 0;
};

/// The code for the fragment.
std::string EncodeReplay(const Replay& replay);
/// Reads a code, or a whole link whose fragment holds `replay=CODE`. Errors
/// say what is wrong: not a replay link, made by another version, damaged.
engine::Result<Replay> DecodeReplay(std::string_view linkOrCode);
