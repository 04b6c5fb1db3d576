// The reference redraw: pick reset, cleared back buffer, visibility pass, depth sort, faces nearest
// first, each stage in its plain form.
#include "render/reference/redraw.h"

#include <cstring>

#include "render/in_view.h"
#include "render/reference/depth_sort.h"
#include "render/reference/faces.h"
#include "render/reference/visibility.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {

void DrawFrameReference() {
    program.selectedNuclide = GridPoint{0, 0};
    std::memset(program.workingMemory.backBuffer, 0, kScreenBytes);
    ComputeRotationTerms(program.viewState.yaw, program.viewState.pitch);
    RunVisibilityPass();
    if (program.visibleFaceCount == 0) return;
    SortVisibleFaces();
    DrawFaces();
}

}  // namespace nuclide3d
