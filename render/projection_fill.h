// Projection and fill: a piece's corners go onto the screen and the polygon between them is
// filled row by row into the empty pixels of the back buffer, picking the nuclide under the
// crosshair on the way.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/face_setup.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {

// A projected corner. sound form: carried at 64 bits, so that a corner close to the near plane
// and far off the view axis still bounds the geometric polygon instead of wrapping.
struct ScreenPoint {
    int64_t column;
    int64_t row;
};

constexpr int kLabelledRows = 8;  // a labelled polygon of this many rows or more is mapped

// The SpanList in the span storage: entry i is screen row first + i, word 0 the column of side A,
// word 1 that of side B.
constexpr int kSpanEntries = 202;
constexpr int kSideA = 0;
constexpr int kSideB = 1;
static_assert(kSpanEntries * 2 * sizeof(uint16_t) == kSpanStorageBytes);

inline void StoreSpanWord(int entry, int side, uint16_t column) {
    std::memcpy(program.spanStorage.bytes + (entry * 2 + side) * sizeof(uint16_t), &column,
                sizeof column);
}
inline uint16_t SpanWord(int entry, int side) {
    uint16_t column;
    std::memcpy(&column, program.spanStorage.bytes + (entry * 2 + side) * sizeof(uint16_t),
                sizeof column);
    return column;
}

// Fills rows first to last of the span list flat in the current face's colour, with the centre
// test; the fill of every polygon that is not handed to the label mapper.
void FillRows(int first, int last);

// One corner: f = 2^(30 + shift) / z, then the centre plus x * f and y * f shifted down by 30.
// `cornersLeft` (this one included) goes into the divide-error dump should the division fault.
ScreenPoint ProjectCorner(const CameraPoint& corner, uint8_t shift, uint8_t cornersLeft);

// Projects the four corners of a piece in order and fills the polygon. The face set-up calls it
// once per piece.
void ProjectAndFill(const FacePiece& piece, PieceKind kind);

// Fills the polygon of four screen points given in cycle order with the current face's colour.
void FillQuad(const ScreenPoint points[4]);

// Stores the columns of the edge from `upper` to `lower` (their row order is sorted out here)
// into one side of the span list, for the rows 0 to 199 it crosses; `first` is the polygon's
// first drawn row.
void WalkEdge(ScreenPoint upper, ScreenPoint lower, int side, int first);

}  // namespace nuclide3d
