// The crosshair that marks the screen centre: two bars inverted into an image.
#pragma once

#include <cstdint>

namespace nuclide3d {

// Inverts the crosshair pixels of a 320 x 200 image; twice restores it.
void ToggleCrosshair(uint8_t* image);

}  // namespace nuclide3d
