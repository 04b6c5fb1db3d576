// The reference redraw: every stage in its plain form, the truth the fast redraw is held to.
#pragma once

namespace nuclide3d {

// Resets the pick, clears the back buffer, runs the visibility pass, the depth sort and draws
// every visible face nearest first. Ends the program when the face budget is exceeded.
void DrawFrameReference();

}  // namespace nuclide3d
