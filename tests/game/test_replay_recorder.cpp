// The player's taps as a replay link's waits: counted as a fresh game plays
// them, and refused, with the reason, for anything a link cannot replay.
#include <gtest/gtest.h>

#include <string>

#include "game/ReplayRecorder.h"

namespace {

TEST(ReplayRecorder, TapsBecomeTheWaitsAFreshGamePlays) {
    ReplayRecorder r;
    r.Begin(7, 7, 10, true);
    r.Tap(3, 20, true, false);
    r.Tap(1, 21, true, false);  // the very next frame: no wait between
    r.Tap(0, 40, true, false);
    EXPECT_FALSE(r.Make().ok()) << "no link before the win";
    r.WinShown(100);
    auto made = r.Make();
    ASSERT_TRUE(made.ok()) << made.error();
    const Replay& p = made.value();
    EXPECT_EQ(p.level, 7);
    ASSERT_EQ(p.taps.size(), 3u);
    // The build's frame and each tap's frame are frames of their own.
    EXPECT_EQ(p.taps[0].frames, 9);
    EXPECT_EQ(p.taps[0].car, 3);
    EXPECT_EQ(p.taps[1].frames, 0);
    EXPECT_EQ(p.taps[2].frames, 18);
    EXPECT_EQ(p.tailFrames, 60 + ReplayRecorder::kWinFrames);
    auto back = DecodeReplay("#replay=" + EncodeReplay(p));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().taps[2].frames, 18);

    // A new build starts again, taps and reasons alike.
    r.Refuse("Shuffle was used");
    r.Begin(8, 8, 200, true);
    r.Tap(2, 260, true, false);
    r.WinShown(300);
    ASSERT_TRUE(r.Make().ok()) << r.Make().error();
    EXPECT_EQ(r.Make().value().taps.size(), 1u);
}

TEST(ReplayRecorder, WhatALinkCannotReplayIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        void (*play)(ReplayRecorder&);
        const char* says;
    } cases[] = {
        {"a booster", [](ReplayRecorder& r) { r.Refuse("Sort was used"); }, "Sort was used"},
        {"two taps in one frame",
         [](ReplayRecorder& r) {
             r.Tap(1, 30, true, false);
             r.Tap(2, 30, true, false);
         },
         "same moment"},
        {"a tap while paused", [](ReplayRecorder& r) { r.Tap(1, 30, true, true); }, "stood still"},
        {"a car a centre tap misses", [](ReplayRecorder& r) { r.Tap(1, 30, false, false); },
         "cannot reach"},
        {"more taps than a link holds",
         [](ReplayRecorder& r) {
             for (int i = 0; i <= Replay::kMaxTaps; ++i)
                 r.Tap(0, std::uint64_t(20 + 2 * i), true, false);
         },
         "too many taps"},
        {"an hour's wait",
         [](ReplayRecorder& r) {
             r.Tap(0, 20 + std::uint64_t(Replay::kMaxFrames) + 5, true, false);
         },
         "too long"},
    };
    for (const Case& c : cases) {
        ReplayRecorder r;
        r.Begin(4, 4, 10, true);
        r.Tap(0, 15, true, false);
        c.play(r);
        r.Refuse("a later reason");  // the first reason is the one told
        r.WinShown(500);
        auto made = r.Make();
        ASSERT_FALSE(made.ok()) << c.what;
        EXPECT_NE(made.error().find(c.says), std::string::npos) << c.what << ": " << made.error();
    }
    // A start a fresh game would not make: the endless tail, another seed or tutorial.
    ReplayRecorder tail;
    tail.Begin(30, 95, 10, true);
    tail.Tap(0, 15, true, false);
    tail.WinShown(50);
    EXPECT_FALSE(tail.Make().ok());
    ReplayRecorder unlike;
    unlike.Begin(1, 1, 10, false);
    unlike.Tap(0, 15, true, false);
    unlike.WinShown(50);
    EXPECT_FALSE(unlike.Make().ok());
    // After the win nothing more is recorded or refused.
    ReplayRecorder won;
    won.Begin(4, 4, 10, true);
    won.Tap(0, 15, true, false);
    won.WinShown(50);
    won.Refuse("Sort was used");
    won.Tap(1, 60, true, false);
    ASSERT_TRUE(won.Make().ok());
    EXPECT_EQ(won.Make().value().taps.size(), 1u);
}

}  // namespace
