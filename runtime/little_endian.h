// Little-endian words in the program's files (the chart, the saved view, the selection, the
// divide-error dump): the one place that puts numbers into bytes and takes them out again.
#pragma once

#include <cstdint>

namespace nuclide3d {

inline uint16_t LoadWord(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline int16_t LoadSignedWord(const uint8_t* bytes) {
    return static_cast<int16_t>(LoadWord(bytes));
}
inline void StoreWord(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}
inline void StoreDoubleWord(uint8_t* bytes, uint32_t value) {
    StoreWord(bytes, static_cast<uint16_t>(value));
    StoreWord(bytes + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace nuclide3d
