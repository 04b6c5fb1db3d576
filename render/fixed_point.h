// Integer helpers with the engine's wrap-around, shift and rounding rules, written so that no
// signed overflow and no division by zero is ever undefined behaviour.
#pragma once

#include <cstdint>

#include "render/instruction_set.h"
#include "runtime/divide_error.h"

namespace nuclide3d {

// Two's-complement wrap to 16 and 32 bits (conversions to signed types are modular).
constexpr int16_t Wrap16(int64_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}
constexpr int32_t Wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

constexpr int16_t Add16(int32_t a, int32_t b) {
    return Wrap16(int64_t{a} + b);
}
constexpr int16_t Sub16(int32_t a, int32_t b) {
    return Wrap16(int64_t{a} - b);
}
constexpr int16_t Neg16(int16_t a) {
    return Wrap16(-int64_t{a});
}
constexpr int32_t Add32(int32_t a, int32_t b) {
    return Wrap32(int64_t{a} + b);
}
constexpr int32_t Sub32(int32_t a, int32_t b) {
    return Wrap32(int64_t{a} - b);
}
constexpr int32_t Neg32(int32_t a) {
    return Wrap32(-int64_t{a});
}
constexpr int32_t Mul32(int32_t a, int32_t b) {
    return Wrap32(int64_t{a} * b);
}

// Arithmetic shifts: right rounds toward minus infinity; left wraps.
constexpr int32_t Sar32(int32_t value, unsigned bits) {
    return value >> bits;
}
constexpr int64_t Sar64(int64_t value, unsigned bits) {
    return value >> bits;
}
constexpr int32_t Shl32(int32_t value, unsigned bits) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) << bits);
}

// Upper word of a 16.16 position: its integer part, rounded toward minus infinity.
constexpr int16_t IntegerPart(int32_t position) {
    return Wrap16(Sar32(position, 16));
}
// A whole number of units as a 16.16 position with fraction 0.
constexpr int32_t WholeUnits(int16_t units) {
    return Shl32(units, 16);
}

// Position x fraction: the 64-bit product shifted right by 14, low 32 bits kept.
constexpr int32_t MulPositionFraction(int32_t position, int16_t fraction) {
    return Wrap32(Sar64(int64_t{position} * fraction, 14));
}
// 16-bit coordinate x fraction: the 32-bit product shifted right by 14, low 16 bits kept.
constexpr int16_t MulCoordinateFraction(int16_t coordinate, int16_t fraction) {
    return Wrap16(Sar32(int32_t{coordinate} * fraction, 14));
}
// Exact 64-bit product of two 32-bit values shifted right by `bits`, low 32 bits kept.
constexpr int32_t MulShift(int32_t a, int32_t b, unsigned bits) {
    return Wrap32(Sar64(int64_t{a} * b, bits));
}

// Quotient and remainder of (a * b + c) / d for unsigned 64-bit operands, the sum formed at 128
// bits so that it cannot wrap; d must not be 0.
struct QuotientRemainder {
    uint64_t quotient;
    uint64_t remainder;
};
inline QuotientRemainder MulAddDivide(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
    __extension__ typedef unsigned __int128 Unsigned128;
    const Unsigned128 sum = static_cast<Unsigned128>(a) * b + c;
    return QuotientRemainder{static_cast<uint64_t>(sum / d), static_cast<uint64_t>(sum % d)};
}

// floor(dividend / divisor) for a quotient known to fit 32 bits (dividend >> 32 below divisor):
// the processor's 64-by-32 division, which takes about half the time of a 64-bit one.
inline uint32_t DivideToNarrowQuotient(uint64_t dividend, uint32_t divisor) {
#if defined(NUCLIDE3D_X86_64_DIVIDE)
    uint32_t quotient;
    uint32_t remainder;
    __asm__("divl %4"
            : "=a"(quotient), "=d"(remainder)
            : "a"(static_cast<uint32_t>(dividend)), "d"(static_cast<uint32_t>(dividend >> 32)),
              "rm"(divisor));
    return quotient;
#else
    return static_cast<uint32_t>(dividend / divisor);
#endif
}

// Signed 16-bit division truncated toward zero; a zero divisor or a quotient that does not fit
// 16 bits goes through the divide-error exit.
inline int16_t DivideTruncating16(int16_t dividend, int16_t divisor, FaultSite site) {
    const int32_t quotient = divisor == 0 ? 0 : int32_t{dividend} / divisor;
    if (divisor == 0 || quotient > INT16_MAX || quotient < INT16_MIN) {
        DivideFault(site, WorkingValues{static_cast<uint32_t>(int32_t{dividend}),
                                        static_cast<uint16_t>(divisor)});
    }
    return static_cast<int16_t>(quotient);
}

// The scale rule that turns a grid coordinate into N or Z: a positive scale divides (truncating
// toward zero), a negative one multiplies by its magnitude (low 16 bits). A zero scale cannot
// convert: false, with nothing converted, for what only reads the chart (the readout).
inline bool TryConvertGridCoordinate(int16_t coordinate, int16_t scale, int16_t* converted) {
    if (scale == 0) return false;
    *converted = scale < 0 ? Wrap16(int32_t{coordinate} * -int32_t{scale})
                           : static_cast<int16_t>(int32_t{coordinate} / scale);
    return true;
}

// The rule where a zero scale faults (the pick's label and Space).
inline int16_t ConvertGridCoordinate(int16_t coordinate, int16_t scale, FaultSite site) {
    int16_t converted = 0;
    if (TryConvertGridCoordinate(coordinate, scale, &converted)) return converted;
    return DivideTruncating16(coordinate, scale, site);
}

}  // namespace nuclide3d
