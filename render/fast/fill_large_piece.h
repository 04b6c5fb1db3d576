// The fast fill of a piece whose four corners lie on the screen and whose box is too large for a
// small piece's words: no column needs limiting, and each row's column of an edge takes one
// multiplication.
#pragma once

#include <cstdint>

#include "render/fast/fill_rows.h"
#include "runtime/redraw_tables.h"

namespace nuclide3d {

// Fills the face's piece with corners (in cycle order) and bounding box (rows first to last,
// columns left to right) on the screen, as FillQuad with the face's values. The box comes as four
// values rather than a record, which would be passed in memory.
void FillLargePiece(const ScreenCorner corners[4], uint16_t record, uint8_t kind, int first,
                    int last, int left, int right);

}  // namespace nuclide3d
