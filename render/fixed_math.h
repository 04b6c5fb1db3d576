// Angles, sines and cosines from the quarter-wave table, and the 32-bit integer square root.
#pragma once

#include <cstdint>

namespace nuclide3d {

// 1/1024 of a turn per angle unit; only the low 10 bits of an angle word matter.
constexpr uint16_t kQuarterTurn = 256;
constexpr uint16_t kHalfTurn = 512;
constexpr int16_t kFractionOne = 16384;  // 1.0 as a fraction

struct SineCosine {
    int16_t sine;
    int16_t cosine;
};

SineCosine SinCos(uint16_t angle);

// floor(sqrt(n)) by the binary digit-by-digit method in 16 fixed steps.
uint16_t IntSqrt(uint32_t n);

// The same root from an estimate: a table of roots of the leading bits, one Newton step (which
// never lands below the root) and a correction down by squaring. Its cost does not hang on
// branches that follow the digits of n.
uint16_t IntSqrtFromEstimate(uint32_t n);

}  // namespace nuclide3d
