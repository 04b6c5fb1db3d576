// The reference redraw: pick reset, cleared back buffer, visibility pass, depth sort, faces nearest
// first, each stage in its plain form.
#include "render/redraw_reference.h"

#include <cstring>

#include "render/depth_sort.h"
#include "render/face_setup.h"
#include "render/visibility_pass.h"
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
