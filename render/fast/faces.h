// The fast redraw's faces: each sorted face's corners from the frame's projected columns, the
// near-plane cut by the shared face set-up where a corner lies behind, and the fill.
#pragma once

namespace nuclide3d {

// Draws slots 0 to program.visibleFaceCount - 1 of sort block 1, nearest first: the same frame,
// pick and fault record as DrawFaces. The corner tables must be prepared for the frame.
void DrawSortedFaces();

}  // namespace nuclide3d
