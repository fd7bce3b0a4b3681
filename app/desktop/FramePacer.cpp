/*
 * Paces frames by one due time, which Begin moves on and WaitMs measures against.
 */
#include "app/desktop/FramePacer.h"

#include <algorithm>

bool FramePacer::Begin(double nowMs, int targetFrameRate) {
    periodMs_ = targetFrameRate > 0 ? 1000.0 / targetFrameRate : 0;
    if (periodMs_ <= 0) return true;
    // With a frame due at 100 ms, a call at 98 passes and one at 97.9 does not.
    if (nowMs < dueMs_ - kSlackMs) return false;
    if (nowMs - dueMs_ > periodMs_)
        dueMs_ = nowMs + periodMs_;  // far behind (a stall, a hidden tab): start a new grid
    else
        dueMs_ = std::min(dueMs_ + periodMs_, nowMs + periodMs_);
    return true;
}

double FramePacer::WaitMs(double nowMs) const {
    if (periodMs_ <= 0) return 0;
    const double wait = dueMs_ - nowMs;
    return wait > kSlackMs ? wait : 0;
}
