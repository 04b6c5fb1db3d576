// The redraw's drawing of the sorted faces: each face's corners from the frame's corner tables,
// the near-plane cut by the face set-up's own rules where a corner lies behind, and the fill.
#pragma once

namespace nuclide3d {

// Draws slots 0 to program.visibleFaceCount - 1 of sort block 1, nearest first: the same frame,
// pick and fault record as DrawFaces. The corner tables must be prepared for the frame.
void DrawSortedFaces();

}  // namespace nuclide3d
