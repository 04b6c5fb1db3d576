// SinCos folds any angle into the quarter-wave table; IntSqrt finds a root digit by digit.
#include "render/fixed_math.h"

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

}  // namespace nuclide3d
