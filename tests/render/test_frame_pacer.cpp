#include <gtest/gtest.h>

#include "app/desktop/FramePacer.h"

namespace {

// Frames started over ten seconds of display callbacks at `hz`, which jitter a little.
int FramesRun(double hz, int target) {
    FramePacer pacer;
    int frames = 0;
    for (int i = 0; i < int(hz * 10); ++i)
        frames += pacer.Begin(i * 1000.0 / hz + (i % 3 - 1) * 0.8, target);
    return frames;
}

TEST(FramePacer, KeepsToTheTargetOnFasterDisplaysAndDropsNoneAtItsRate) {
    struct Case {
        double hz;
        int target;
        int least, most;
    };
    const Case cases[] = {
        {60, 60, 600, 600},  {59.94, 60, 599, 599}, {60.1, 60, 601, 601},
        {90, 60, 595, 610},  {120, 60, 595, 605},   {144, 60, 595, 620},
        {240, 60, 595, 605}, {60, 30, 300, 300},    {144, 0, 1440, 1440},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, target " << c.target);
        const int frames = FramesRun(c.hz, c.target);
        EXPECT_GE(frames, c.least);
        EXPECT_LE(frames, c.most);
    }
}

TEST(FramePacer, FramesThatEndEarlyWaitForTheirTurn) {
    // A loop whose swap never blocks: 1 ms of work, then the wait, overslept a little.
    FramePacer pacer;
    double now = 0;
    int frames = 0;
    while (now < 10000) {
        ASSERT_TRUE(pacer.Begin(now, 60));
        ++frames;
        now += 1;
        const double wait = pacer.WaitMs(now);
        EXPECT_GT(wait, 14);
        now += wait + 0.1;
    }
    EXPECT_NEAR(frames, 600, 2);
}

}  // namespace
