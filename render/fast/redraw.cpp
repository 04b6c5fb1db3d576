// The fast redraw: the visibility pass gathers the keys as it finds the faces in view, the shared
// sort orders them, and the faces are drawn from the frame's projected columns with fills that pass
// over what is already drawn.
#include "render/fast/redraw.h"

#include <cstring>

#include "render/depth_sort.h"
#include "render/fast/corners.h"
#include "render/fast/faces.h"
#include "render/fast/row_coverage.h"
#include "render/fast/visibility.h"
#include "render/in_view.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {

void DrawFrameFast() {
    program.selectedNuclide = GridPoint{0, 0};
    std::memset(program.workingMemory.backBuffer, 0, kScreenBytes);
    ComputeRotationTerms(program.viewState.yaw, program.viewState.pitch);
    GatherFacesInView();
    if (program.visibleFaceCount == 0) return;
    EnforceRecordLimit(program.recordCount);
    SortGatheredFaces(program.visibleFaceCount);
    PrepareCornerTables();
    ClearCoverage();
    program.redrawTables.inkHeld = false;
    DrawSortedFaces();
}

}  // namespace nuclide3d
