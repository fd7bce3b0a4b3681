#pragma once
// Keeps the game to AppServices::targetFrameRate where the display would run
// it faster: a 120 or 144 Hz screen, a browser's animation frames, a window
// whose buffer swap does not wait (minimised, vsync off, a virtual display).
// Frames stay on a fixed grid of the target period, so their average rate is
// the target; none is dropped on a display a little faster than the target.
class FramePacer {
  public:
    /// Whether a frame may start at `nowMs`; when it may, it is counted and the
    /// next one is scheduled. A target <= 0 lets every frame through.
    bool Begin(double nowMs, int targetFrameRate);
    /// How long to wait from `nowMs` for the next frame; 0 when it is due (or
    /// nearly: a display's callbacks jitter) or there is no target.
    double WaitMs(double nowMs) const;

  private:
    static constexpr double kSlackMs = 2;
    double periodMs_ = 0;
    double dueMs_ = -1e300;
};
