// SinCos folds any angle into the quarter-wave table; IntSqrt finds a root digit by digit.
#include "render/fixed_math.h"

#include <bit>

#include "data/sine_table.h"

namespace nuclide3d {

SineCosine SinCos(uint16_t angle) {
    // Low 10 bits as a signed angle in -512..511 (bit 9 is the sign).
    const int a = (angle & 0x1FF) - (angle & 0x200);
    const int m = a < 0 ? -a : a;
    const bool secondQuarter = m >= kQuarterTurn;
    const int index = secondQuarter ? kHalfTurn - m : m;
    int sine = SineTable[index];
    int cosine = SineTable[kQuarterTurn - index];
    if (a < 0) sine = -sine;
    if (secondQuarter) cosine = -cosine;
    return SineCosine{static_cast<int16_t>(sine), static_cast<int16_t>(cosine)};
}

uint16_t IntSqrt(uint32_t n) {
    uint32_t remainder = n;
    uint32_t root = 0;
    uint32_t bit = 0x40000000u;
    for (int step = 0; step < 16; ++step) {
        const uint32_t trial = root + bit;
        root >>= 1;
        if (trial <= remainder) {
            remainder -= trial;
            root |= bit;
        }
        bit >>= 2;
    }
    return static_cast<uint16_t>(root);
}

namespace {

// ceil(256 * sqrt(i + 1)): 8 fraction bits of a root at or above that of every n whose leading
// bits are i. Nine leading bits keep the estimate within 1/256 of the root, so one Newton step
// lands on the root or one above it.
constexpr int kEstimateBits = 9;
constexpr int kEstimateFractionBits = 8;
struct RootEstimates {
    uint16_t of[1 << kEstimateBits];
};
constexpr RootEstimates MakeRootEstimates() {
    RootEstimates table{};
    // The roots grow with i, so each search goes on from the last root: a search from 0 for each
    // would take more steps than a compiler need allow a constant expression.
    uint64_t root = 0;
    for (uint32_t i = 0; i < (1u << kEstimateBits); ++i) {
        const uint64_t scaled = uint64_t{i + 1} << (2 * kEstimateFractionBits);
        while (root * root < scaled) ++root;  // ceil(sqrt(scaled))
        table.of[i] = static_cast<uint16_t>(root);
    }
    return table;
}
constexpr RootEstimates kRootEstimates = MakeRootEstimates();

}  // namespace

uint16_t IntSqrtFromEstimate(uint32_t n) {
    if (n == 0) return 0;
    const int bits = 32 - std::countl_zero(n);
    // An even shift that leaves eight or nine leading bits (all of n when it is shorter).
    const int shift = bits > kEstimateBits ? (bits - kEstimateBits + 1) & ~1 : 0;
    const uint32_t scaled = uint32_t{kRootEstimates.of[n >> shift]} << (shift / 2);
    // At or above sqrt(n), and at least 1.
    uint32_t root = (scaled + (1u << kEstimateFractionBits) - 1) >> kEstimateFractionBits;
    // floor((r + floor(n / r)) / 2) is never below floor(sqrt(n)), whatever r.
    root = (root + n / root) >> 1;
    while (uint64_t{root} * root > n) --root;
    return static_cast<uint16_t>(root);
}

}  // namespace nuclide3d
