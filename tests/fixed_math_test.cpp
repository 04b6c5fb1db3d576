// SinCos against the closed form for every angle word, IntSqrt, and the product conventions.
#include "render/fixed_math.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/sine_table.h"
#include "render/fixed_point.h"

namespace nuclide3d {
namespace {

// Spot checks by index. Entry 256 is checked, so the table holds at least 257 entries.
TEST(SineTable, MatchesCheckValues) {
    const std::pair<int, int> checks[] = {{0, 0},       {1, 101},     {2, 201},     {3, 302},
                                          {64, 6270},   {85, 8163},   {128, 11585}, {192, 15137},
                                          {253, 16381}, {254, 16383}, {255, 16384}, {256, 16384}};
    for (auto [k, value] : checks) EXPECT_EQ(SineTable[k], value) << "k = " << k;
}

TEST(SinCos, EveryAngleWordMatchesTheRoundedClosedForm) {
    const long double pi = 3.141592653589793238462643383279502884L;
    // The counter is 32-bit because a uint16_t would wrap at 0xFFFF and never end the loop.
    for (uint32_t angle = 0; angle <= 0xFFFF; ++angle) {
        // 1024 angle words make one turn, so the 65536 words go round 64 times. long double keeps
        // the reference close enough that lround, which rounds halves away from zero, gives the
        // exact expected word.
        const long double radians = 2.0L * pi * static_cast<long double>(angle) / 1024.0L;
        const SineCosine got = SinCos(static_cast<uint16_t>(angle));
        ASSERT_EQ(got.sine, std::lround(16384.0L * std::sin(radians))) << "angle " << angle;
        ASSERT_EQ(got.cosine, std::lround(16384.0L * std::cos(radians))) << "angle " << angle;
    }
}

TEST(SinCos, WorkedExamples) {
    struct Case {
        int angle;
        int sine;
        int cosine;
    };
    // 257 is a quarter turn plus one step: sine rounds to 16384, cosine to -101. -1 becomes
    // 0xFFFF, 1023 modulo 1024. -300 becomes 65236, which is 724 modulo 1024.
    const Case cases[] = {{0, 0, 16384},      {256, 16384, 0},      {512, 0, -16384},
                          {768, -16384, 0},   {1024, 0, 16384},     {257, 16384, -101},
                          {511, 101, -16384}, {-1, -101, 16384},    {-512, 0, -16384},
                          {100, 9434, 13395}, {-300, -15791, -4370}};
    for (const Case& c : cases) {
        const SineCosine got = SinCos(static_cast<uint16_t>(c.angle));
        EXPECT_EQ(got.sine, c.sine) << c.angle;
        EXPECT_EQ(got.cosine, c.cosine) << c.angle;
    }
}

TEST(IntSqrt, ExactSquaresAndTheirPredecessors) {
    EXPECT_EQ(IntSqrt(0), 0);
    EXPECT_EQ(IntSqrt(1), 1);
    // 1023 is one below 32² = 1024, so its floor root is 31.
    EXPECT_EQ(IntSqrt(1023), 31);
    EXPECT_EQ(IntSqrt(1024), 32);
    EXPECT_EQ(IntSqrt(4294967295u), 65535);
    // k stops at 65535, so k·k, at most 4294836225, fits in 32 bits. At k = 1, k·k − 1 is 0.
    for (uint32_t k = 1; k <= 65535; ++k) {
        ASSERT_EQ(IntSqrt(k * k), k);
        ASSERT_EQ(IntSqrt(k * k - 1), k - 1);
    }
}

TEST(IntSqrt, NeverDecreases) {
    uint16_t previous = 0;
    // The counter is 64-bit so that stepping by 65521 can pass 2^32 − 1 and end the loop.
    for (uint64_t n = 0; n <= 0xFFFFFFFFull; n += 65521) {
        const uint16_t root = IntSqrt(static_cast<uint32_t>(n));
        ASSERT_GE(root, previous);
        previous = root;
    }
}

// The estimate's table, its Newton step and its correction meet at the digit-by-digit root: on
// every value below 2^22, on each square, its neighbours and the values around each power of
// two (where the table's leading bits change), and on a stride through the whole range.
TEST(IntSqrt, FromEstimateAgreesWithTheDigitByDigitRoot) {
    for (uint32_t n = 0; n < (1u << 22); ++n) ASSERT_EQ(IntSqrtFromEstimate(n), IntSqrt(n)) << n;
    for (uint64_t k = 1; k <= 65536; ++k) {
        // k·k + 2k is (k+1)² − 1, the last value with root k. k runs to 65536 in 64 bits, and
        // values past 0xFFFFFFFF, such as 65536² = 2^32, are skipped.
        for (uint64_t n : {k * k - 1, k * k, k * k + 1, k * k + 2 * k}) {
            if (n > 0xFFFFFFFFull) continue;
            ASSERT_EQ(IntSqrtFromEstimate(static_cast<uint32_t>(n)),
                      IntSqrt(static_cast<uint32_t>(n)))
                << n;
        }
    }
    for (int bit = 0; bit < 32; ++bit) {
        const uint64_t power = uint64_t{1} << bit;
        // A window of 64 on each side of the power, clipped at 0 for small powers: for power 8 it
        // runs from 0 to 72.
        for (uint64_t n = power - (power > 64 ? 64 : power); n <= power + 64; ++n) {
            if (n > 0xFFFFFFFFull) break;
            ASSERT_EQ(IntSqrtFromEstimate(static_cast<uint32_t>(n)),
                      IntSqrt(static_cast<uint32_t>(n)))
                << n;
        }
    }
    for (uint64_t n = 0; n <= 0xFFFFFFFFull; n += 4093) {
        ASSERT_EQ(IntSqrtFromEstimate(static_cast<uint32_t>(n)), IntSqrt(static_cast<uint32_t>(n)))
            << n;
    }
    EXPECT_EQ(IntSqrtFromEstimate(0xFFFFFFFFu), 65535);
}

TEST(Products, RoundTowardMinusInfinity) {
    EXPECT_EQ(MulPositionFraction(0x18000, 16384), 0x18000);  // 1.5 x 1.0
    EXPECT_EQ(MulPositionFraction(-0x18000, 8192), -0xC000);  // -1.5 x 0.5 = -0.75 exactly
    // 3 × 0.5 = 1.5 becomes 1, and −1.5 becomes −2: floor, not truncation.
    EXPECT_EQ(MulCoordinateFraction(3, 8192), 1);
    EXPECT_EQ(MulCoordinateFraction(-3, 8192), -2);
    // 0xFFFD8000 is −2.5 as a 16.16 value, and its floor is −3.
    EXPECT_EQ(IntegerPart(static_cast<int32_t>(0xFFFD8000u)), -3);  // -2.5
    EXPECT_EQ(IntegerPart(0x28000), 2);
}

TEST(GridConversion, ScaleWordsDivideOrMultiply) {
    struct Case {
        int16_t coordinate;
        int16_t scale;
        int16_t expected;
    };
    // A positive scale divides, truncating toward zero: −7 / 2 = −3 and 1 / 4 = 0. A negative
    // scale multiplies by its magnitude, wrapping in 16 bits: 20000 × 2 = 40000, which becomes
    // 40000 − 65536 = −25536.
    const Case cases[] = {{40, 2, 20},         {40, -2, 80},
                          {-7, 2, -3},         {1, 4, 0},
                          {-32768, 1, -32768}, {20000, -2, static_cast<int16_t>(-25536)}};
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertGridCoordinate(c.coordinate, c.scale, FaultSite::NeutronScaleOfSelection),
                  c.expected)
            << c.coordinate << " / " << c.scale;
    }
}

}  // namespace
}  // namespace nuclide3d
