// The fast fill of any projected piece, its corners anywhere in front of the near plane: each
// edge walked in 64-bit steps and its columns limited to the screen, as the reference fill walks
// it, but only over the rows that can still change.
#pragma once

#include "render/fast/fill_rows.h"
#include "render/projection.h"

namespace nuclide3d {

// Fills the polygon of four screen points in cycle order, as FillQuad with the face's values.
void FillClippedPiece(const ScreenPoint points[4], const PieceFace& face);

}  // namespace nuclide3d
