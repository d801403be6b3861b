/*
 * Checks a seeded random generator and two half-to-even rounding functions. Seeds are fixed, so
 * even the statistical tests give the same result on every run. Integer ranges leave out their
 * upper end while float ranges include it, and the edge tests depend on that difference. The
 * rounding tests use tables of exact ties, neighbours of ties, and values that are huge or not
 * finite.
 */
#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <iomanip>

namespace engine {
namespace {

TEST(Random, MatchesReferenceXoshiroSequence) {
    // Reference values from an independent splitmix64 + xoshiro256** implementation.
    struct Case {
        uint64_t seed;
        std::array<uint64_t, 3> first;
    };
    // Seed 0 matters because xoshiro can never leave an all-zero state; splitmix64 expands the
    // seed into a usable one.
    const Case cases[] = {
        {0, {0x99ec5f36cb75f2b4ULL, 0xbf6e1f784956452aULL, 0x1a5f849d4933e6e0ULL}},
        {1, {0xb3f2af6d0fc710c5ULL, 0x853b559647364ceaULL, 0x92f89756082a4514ULL}},
        {0xdeadbeef, {0xc5555444a74d7e83ULL, 0x65c30d37b4b16e38ULL, 0x54f773200a4efa23ULL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        Random r(c.seed);
        for (uint64_t expected : c.first) {
            EXPECT_EQ(r.NextU64(), expected);
        }
    }
}

TEST(Random, SameSeedGivesSameDrawsAndReseedingRestarts) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int va = a.Range(0, 1000);
        EXPECT_EQ(va, b.Range(0, 1000));
        EXPECT_EQ(a.Range(-1.f, 1.f), b.Range(-1.f, 1.f));
        // One mismatch in 100 rounds is enough, as different seeds may agree on single draws.
        differs |= va != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);

    Random d(7);
    const uint64_t first = d.NextU64();
    // Moves the state further on, so that the match below can only come from a full restart.
    d.NextU64();
    d.Seed(7);
    EXPECT_EQ(d.NextU64(), first);
}

TEST(Random, IntRangeExcludesUpperEndAndReachesBothEdges) {
    struct Case {
        int lo, hi;
    };
    // The pairs at INT_MIN and INT_MAX catch overflow in the bounds. The last range holds the
    // single value -5, which is both its lowest and its top result.
    const Case cases[] = {{3, 7}, {-2, 1}, {0, 2}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}, {-5, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << ")");
        Random r(11);
        bool sawLo = false, sawTop = false;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            sawLo |= v == c.lo;
            sawTop |= v == c.hi - 1;
        }
        EXPECT_TRUE(sawLo);
        EXPECT_TRUE(sawTop);
    }
}

TEST(Random, IntRangeIsEvenlySpread) {
    Random r(5);
    int counts[6] = {};
    // Each face has a standard deviation of sqrt(60000 * 1/6 * 5/6), about 91. The tolerance of
    // 600 below must be reconsidered if this number changes.
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) {
        ++counts[r.Range(0, 6)];
    }
    // 10000 expected per face; 600 is more than six standard deviations.
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        EXPECT_NEAR(counts[face], draws / 6, 600);
    }
}

TEST(Random, FullIntRangeStaysInRange) {
    Random r(9);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width here is 2^32 - 1, which does not fit in an int, so computing it as a signed
        // difference would overflow.
        const int v = r.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

// An empty or reversed range is no error: the first argument comes back, as in Range(5, 2) giving
// 5.
TEST(Random, DegenerateRangesReturnLowerEnd) {
    Random r(3);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
    EXPECT_EQ(r.Range(2.f, 1.f), 2.f);
}

TEST(Random, FloatStepsHitBothEndsExactly) {
    struct Case {
        float lo, hi;
    };
    // The width of the FLT_MAX pair overflows to infinity as a float, so lo + (hi - lo) * t would
    // fail there. In the other pairs rounding could make that formula miss hi.
    const Case cases[] = {{0.f, 1.f}, {-0.1f, 0.3f}, {1e-3f, 1e7f}, {-FLT_MAX, FLT_MAX}, {-7.7f, -7.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << "]");
        EXPECT_EQ(Random::FloatAtStep(0, c.lo, c.hi), c.lo);
        EXPECT_EQ(Random::FloatAtStep(Random::kFloatSteps, c.lo, c.hi), c.hi);
        float previous = c.lo;
        // Steps rise, so each result must be no lower than the one before. Equal results are
        // allowed, because neighbouring steps may round to the same float.
        for (uint32_t step : {1u, 1000u, Random::kFloatSteps / 2, Random::kFloatSteps - 1}) {
            const float v = Random::FloatAtStep(step, c.lo, c.hi);
            EXPECT_GE(v, previous) << "step " << step;
            EXPECT_LE(v, c.hi) << "step " << step;
            previous = v;
        }
    }
    EXPECT_EQ(Random::FloatAtStep(Random::kFloatSteps / 2, 0.f, 1.f), 0.5f);
}

TEST(Random, FloatRangeReturnsBothEndsOfANarrowRange) {
    // Between two neighbouring floats every draw lands on one of the ends.
    const float lo = 1.f;
    const float hi = std::nextafter(lo, 2.f);
    Random r(17);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 200; ++i) {
        const float v = r.Range(lo, hi);
        ASSERT_TRUE(v == lo || v == hi) << v;
        sawLo |= v == lo;
        sawHi |= v == hi;
    }
    EXPECT_TRUE(sawLo);
    EXPECT_TRUE(sawHi);
}

TEST(Random, FloatRangeStaysWithinClosedRange) {
    struct Case {
        float lo, hi;
    };
    const Case cases[] = {{-0.1f, 0.3f}, {0.f, 1.f}, {-1e6f, 1e6f}, {100.f, 100.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << "]");
        Random r(23);
        // Each starts at the opposite end, so the first draw replaces both.
        float minSeen = c.hi, maxSeen = c.lo;
        for (int i = 0; i < 50000; ++i) {
            const float v = r.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            minSeen = std::min(minSeen, v);
            maxSeen = std::max(maxSeen, v);
        }
        const float span = c.hi - c.lo;
        // About 50 of the 50000 draws should fall in the outer thousandth at each end, so missing
        // it would point to a skewed spread.
        EXPECT_LT(minSeen, c.lo + span * 0.001f);
        EXPECT_GT(maxSeen, c.hi - span * 0.001f);
    }
}

TEST(Random, ValueIsWithinUnitRangeWithMeanNearHalf) {
    Random r(31);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        sum += v;
    }
    // The mean of 20000 uniform draws has a standard deviation of about 0.002, so 0.01 allows
    // nearly five of them.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(Rounding, HalvesGoToEvenNeighbour) {
    struct Case {
        double in;
        int out;
    };
    // 0.49999999999999994 is the largest double below one half; adding 0.5 and taking the floor
    // would wrongly give 1. Values beyond int clamp to its limits, and NaN gives 0.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-2.5001, -3},
        {0.49999999999999994, 0},
        {0.0, 0},
        {7.0, 7},
        {1000000000.5, 1000000000},
        {1000000001.5, 1000000002},
        {2147483646.5, 2147483646},
        {-2147483648.0, INT_MIN},
        {1e12, INT_MAX},
        {-1e12, INT_MIN},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        // 17 digits keep that value distinguishable from 0.5 in a failure message.
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.in);
        EXPECT_EQ(RoundToInt(c.in), c.out);
        // Large inputs are left out because a float cannot hold their half: near 1000000001.5
        // floats are 64 apart.
        if (std::isfinite(c.in) && std::fabs(c.in) < 1e7) {
            EXPECT_EQ(RoundHalfEven(static_cast<float>(c.in)), static_cast<float>(c.out));
        }
    }
}

TEST(Rounding, FloatVersionKeepsLargeAndNonFiniteValues) {
    struct Case {
        float in, out;
    };
    // From 8388608 (2^23) upwards floats have no fraction, so 8388607.5 is the last possible tie
    // and goes up to the even neighbour. 3e30 would be lost if rounding went through an int.
    const Case cases[] = {
        {8388607.5f, 8388608.f}, {8388606.5f, 8388606.f}, {16777216.f, 16777216.f}, {3e30f, 3e30f},
        {-3e30f, -3e30f},        {INFINITY, INFINITY},    {-INFINITY, -INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RoundHalfEven(c.in), c.out);
    }
    // NaN never equals itself, so it cannot sit in the table above.
    EXPECT_TRUE(std::isnan(RoundHalfEven(NAN)));
}

} // namespace
} // namespace engine
