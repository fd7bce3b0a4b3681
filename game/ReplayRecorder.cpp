/*
 * Keeps the taps of one game by absolute frame and turns them into the waits of a Replay on
 * request. Begin resets the record, Tap and Refuse add to it until WinShown closes it, and after
 * that Make can succeed. A single refusal is enough to make Make fail, even though later taps are
 * still stored.
 */
#include "game/ReplayRecorder.h"

ReplayRecorder::ReplayRecorder() {
    taps_.reserve(Replay::kMaxTaps);
}

void ReplayRecorder::Begin(int level, int shown, std::uint64_t frame, bool freshStart) {
    // clear() keeps the capacity reserved in the constructor, so recording does not allocate.
    taps_.clear();
    level_ = level;
    start_ = frame;
    winFrame_ = 0;
    begun_ = true;
    winShown_ = false;
    refusal_ = nullptr;
    if (level != shown) refusal_ = "levels past the last one cannot be shared yet";
    // When both conditions hold, this reason replaces the one set just above.
    if (!freshStart) refusal_ = "this game did not start as a new player's would";
}

void ReplayRecorder::Refuse(const char* reason) {
    if (!refusal_ && !winShown_) refusal_ = reason;
}

void ReplayRecorder::Tap(int car, std::uint64_t frame, bool centreReachesIt, bool paused) {
    if (!begun_ || winShown_) return;
    if (paused) return Refuse("a car was tapped while the game stood still");
    if (!centreReachesIt) return Refuse("a car was tapped where a replay cannot reach it");
    // A replay runs a frame of its own for each tap: two in one frame cannot be played.
    const std::uint64_t after = (taps_.empty() ? start_ : taps_.back().frame) + 1;
    // Comes before the subtraction below, which would wrap round on unsigned numbers if `frame`
    // were smaller.
    if (frame < after) return Refuse("two cars were tapped at the same moment");
    if (frame - after > std::uint64_t(Replay::kMaxFrames))
        return Refuse("the game waited too long between two taps");
    if (taps_.size() >= size_t(Replay::kMaxTaps)) return Refuse("the game has too many taps");
    taps_.push_back({frame, car});
}

void ReplayRecorder::WinShown(std::uint64_t frame) {
    if (!begun_ || winShown_) return;
    winShown_ = true;
    winFrame_ = frame;
}

engine::Result<Replay> ReplayRecorder::Make() const {
    if (!begun_ || !winShown_) return engine::Fail("the level is not won yet");
    if (refusal_) return engine::Fail(refusal_);
    if (taps_.empty()) return engine::Fail("the game has no taps");
    Replay r;
    r.level = level_;
    r.taps.reserve(taps_.size());
    // Counted as a fresh game plays them: the frames after the build's frame,
    // and after each tap's own frame.
    std::uint64_t after = start_ + 1;
    for (const Taken& t : taps_) {
        // With a start at frame 100 and taps at 131 and 150, the waits are 131 - 101 = 30 and 150
        // - 132 = 18.
        r.taps.push_back({long(t.frame - after), t.car});
        after = t.frame + 1;
    }
    const std::uint64_t last = taps_.back().frame;
    // A win at frame 200 after a last tap at 150 gives 50, plus 90 for the popup: a tail of 140. A
    // win no later than the tap counts as 0 instead of wrapping.
    const long toWin = winFrame_ > last ? long(winFrame_ - last) : 0;
    r.tailFrames = toWin + kWinFrames;
    if (r.tailFrames > Replay::kMaxFrames) return engine::Fail("the game waited too long to win");
    return r;
}
