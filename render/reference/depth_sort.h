// The reference redraw's depth sort: one FaceKey per visible face, gathered in table order and put
// in drawing order, nearest first, by the shared sort (render/depth_sort.h).
#pragma once

#include <cstdint>

namespace nuclide3d {

// Gathers and sorts the visible faces into slots 0 to n - 1 of sort block 1, by distance read as
// a signed number, ties in gather order; blocks 2 to 4 are left empty below the face budget.
void SortVisibleFaces();

// Writes one key per visible face into sort block 1 from slot 0, in table order (top face, +x
// wall, +z wall within a nuclide); returns how many.
uint32_t GatherVisibleFaces();

}  // namespace nuclide3d
