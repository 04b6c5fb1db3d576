// What both depth sorts share: the order of a face's key, its distance read as a signed number,
// and the record limit beyond which face ids would look like empty slots.
#pragma once

#include <cstdint>

namespace nuclide3d {

constexpr uint16_t kSortRecordLimit = 15360;  // 4 * count reaches F000h: ids would look empty

// Ends the program when `count` nuclides would give face ids that look like empty slots.
void EnforceRecordLimit(uint32_t count);

// The sorts take the distance's 16 bits as two 8-bit digits.
constexpr int kDigitValues = 256;
constexpr unsigned kHighDigitShift = 8;

// The order key of a distance: flipping the sign bit turns the signed order into the unsigned.
constexpr uint16_t kSignBit = 0x8000;
inline uint16_t OrderKey(uint16_t distance) {
    return static_cast<uint16_t>(distance ^ kSignBit);
}

}  // namespace nuclide3d
