// One redraw by the fast path: the visibility pass gathers the keys as it finds the faces in
// view, the sort orders them, and the faces are drawn from corner tables with a fill that passes
// over rows already full. It draws the frame, the pick and the fault record of the reference
// redraw; the two views it leaves to the reference are a projection shift beyond the loader's
// limit (where a projection may fault) and labels with a scale word of 0 (where the first label
// faults).
#include "render/redraw.h"

#include <cstring>

#include "chart/chart_file.h"
#include "render/corner_tables.h"
#include "render/depth_sort.h"
#include "render/face_drawing.h"
#include "render/redraw_reference.h"
#include "render/row_coverage.h"
#include "render/visibility_pass.h"
#include "render/visible_faces.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

// The views whose frame ends in a divide fault, or may: the reference path draws them, so that
// the fault comes at the same face with the same dump.
bool FaultsAreReachable() {
    const ChartHeader& header = program.chartHeader;
    const bool labelScaleFaults =
        program.viewState.labelsOn == 1 && (header.neutronScale == 0 || header.protonScale == 0);
    return header.projectionShift > chart_file::kLargestProjectionShift || labelScaleFaults;
}

}  // namespace

void DrawFrame() {
    if (FaultsAreReachable()) {
        DrawFrameReference();
        return;
    }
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
