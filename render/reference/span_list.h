// The reference fill's span list, in the program's span storage: for each row of the polygon
// being filled, the column each of its two sides reached. The fill writes it and the label mapper
// reads it.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/corner_order.h"
#include "runtime/program_state.h"

namespace nuclide3d {

// Entry i is screen row first + i, word kSideA the column of side A, word kSideB that of side B.
constexpr int kSpanEntries = 202;
static_assert(kSpanEntries * 2 * sizeof(uint16_t) == kSpanStorageBytes);

inline void StoreSpanWord(int entry, int side, uint16_t column) {
    std::memcpy(program.spanStorage.bytes + (entry * 2 + side) * sizeof(uint16_t), &column,
                sizeof column);
}
inline uint16_t SpanWord(int entry, int side) {
    uint16_t column;
    std::memcpy(&column, program.spanStorage.bytes + (entry * 2 + side) * sizeof(uint16_t),
                sizeof column);
    return column;
}

}  // namespace nuclide3d
