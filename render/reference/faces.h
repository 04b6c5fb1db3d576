// The reference redraw's faces: each sorted face in turn set up, cut at the near plane, projected
// and filled.
#pragma once

namespace nuclide3d {

// Draws the sorted faces, slots 0 to program.visibleFaceCount - 1 of sort block 1, nearest first.
void DrawFaces();

}  // namespace nuclide3d
