// The redraw's own tables: the terms every corner of a frame shares, each column's corners as the
// current frame projects them, and where the frame still has empty pixels. They only spare work;
// every frame is the same without them.
#pragma once

#include <cstdint>

#include "runtime/chart_tables.h"
#include "runtime/screen.h"

namespace nuclide3d {

// A projected corner that fits 16 bits.
struct ScreenCorner {
    int16_t column;
    int16_t row;
};

// A column's corners on the screen, the four top corners C0 to C3, then the +x wall's lower
// corners (its C0 and C1) and the +z wall's lower corners (its C2 and C3), the latter only while
// that wall is in view. A corner at or behind the near plane, or projecting beyond the 16-bit
// range, is not kept: a face with such a corner is drawn through the face set-up. The redraw keeps
// these in sort blocks 2 to 4 while it draws the sorted faces (render/fast/corners.h).
constexpr int kColumnCorners = 8;
struct ProjectedColumn {
    ScreenCorner corner[kColumnCorners];
    uint8_t projected;  // kProjected once projected in this frame; any other value: not yet
    uint8_t unusable;   // bit i: corner i is not kept
    uint8_t offScreen;  // bit i: corner i lies outside columns 0 to 319 or rows 0 to 199
    // Bit k: face kind k is in view with its four corners kept on the screen; bit 4 + k: in view
    // with its four corners kept and its polygon wholly beside the screen.
    uint8_t facePlaces;
};
constexpr int kOutsideBit = 4;
static_assert(sizeof(ProjectedColumn) == 36);
constexpr uint8_t kProjected = 1;

constexpr int kRowWords = (kScreenRows + 63) / 64;

// What every corner of the frame shares, worked out once per frame: the rotation terms, the camera
// offsets with 14 fraction bits, how far one cell width and one cell depth move a corner's camera
// x and its depth before the tilt (the top face reads the sizes as unsigned words), and the
// projection's dividend 2^(30 + shift). Sums wrap at 32 bits, as the transform's do.
struct CornerTerms {
    int32_t rotation[8];
    uint32_t offsetX;
    uint32_t offsetY;
    uint32_t offsetZ;
    uint32_t topWidthStep[2];  // camera x and depth before the tilt, for + cellWidth
    uint32_t topDepthStep[2];  // the same for + cellDepth
    uint64_t projectionDividend;
    bool wallsShareTopCorners;  // no cell size is negative: a wall's upper corners are top corners
};

struct RedrawTables {
    CornerTerms terms = {};
    // Where the projected columns are kept while the sorted faces are drawn (sort blocks 2 to 4).
    ProjectedColumn* columnBlocks[3] = {};
    // Where the frame being drawn may still have empty pixels: in each row only from column
    // emptyFrom to emptyTo; the rows with none left, one bit per row.
    int16_t emptyFrom[kScreenRows] = {};
    int16_t emptyTo[kScreenRows] = {};
    uint64_t fullRows[kRowWords] = {};
    // The label's ink, one bit per texel (bit c of row r for texel column c), of the numbers held.
    uint64_t labelInk[64] = {};
    bool inkHeld = false;
    int16_t inkProtons = 0;
    int16_t inkMass = 0;
};

}  // namespace nuclide3d
