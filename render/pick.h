// The nuclide under the crosshair: the first top face in drawing order whose span on the centre
// row covers the centre column.
#pragma once

#include <cstdint>

namespace nuclide3d {

struct GridPoint {
    int16_t x;
    int16_t z;
};

constexpr int kCentreColumn = 160;
constexpr int kCentreRow = 100;

// (0, 0) when nothing was picked in the last drawn frame.
extern GridPoint selectedNuclide;

inline bool IsNoPick(GridPoint point) {
    return point.x == 0 && point.z == 0;
}

// The centre test shared by the flat fill and the label mapper: it looks at the span, not at the
// pixel, so a face hidden behind a nearer wall is still picked.
inline void TestCentre(int row, uint16_t left, uint16_t right, GridPoint candidate) {
    if (IsNoPick(selectedNuclide) && row == kCentreRow && left <= kCentreColumn &&
        kCentreColumn <= right) {
        selectedNuclide = candidate;
    }
}

}  // namespace nuclide3d
