// The redraw's fill of one projected piece: the pixels, the pick and the label ink of FillQuad, at
// a cost bounded by the rows that can still change. Rows already full are passed over, a piece
// whose rows are all full is not walked at all unless its centre test is still open, small edges
// take short steps, and the label mapper visits only empty pixels.
#pragma once

#include <cstdint>

#include "render/projection_fill.h"
#include "runtime/frame_state.h"
#include "runtime/redraw_tables.h"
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

// Fills the polygon of four screen points in cycle order, as FillQuad with the face's values.
void FillPiece(const ScreenPoint points[4], const PieceFace& face);

// The same for four corners that all lie on the screen (columns 0 to 319, rows 0 to 199), the
// common case: no value needs limiting, and a piece all of whose pixels are already drawn is
// found by reading its bounding box.
void FillPieceOnScreen(const ScreenCorner corners[4], const PieceFace& face);

}  // namespace nuclide3d
