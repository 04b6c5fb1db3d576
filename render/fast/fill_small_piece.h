// The fast fill of a small piece on the screen, the most of a frame's pieces: its bounding box lies
// within eight columns and eight rows, and its rows are read and written one word each, two rows
// to an SSE2 register. Without SSE2 such pieces are filled as large ones.
#pragma once

#include <cstdint>

#include "render/fast/fill_rows.h"
#include "render/instruction_set.h"
#include "runtime/redraw_tables.h"
#include "runtime/screen.h"

namespace nuclide3d {

#if defined(NUCLIDE3D_SSE2)
constexpr int kSmallPieceColumns = 8;
constexpr int kSmallPieceRows = 8;

// Offsets of eight rows from a piece's first row, the rows below its last row standing for its
// last row: row i of a piece of r + 1 rows lies min(i, r) rows down.
struct RowOffsets {
    uint16_t of[kSmallPieceRows][kSmallPieceRows];
};
constexpr RowOffsets MakeRowOffsets() {
    RowOffsets offsets{};
    for (int rows = 0; rows < kSmallPieceRows; ++rows) {
        for (int i = 0; i < kSmallPieceRows; ++i) {
            offsets.of[rows][i] = static_cast<uint16_t>((i < rows ? i : rows) * kScreenColumns);
        }
    }
    return offsets;
}
inline constexpr RowOffsets kRowOffsets = MakeRowOffsets();

// True when some pixel of a small box (first to last within 2 * Pairs rows, left to right within
// eight columns) is empty: its rows are read two to a register, without a branch, the rows below
// the box standing for its last row.
template <int Pairs>
inline bool HasEmptyPixelInSmallBox(int first, int last, int left, int right) {
    const int base = left <= kScreenColumns - 8 ? left : kScreenColumns - 8;
    const uint8_t* pixels = program.workingMemory.backBuffer + first * kScreenColumns + base;
    const uint16_t* offsets = kRowOffsets.of[last - first];
    const __m128i zero = _mm_setzero_si128();
    __m128i empty = zero;
    for (int j = 0; j < Pairs; ++j) {
        const __m128i words = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + offsets[2 * j])),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + offsets[2 * j + 1])));
        empty = _mm_or_si128(empty, _mm_cmpeq_epi8(words, zero));
    }
    const __m128i box = _mm_set1_epi64x(static_cast<int64_t>(ByteRange(left - base, right - base)));
    return _mm_movemask_epi8(_mm_and_si128(empty, box)) != 0;
}

// Draws a piece whose bounding box (first to last, left to right) lies within 2 * Pairs rows and
// eight columns.
template <int Pairs>
void DrawSmallPiece(const ProjectedColumn& column, uint16_t record, uint8_t kind, int first,
                    int last, int left, int right, bool pickOpen);

// A small piece is drawn only when its centre test is open or its box has an empty pixel: most
// pieces of a frame lie behind nearer ones, and the box is read before its corners are put in
// order or its colour looked up. Pieces of up to four rows, the most of a frame, read and write
// half the rows (Pairs 2 rather than 4).
template <int Pairs>
inline void FillSmallPiece(const ProjectedColumn& column, uint16_t record, uint8_t kind, int first,
                           int last, int left, int right, bool pickOpen) {
    if (pickOpen || HasEmptyPixelInSmallBox<Pairs>(first, last, left, right)) {
        DrawSmallPiece<Pairs>(column, record, kind, first, last, left, right, pickOpen);
    }
}
#endif

}  // namespace nuclide3d
