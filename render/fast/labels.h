// The fast label mapper: the reference mapper's pixels, pick and ink, visiting only the empty
// pixels of rows not yet full and reading the label from one bit per texel.
#pragma once

#include <cstdint>

#include "render/label_geometry.h"

namespace nuclide3d {

// Maps rows firstRow to lastRow, whose spans are sideA[i] and sideB[i] for row firstRow + i: the
// same pixels, pick and ink as DrawLabelPolygon, but only the empty pixels of rows not yet full
// are visited, and the label is read from one bit per texel (worked out only when a pixel takes a
// texel, and only once for faces with the same numbers in a frame) rather than from a texture
// built for each polygon. The chart's scale words must not be 0.
void MapLabelRows(const LabelFace& face, int firstRow, int lastRow, const uint16_t* sideA,
                  const uint16_t* sideB);

}  // namespace nuclide3d
