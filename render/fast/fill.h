// The fast fill of a face whose four corners lie on the screen: which strategy fills it, by its
// bounding box. Each strategy draws the pixels, the pick and the label of the reference fill.
#pragma once

#include <cstdint>

#include "runtime/redraw_tables.h"

namespace nuclide3d {

// Fills a face of a projected column whose four corners all lie on the screen (columns 0 to 319,
// rows 0 to 199), the common case: a small piece in words, a larger one edge by edge.
void FillFaceOnScreen(const ProjectedColumn& column, uint16_t record, uint8_t kind);

}  // namespace nuclide3d
