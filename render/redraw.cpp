// One redraw: pick reset, cleared back buffer, visibility pass, depth sort, faces nearest first.
#include "render/redraw.h"

#include <cstring>

#include "platform/platform.h"
#include "render/pick.h"
#include "shell/working_memory.h"

namespace nuclide3d {

void DrawFrame() {
    selectedNuclide = GridPoint{0, 0};
    std::memset(workingMemory.backBuffer, 0, platform::kScreenBytes);
}

}  // namespace nuclide3d
