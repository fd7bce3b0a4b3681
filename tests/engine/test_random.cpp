/*
 * Pins down the seeded generator: exact draws for fixed seeds, the bounds and spread of its
 * integer, float and unit draws, and the tie between the static Rand calls and the engine's
 * generator. The tests build their generators from fixed seeds, so none depends on another and a
 * failure repeats on the next run. The statistical checks therefore compare one fixed stream with
 * a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Random.h"

using namespace engine;

namespace {

// Reference values from an independent implementation of the same generator
// (splitmix64 seeding, xorshift128+, high 32 bits). If these change, saved
// replays and seeded tests change with them.
TEST(Random, KnownSequenceForASeed) {
    struct Case {
        std::uint32_t seed;
        std::vector<std::uint32_t> first;
    };
    const Case cases[] = {
        {1, {0x4ff5bb8d, 0x9b3df27e, 0x913c0b97, 0xb8745298, 0xedaa3396}},
        {42, {0xe6c71559, 0xb058533f, 0xb9ce3f99, 0xe388dbc5, 0xf13f58b2}},
        {0, {0x509946a4, 0x020ee24b, 0x5fb8e9cd, 0x757fca8d, 0x3f798d0f}},
    };
    for (const Case& c : cases) {
        Random r(c.seed);
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(r.NextU32(), c.first[i]) << "seed " << c.seed << " draw " << i;
    }
}

// Pins how raw draws are mapped to a range, which the raw sequence above can't show. Another
// mapping could satisfy the bounds tests and still change every seeded result.
TEST(Random, KnownRangeSequence) {
    Random r(7);
    std::vector<int> got;
    for (int i = 0; i < 10; ++i) got.push_back(r.Range(0, 10));
    EXPECT_EQ(got, (std::vector<int>{6, 8, 8, 5, 8, 8, 8, 9, 8, 1}));
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
    Random a(12345), b(12345), c(12346);
    std::vector<std::uint32_t> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t x = a.NextU32();
        first.push_back(x);
        EXPECT_EQ(x, b.NextU32());
        // One differing draw in the hundred is enough: two streams may agree by chance on a single
        // value.
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
    a.Seed(12345);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU32(), first[size_t(i)]);
}

TEST(Random, IntRangeStaysInBounds) {
    struct Case {
        int a, b;
        int lo, hi;  // the inclusive bounds of every result
    };
    const Case cases[] = {
        {0, 10, 0, 9},
        {-5, 5, -5, 4},
        {3, 4, 3, 3},
        {-1, 0, -1, -1},
        {5, 5, 5, 5},  // empty: a
        {7, 2, 7, 7},  // reversed: a
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {INT_MAX - 2, INT_MAX, INT_MAX - 2, INT_MAX - 1},
        {INT_MIN, INT_MIN + 3, INT_MIN, INT_MIN + 2},
    };
    // Widths are worked out in 64 bits, since INT_MAX - 1 - INT_MIN does not fit an int.
    for (const Case& c : cases) {
        Random r(99);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.a, c.b);
            ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
            ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
            seen.insert(v);
        }
        // Small ranges: every value comes up.
        if (std::int64_t(c.hi) - c.lo < 16) {
            // Both bounds count, hence the + 1: for {-5, 5} the results run from -5 to 4, which
            // makes 10 distinct values.
            EXPECT_EQ(std::int64_t(seen.size()), std::int64_t(c.hi) - c.lo + 1)
                << c.a << ".." << c.b;
        }
    }
}

TEST(Random, IntRangeHasNoModuloBias) {
    // With a span of 3 * 2^30, a plain modulo would put half of all draws in
    // the lowest third; an unbiased draw puts a third there.
    const int a = INT_MIN;
    // Comes to -2^31 + 3 * 2^30 = 2^30, which fits an int, though the product 3 * 2^30 does not.
    const int b = static_cast<int>(std::int64_t(INT_MIN) + 3 * (std::int64_t(1) << 30));
    const std::int64_t third = std::int64_t(1) << 30;
    Random r(2024);
    int low = 0;
    const int n = 30000;
    // The offset from a can reach 3 * 2^30 - 1, so it is taken in 64 bits; the comparison adds 1
    // or 0.
    for (int i = 0; i < n; ++i) low += std::int64_t(r.Range(a, b)) - a < third;
    EXPECT_NEAR(double(low) / n, 1.0 / 3.0, 0.02);
}

TEST(Random, FloatRangeIsInclusive) {
    struct Case {
        float a, b;
    };
    // {10, 10.0001f} holds only about a hundred distinct floats, so rounding at either end would
    // show. {5, 2} is reversed and must land between the two, unlike the integer overload, which
    // returns a.
    const Case cases[] = {{0, 1}, {-2.5f, 2.5f}, {10, 10.0001f}, {3, 3}, {5, 2}, {-100, -99}};
    for (const Case& c : cases) {
        Random r(5);
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        for (int i = 0; i < 5000; ++i) {
            const float v = r.Range(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LE(v, hi) << c.a << ".." << c.b;
        }
    }
    Random r(1);
    EXPECT_EQ(r.Range(3.f, 3.f), 3.f);
}

TEST(Random, FloatRangeCoversTheInterval) {
    Random r(8);
    float mn = 1e9f, mx = -1e9f;
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const float v = r.Range(-1.f, 1.f);
        mn = std::min(mn, v);
        mx = std::max(mx, v);
        sum += v;
    }
    // The lowest 0.01 of a span of 2 is 0.5 % of it, so about 100 of the 20000 draws should fall
    // there.
    EXPECT_LT(mn, -0.99f);
    EXPECT_GT(mx, 0.99f);
    EXPECT_NEAR(sum / n, 0.0, 0.02);
}

TEST(Random, ValueIsInHalfOpenUnitInterval) {
    Random r(3);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LT(v, 1.f);
        sum += v;
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.02);
}

TEST(Rand, DrawsFromTheCurrentEnginesGenerator) {
    EngineConfig config;
    config.seed = 42;
    Engine engine(config);
    Random reference(42);
    // Both streams advance together, so the calls must match in kind and order. The float draw
    // after the loop agrees only if both sides have used up the same number of draws.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Rand::Range(0, 100), reference.Range(0, 100));
    EXPECT_EQ(Rand::Range(0.f, 1.f), reference.Range(0.f, 1.f));
}

}  // namespace
