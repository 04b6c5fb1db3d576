// One redraw of the frame into the back buffer, from the view to the last filled pixel.
#pragma once

namespace nuclide3d {

// Resets the pick, clears the back buffer, runs the visibility pass, the depth sort and draws
// every visible face nearest first. Ends the program when the face budget is exceeded.
void DrawFrameReference();

}  // namespace nuclide3d
