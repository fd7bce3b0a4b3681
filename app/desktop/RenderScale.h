#pragma once
// How many pixels a frame is drawn with, as a fraction of the screen's: the
// page caps the device pixel ratio and lowers it further while the frame rate
// stays short of the target, then raises it again once the frames are fast for
// a good while (the gap between the two thresholds and the longer wait to rise
// keep it from hunting). Only drawn frames count: an idle board says nothing.
class RenderScale {
  public:
    static constexpr float kMin = 0.5f, kMax = 1.0f, kStep = 0.85f;
    /// A frame drew in the end `intervalMs` after the previous drawn frame began.
    /// Returns true when the scale changed (the caller resizes its buffer).
    bool FrameDrawn(double intervalMs, int targetFrameRate);
    float scale() const { return scale_; }

  private:
    static constexpr int kLowFrames = 20, kHighFrames = 120;
    float scale_ = kMax;
    int raiseAfter_ = kHighFrames;  // doubles each time a rise had to be taken back
    bool raised_ = false;
    int frames_ = 0;
    double sumMs_ = 0;
};
