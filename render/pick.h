// The nuclide under the crosshair: the first top face in drawing order whose span on the centre
// row covers the centre column.
#pragma once

#include <cstdint>

#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {

inline bool IsNoPick(GridPoint point) {
    return point.x == 0 && point.z == 0;
}

// The centre test shared by the flat fill and the label mapper: it looks at the span, not at the
// pixel, so a face hidden behind a nearer wall is still picked.
inline void TestCentre(int row, uint16_t left, uint16_t right, GridPoint candidate) {
    if (IsNoPick(program.selectedNuclide) && row == kCentreRow && left <= kCentreColumn &&
        kCentreColumn <= right) {
        program.selectedNuclide = candidate;
    }
}

}  // namespace nuclide3d
