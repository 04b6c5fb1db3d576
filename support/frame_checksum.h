// The CRC-32 (IEEE, reflected) of a frame, by which golden frames are recorded and drivers report
// what they drew.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nuclide3d::support {

inline uint32_t Crc32(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace nuclide3d::support
