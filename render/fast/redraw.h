// The fast redraw: the reference redraw's frame, pick and fault record at a cost bounded by what
// can still change on the screen.
#pragma once

namespace nuclide3d {

// Draws the frame as DrawFrameReference does, for a view where no division faults (the labels'
// scale words are not 0, the projection shift is within the loader's limit).
void DrawFrameFast();

}  // namespace nuclide3d
