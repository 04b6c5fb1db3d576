// What the fast fill's strategies share: the values of the face a piece belongs to, whether its
// centre test is still open, whether its bounding box is drawn already, and the drawing of a
// walked polygon's rows, flat or through the label mapper.
#pragma once

#include <cstdint>

#include "render/face_geometry.h"
#include "render/fast/row_coverage.h"
#include "render/pick.h"
#include "runtime/frame_state.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {

// What the fill needs of the face a piece belongs to.
struct PieceFace {
    uint8_t colour;
    bool labelled;
    GridPoint candidate;
    uint16_t record;
    // The label vectors of a face the set-up has fixed (cut faces); when null, a labelled face's
    // vectors come from its column's top corners.
    const FaceBeingDrawn* vectors;
};

// The colour of a face of a column.
inline uint8_t ColourOfFace(uint16_t record, uint8_t kind) {
    const FaceState& faces = program.faceTable[record];
    const uint8_t ramp =
        kind == kTopFace ? faces.topRamp : (kind == kWallX ? faces.wallXRamp : faces.wallZRamp);
    return FaceColour(ramp, kind);
}

// The values of a column's face that the fill needs, for a face drawn from the frame's tables.
PieceFace PieceFaceOf(uint16_t record, uint8_t kind);

// A piece's bounding box on the screen: its first and last row, its leftmost and rightmost column.
struct PieceBox {
    int first;
    int last;
    int left;
    int right;
};

// The columns of each side for the rows of one polygon, entry i for row first + i.
struct SideColumns {
    uint16_t side[2][kScreenRows];
};

// True when every pixel of a piece's bounding box (limited to the screen) is drawn. The rows' full
// marks answer at once; the box's own pixels are read only while it is narrow, so that asking never
// costs more than walking the piece: a face as wide as the screen over rows that are nearly full
// would otherwise read most of the frame for every face behind it.
constexpr int kWidestBoxRead = 32;
inline bool IsBoxDrawn(int first, int last, int left, int right) {
    if (AreRowsFull(first, last)) return true;
    return right - left < kWidestBoxRead && !HasEmptyPixel(first, last, left, right);
}

// kept: a span limited to the last column or to column 0 is skipped.
inline bool IsSkippedSpan(uint16_t left, uint16_t right) {
    return left >= kLastColumn || right == 0;
}

// Whether the centre test of a piece over rows first to last can still pick.
inline bool PickIsOpen(const PieceFace& face, int first, int last) {
    return IsNoPick(program.selectedNuclide) && !IsNoPick(face.candidate) && first <= kCentreRow &&
           kCentreRow <= last;
}

// The same before the face's values are looked up: only a top face picks.
inline bool PickIsOpen(uint16_t record, uint8_t kind, int first, int last) {
    if (!IsNoPick(program.selectedNuclide) || kind != kTopFace || first > kCentreRow ||
        kCentreRow > last) {
        return false;
    }
    const NuclideRecord& column = program.chartTable[record];
    return !IsNoPick(GridPoint{column.x, column.z});
}

// Rows first to last of a walked polygon, whose spans lie between sideA[i] and sideB[i] for row
// first + i: to the label mapper, or filled flat. Only row 100 can pick, so its centre test is made
// apart from the fill, and only while `pickOpen`.
void DrawRows(const PieceFace& face, int first, int last, const uint16_t* sideA,
              const uint16_t* sideB, bool pickOpen);

}  // namespace nuclide3d
