// The program's own fixed area: the chart file name, and the span storage with the guard word
// right behind it, so that a write running past the spans reaches the guard first.
#pragma once

#include <cstdint>

namespace nuclide3d {

constexpr int kNameFieldBytes = 4096;  // holds any path this system can open
constexpr int kSpanStorageBytes = 808;
constexpr uint16_t kGuardMarker = 0x4E33;

// The ramp table until the palette is programmed, then the SpanList.
struct SpanStorage {
    uint8_t bytes[kSpanStorageBytes];
    uint16_t guardWord;
};
static_assert(sizeof(SpanStorage) == kSpanStorageBytes + 2);

}  // namespace nuclide3d
