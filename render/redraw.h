// One redraw of the frame into the back buffer, from the view to the last filled pixel.
#pragma once

namespace nuclide3d {

// Resets the pick, clears the back buffer, runs the visibility pass, the depth sort and draws
// every visible face nearest first, by the fast redraw; a frame that faults, or may, by the
// reference redraw. Ends the program when the face budget is exceeded. Draws the same frame,
// pick and fault record as DrawFrameReference.
void DrawFrame();

}  // namespace nuclide3d
