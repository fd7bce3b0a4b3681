#pragma once
// The player's own taps on the level being played, with their times, for
// the win popup's Share: the game as played, as a replay link. A link holds
// car taps and waits only, so a game that also used something a link cannot
// carry (a booster, an extra slot, a continue) keeps the first such reason
// instead, and Share says it rather than offer a link that would not replay.
//
// Times are counted in frames in which the game clock ran
// (engine::Time::runningFrames): a popup that stops the clock changes no
// play, so its frames are left out and the link replays on the fixed frames
// of a fresh game. Room for every tap a link may hold is reserved once:
// recording allocates nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "game/ReplayLink.h"

class ReplayRecorder {
  public:
    ReplayRecorder();

    /// Frames a link plays on after the win popup opens, so a watcher sees it.
    static constexpr long kWinFrames = 90;

    /// A level build, a new level or a restart, in running frame `frame` (a
    /// fresh game builds in a frame of its own before the first wait):
    /// the taps start again. `level` is the level text (1-based) and `shown`
    /// the number the player sees; a link names one number, so a game where
    /// they differ (the endless tail) cannot be shared. `freshStart` is false
    /// when the game does not start as a fresh profile's would (another seed,
    /// the first level without its tutorial): then neither can it.
    void Begin(int level, int shown, std::uint64_t frame, bool freshStart);
    /// An accepted tap on entry `car` of the level's car list, in running
    /// frame `frame`. `centreReachesIt`: a tap at the car's centre, as a
    /// replay taps, reaches this car; `paused`: the game clock stood still.
    void Tap(int car, std::uint64_t frame, bool centreReachesIt, bool paused);
    /// Something a link cannot carry happened; the first reason is kept
    /// ("Shuffle was used"). Ignored once the level is won.
    void Refuse(const char* reason);
    /// The win popup opened in running frame `frame`.
    void WinShown(std::uint64_t frame);

    /// The replay of the game so far, or why it cannot be one. Only after the
    /// win popup opened; allocates (a press of Share, never a frame of play).
    engine::Result<Replay> Make() const;

    /// What the last press of Share made: the link, or why none.
    std::string lastLink;
    std::string lastRefusal;

  private:
    struct Taken {
        std::uint64_t frame;
        int car;
    };
    std::vector<Taken> taps_;  // capacity Replay::kMaxTaps, reserved once
    int level_ = 0;
    std::uint64_t start_ = 0;
    std::uint64_t winFrame_ = 0;
    bool begun_ = false;
    bool winShown_ = false;
    const char* refusal_ = nullptr;  // a string literal
};
