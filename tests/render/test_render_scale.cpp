#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/RenderScale.h"

namespace {
// A display whose frame time grows with the pixels drawn: `fullMs` at scale 1.
struct Device {
    double fullMs;
    double FrameMs(float scale) const { return std::max(1000.0 / 60, fullMs * scale * scale); }
};
}  // namespace

// The scale settles where the frame rate holds, and does not hunt around it.
TEST(RenderScale, SettlesWhereTheRateHoldsWithoutHunting) {
    struct Case {
        const char* what;
        double fullMs;
        float least, most;  // where it settles
    };
    const Case cases[] = {
        {"fast enough at full size", 12, 1.0f, 1.0f},
        {"7.5 frames a second at full size", 133, RenderScale::kMin, RenderScale::kMin},
        {"twice too slow at full size", 33, 0.5f, 0.8f},
    };
    for (const Case& c : cases) {
        RenderScale rs;
        Device d{c.fullMs};
        int changes = 0;
        for (int i = 0; i < 60 * 60; ++i) changes += rs.FrameDrawn(d.FrameMs(rs.scale()), 60);
        EXPECT_GE(rs.scale(), c.least) << c.what;
        EXPECT_LE(rs.scale(), c.most) << c.what;
        EXPECT_LE(changes, 12) << c.what << ": a minute of frames changed the scale too often";
    }
}

TEST(RenderScale, RisesAgainOnceFramesAreFastAndIgnoresStalls) {
    RenderScale rs;
    for (int i = 0; i < 200; ++i) rs.FrameDrawn(100, 60);
    ASSERT_LT(rs.scale(), 1.0f);
    for (int i = 0; i < 60 * 30; ++i) rs.FrameDrawn(1000.0 / 60, 60);
    EXPECT_EQ(rs.scale(), 1.0f);
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(rs.FrameDrawn(5000, 60));  // a hidden tab
    EXPECT_EQ(rs.scale(), 1.0f);
}
