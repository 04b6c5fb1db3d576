// The rotation terms from the view's angles, the in-view test's bounds from the chart, and the
// face budget.
#include "render/in_view.h"

#include "render/fixed_math.h"
#include "render/fixed_point.h"
#include "runtime/exit.h"
#include "runtime/messages.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {

void ComputeRotationTerms(uint16_t yaw, uint16_t pitch) {
    const SineCosine turn = SinCos(yaw);
    const SineCosine tilt = SinCos(pitch);
    program.rotationTerms = RotationTerms{{turn.cosine, Neg16(turn.sine), turn.sine, turn.cosine,
                                           tilt.cosine, tilt.sine, Neg16(tilt.sine), tilt.cosine}};
}

void EnforceFaceBudget(uint32_t count) {
    if (count > kFaceBudget) ExitWithMessage(messages::kCredits, kExitFailure);
}

InViewBounds CurrentInViewBounds() {
    const ChartHeader& header = program.chartHeader;
    const unsigned shift =
        header.projectionShift < kWidestShift ? header.projectionShift : kWidestShift;
    InViewBounds bounds{};
    // sound form: twice the magnitudes, formed at 32 bits. The sizes a chart holds are positive
    // and give the same values; a saved view with a negative, zero or huge size can neither wrap
    // nor let a depth of 0 or less reach the screen test.
    bounds.box = 2 * Magnitude(header.cellWidth);
    bounds.nearDepth = static_cast<int32_t>(2 * Magnitude(header.cellDepth));
    bounds.columnSpan = (uint32_t{kCentreColumn} >> shift) + 1;
    bounds.rowSpan = (uint32_t{kCentreRow} >> shift) + 1;
    return bounds;
}

}  // namespace nuclide3d
