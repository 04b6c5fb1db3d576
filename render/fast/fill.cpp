// The choice of a fill for a face on the screen: its bounding box from its corners in the
// projected column, then a small piece (within eight columns and eight rows, fewer than eight rows
// for a labelled top face, which the label mapper draws) or a large one.
#include "render/fast/fill.h"

#include "render/face_geometry.h"
#include "render/fast/corners.h"
#include "render/fast/fill_large_piece.h"
#include "render/fast/fill_rows.h"
#include "render/fast/fill_small_piece.h"
#include "render/instruction_set.h"
#include "render/label_geometry.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

#if defined(NUCLIDE3D_SSE2)
// Where the two pairs of a face's corners lie in its projected column: its corners in some order,
// enough for its bounding box.
constexpr int kCornerPairs[4][2] = {{0, 0}, {0, 2}, {1, 4}, {2, 6}};
#endif

inline PieceBox BoxOfFace(const ProjectedColumn& column, uint8_t kind) {
#if defined(NUCLIDE3D_SSE2)
    const __m128i corners = _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column.corner + kCornerPairs[kind][0])),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column.corner + kCornerPairs[kind][1])));
    __m128i low = _mm_min_epi16(corners, _mm_shuffle_epi32(corners, 0x4E));
    low = _mm_min_epi16(low, _mm_shuffle_epi32(low, 0xB1));
    __m128i high = _mm_max_epi16(corners, _mm_shuffle_epi32(corners, 0x4E));
    high = _mm_max_epi16(high, _mm_shuffle_epi32(high, 0xB1));
    // Lanes: the leftmost column, the first row, the rightmost column, the last row.
    const uint64_t box = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpacklo_epi32(low, high)));
    return {static_cast<int16_t>(box >> 16), static_cast<int16_t>(box >> 48),
            static_cast<int16_t>(box), static_cast<int16_t>(box >> 32)};
#else
    ScreenCorner corners[4];
    OnScreenCornersOfFace(column, kind, corners);
    PieceBox box{corners[0].row, corners[0].row, corners[0].column, corners[0].column};
    for (int i = 1; i < 4; ++i) {
        box.first = corners[i].row < box.first ? corners[i].row : box.first;
        box.last = corners[i].row > box.last ? corners[i].row : box.last;
        box.left = corners[i].column < box.left ? corners[i].column : box.left;
        box.right = corners[i].column > box.right ? corners[i].column : box.right;
    }
    return box;
#endif
}

}  // namespace

void FillFaceOnScreen(const ProjectedColumn& column, uint16_t record, uint8_t kind) {
    const PieceBox box = BoxOfFace(column, kind);
#if defined(NUCLIDE3D_SSE2)
    // A labelled top face of eight rows or more goes to the label mapper.
    const int smallRows =
        kind == kTopFace && program.viewState.labelsOn == 1 ? kLabelledRows - 1 : kSmallPieceRows;
    if (box.right - box.left < kSmallPieceColumns && box.last - box.first < smallRows) {
        const bool pickOpen =
            box.first != box.last && PickIsOpen(record, kind, box.first, box.last);
        if (box.last - box.first < kSmallPieceRows / 2) {
            FillSmallPiece<kSmallPieceRows / 4>(column, record, kind, box.first, box.last, box.left,
                                                box.right, pickOpen);
        } else {
            FillSmallPiece<kSmallPieceRows / 2>(column, record, kind, box.first, box.last, box.left,
                                                box.right, pickOpen);
        }
        return;
    }
#endif
    ScreenCorner corners[4];
    OnScreenCornersOfFace(column, kind, corners);
    FillLargePiece(corners, record, kind, box.first, box.last, box.left, box.right);
}

}  // namespace nuclide3d
