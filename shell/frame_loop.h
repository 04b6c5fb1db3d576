// The frame loop: draw when the view changed, show the frame at the retrace, cruise, leave on
// Esc, otherwise run the key commands.
#pragma once

#include <cstdint>

namespace nuclide3d {

// Returns only when Esc was pressed (and released).
void RunFrameLoop();

// Runs one poll of the input; ends the program when no input can ever come again.
void PollKeyboard();

// Inverts the crosshair pixels of a 320 x 200 image; twice restores it.
void ToggleCrosshair(uint8_t* image);

}  // namespace nuclide3d
