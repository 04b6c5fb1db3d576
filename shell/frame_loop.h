// The frame loop: draw when the view changed, show the frame at the retrace, cruise, leave on
// Esc, otherwise run the key commands.
#pragma once

namespace nuclide3d {

// Returns only when Esc was pressed (and released).
void RunFrameLoop();

}  // namespace nuclide3d
