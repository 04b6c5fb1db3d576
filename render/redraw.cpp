// One redraw: pick reset, cleared back buffer, visibility pass, depth sort, faces nearest first.
#include "render/redraw.h"

#include <cstring>

#include "interaction/view_state.h"
#include "platform/platform.h"
#include "render/depth_sort.h"
#include "render/face_setup.h"
#include "render/pick.h"
#include "render/visibility_pass.h"
#include "shell/working_memory.h"

namespace nuclide3d {

void DrawFrame() {
    selectedNuclide = GridPoint{0, 0};
    std::memset(workingMemory.backBuffer, 0, platform::kScreenBytes);
    ComputeRotationTerms(viewState.yaw, viewState.pitch);
    RunVisibilityPass();
    if (visibleFaceCount == 0) return;
    SortVisibleFaces();
    DrawFaces();
}

}  // namespace nuclide3d
