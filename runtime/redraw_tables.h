// The redraw's own tables, reserved with the program state: each column's top corners as the
// current frame projects them, the column whose top meets each wall's lower edge, and the screen
// rows already full. They only spare work; every frame is the same without them.
#pragma once

#include <cstdint>

#include "runtime/chart_tables.h"
#include "runtime/screen.h"

namespace nuclide3d {

constexpr int kTopCorners = 4;

// A column's top corners on the screen, valid while `stamp` equals the frame number. A corner at or
// behind the near plane has no screen point; one beyond the 16-bit range is projected again where
// it is needed.
struct ProjectedTop {
    uint32_t stamp;
    int16_t column[kTopCorners];
    int16_t row[kTopCorners];
    uint8_t behind;   // bit i: corner i lies at or behind the near plane
    uint8_t outside;  // bit i: corner i projects beyond the 16-bit range
};

constexpr uint16_t kNoNeighbour = 0xFFFF;
constexpr int kRowWords = (kScreenRows + 63) / 64;

// What every corner of the frame shares, worked out once per frame: the rotation terms, the camera
// offsets with 14 fraction bits, how far one cell width and one cell depth move a corner's camera
// x and its depth before the tilt (for the top face's unsigned sizes and the walls' signed ones),
// and the projection's dividend 2^(30 + shift). Sums wrap at 32 bits, as the transform's do.
struct CornerTerms {
    int32_t rotation[8];
    uint32_t offsetX;
    uint32_t offsetY;
    uint32_t offsetZ;
    uint32_t topWidthStep[2];  // camera x and depth before the tilt, for + cellWidth read unsigned
    uint32_t topDepthStep[2];
    uint64_t projectionDividend;
    bool wallsShareTopCorners;  // both cell sizes are positive: a wall's corners are top corners
};

struct RedrawTables {
    uint32_t frame = 0;  // number of the frame being drawn; 0 marks every stamp stale
    CornerTerms terms = {};
    ProjectedTop tops[kChartCapacity] = {};
    // The column whose top face holds the lower corners of each column's +x wall and +z wall, as
    // found for the cell sizes below; every use checks the corners really are the same points.
    uint16_t wallXNeighbour[kChartCapacity] = {};
    uint16_t wallZNeighbour[kChartCapacity] = {};
    bool neighboursFound = false;
    uint16_t neighbourRecords = 0;
    int16_t neighbourCellWidth = 0;
    int16_t neighbourCellDepth = 0;
    // Rows of the frame being drawn that have no empty pixel left, one bit per row.
    uint64_t fullRows[kRowWords] = {};
    // The face the label texture holds now, within the frame being drawn.
    bool textureHeld = false;
    uint8_t textureColour = 0;
    int16_t textureProtons = 0;
    int16_t textureMass = 0;
};

}  // namespace nuclide3d
