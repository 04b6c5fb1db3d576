// What both redraws share of the projection: a corner in front of the near plane goes onto the
// screen, and a piece's four corners are projected in order with the hand-off mode kept for the
// divide-error dump.
#pragma once

#include <cstdint>

#include "render/face_setup.h"
#include "runtime/frame_state.h"

namespace nuclide3d {

// A projected corner. sound form: carried at 64 bits, so that a corner close to the near plane
// and far off the view axis still bounds the geometric polygon instead of wrapping.
struct ScreenPoint {
    int64_t column;
    int64_t row;
};

constexpr unsigned kProjectionFactorBits = 30;  // f = 2^(30 + shift) / z

// One corner: f = 2^(30 + shift) / z, then the centre plus x * f and y * f shifted down by 30.
// `cornersLeft` (this one included) goes into the divide-error dump should the division fault.
ScreenPoint ProjectCorner(const CameraPoint& corner, uint8_t shift, uint8_t cornersLeft);

// Projects the four corners of a piece in order. The first piece of a face cut at one corner is
// projected from the clipping scratch area, and the hand-off mode says so while it is.
void ProjectPiece(const FacePiece& piece, PieceKind kind, ScreenPoint points[4]);

}  // namespace nuclide3d
