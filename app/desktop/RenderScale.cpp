#include "app/desktop/RenderScale.h"

#include <algorithm>

bool RenderScale::FrameDrawn(double intervalMs, int targetFrameRate) {
    if (targetFrameRate <= 0 || intervalMs <= 0) return false;
    // A stall (a hidden tab, a dragged window) says nothing about drawing.
    if (intervalMs > 1000) return false;
    frames_ += 1;
    sumMs_ += intervalMs;
    const double periodMs = 1000.0 / targetFrameRate;
    const double averageMs = sumMs_ / frames_;
    float next = scale_;
    if (frames_ >= kLowFrames && averageMs > periodMs / 0.75) {
        next = std::max(kMin, scale_ * kStep);  // under 3/4 of the rate: fewer pixels
        if (raised_) raiseAfter_ = std::min(raiseAfter_ * 2, 64 * kHighFrames);
        raised_ = false;
    } else if (frames_ >= raiseAfter_ && averageMs < periodMs / 0.95) {
        next = std::min(kMax, scale_ / kStep);  // near the rate for a good while: more
        raised_ = next != scale_;
    } else if (frames_ < raiseAfter_) {
        return false;
    }
    // Decided (or steady for a long window): judge the next frames afresh.
    frames_ = 0;
    sumMs_ = 0;
    if (next == scale_) return false;
    scale_ = next;
    return true;
}
