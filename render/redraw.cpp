// Which redraw draws a frame: the fast one, except where a division can fault. The two views the
// fast redraw leaves to the reference are a projection shift beyond the loader's limit (where a
// projection may fault) and labels with a scale word of 0 (where the first label faults), so that
// the fault comes at the same face, after the same pixels, with the same dump.
#include "render/redraw.h"

#include "chart/chart_file.h"
#include "render/fast/redraw.h"
#include "render/reference/redraw.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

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
    } else {
        DrawFrameFast();
    }
}

}  // namespace nuclide3d
