// The quarter-wave sine table: T[k] = round(16384 * sin(k * pi / 512)) for k = 0..256.
#pragma once

#include <cstdint>

namespace nuclide3d {

constexpr int kSineTableEntries = 257;
extern const int16_t SineTable[kSineTableEntries];

}  // namespace nuclide3d
