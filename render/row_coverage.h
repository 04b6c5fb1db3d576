// Rows of the frame being drawn that have no empty pixel left. A row is marked once a span from
// column 0 to the last column has been drawn into it in a colour other than 0: faces are drawn
// nearest first into empty pixels only, so nothing drawn later can change such a row.
#pragma once

#include <cstdint>

#include "runtime/program_state.h"

namespace nuclide3d {

inline void ClearFullRows() {
    for (uint64_t& word : program.redrawTables.fullRows) word = 0;
}

inline bool IsRowFull(int row) {
    return (program.redrawTables.fullRows[row >> 6] >> (row & 63)) & 1;
}

// Marks the row full when the span just drawn covered it whole in a colour that is not empty.
inline void NoteDrawnSpan(int row, int left, int right, uint8_t colour) {
    if (left == 0 && right == kLastColumn && colour != 0) {
        program.redrawTables.fullRows[row >> 6] |= uint64_t{1} << (row & 63);
    }
}

// True when every row from first to last (within 0 to 199) is full.
inline bool AreRowsFull(int first, int last) {
    for (int word = first >> 6; word <= last >> 6; ++word) {
        uint64_t mask = ~uint64_t{0};
        if (word == first >> 6) mask &= ~uint64_t{0} << (first & 63);
        if (word == last >> 6) mask &= ~uint64_t{0} >> (63 - (last & 63));
        if ((program.redrawTables.fullRows[word] & mask) != mask) return false;
    }
    return true;
}

}  // namespace nuclide3d
