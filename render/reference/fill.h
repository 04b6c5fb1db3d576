// The reference fill: the polygon between a piece's four screen points is filled row by row into
// the empty pixels of the back buffer, picking the nuclide under the crosshair on the way; a
// labelled top face's rows go to the label mapper.
#pragma once

#include "render/projection.h"

namespace nuclide3d {

// Fills the polygon of four screen points given in cycle order with the current face's colour.
void FillQuad(const ScreenPoint points[4]);

// Stores the columns of the edge from `upper` to `lower` (their row order is sorted out here)
// into one side of the span list, for the rows 0 to 199 it crosses; `first` is the polygon's
// first drawn row.
void WalkEdge(ScreenPoint upper, ScreenPoint lower, int side, int first);

}  // namespace nuclide3d
