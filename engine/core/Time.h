#pragma once
// The engine's clocks. Game time is scaled by timeScale (0 freezes it and with
// it every scaled routine and tween); unscaled time runs with the frames; real
// time is the wall clock on a device and the frame clock headless.
#include <cstdint>

namespace engine {

struct Time {
    double time = 0;          // game seconds since start (scaled)
    double unscaledTime = 0;  // seconds of frames since start
    double realtime = 0;      // real seconds since start
    float deltaTime = 0;      // this frame, scaled
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    std::uint64_t frameCount = 0;
    /// Frames in which game time moved (none while a pause holds the scale at 0):
    /// a replay of the player's taps counts these, as paused frames change no play.
    std::uint64_t runningFrames = 0;
};

}  // namespace engine
