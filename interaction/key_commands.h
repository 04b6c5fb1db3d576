// The key commands: camera moves, speeds, display switches and the hand-overs to help,
// screenshot and selection.
#pragma once

#include <cstdint>

namespace nuclide3d {

void HandleKeys();

}  // namespace nuclide3d
