// The speed of the redraw as a user's machine runs it: the frame of the view in force drawn again
// and again, timed by the process's steady clock. The page reports it, and a native run of the
// same code gives the figure it is compared with.
#pragma once

#include <cstdint>

namespace nuclide3d {

// Draws the frame of the current view `frames` times (at least once) and returns the mean time of
// one redraw in nanoseconds. The back buffer is given back as it was, so the frame on the screen
// and the next one the program draws are the same as without the timing.
int64_t TimeRedraws(int frames);

}  // namespace nuclide3d
