// The fast fill of a large piece on the screen. A piece that can draw nothing is found by its
// bounding box before the face's values are looked up; the others walk their edges with the row
// order and the sides of every fill, taking each row's rounded quotient from a reciprocal.
#include "render/fast/fill_large_piece.h"

#include <utility>

#include "render/corner_order.h"

namespace nuclide3d {
namespace {

// floor(n / d) = (n * kReciprocal.of[d]) >> 32 exactly for d from 2 to 400 and n below 2^32 / d:
// an edge on the screen divides at most 2 * 199 * 319 + 199 by at most 2 * 199.
constexpr int kLargestDivisor = 2 * kScreenRows;
struct Reciprocals {
    uint32_t of[kLargestDivisor + 1];
};
constexpr Reciprocals MakeReciprocals() {
    Reciprocals r{};
    for (uint64_t d = 2; d <= kLargestDivisor; ++d) {
        r.of[d] = static_cast<uint32_t>(((uint64_t{1} << 32) + d - 1) / d);
    }
    return r;
}
constexpr Reciprocals kReciprocals = MakeReciprocals();

// A bounding box of at most this many rows and eight columns is read one word per row.
constexpr int kSmallBoxRows = 8;

// Stores the columns of the edge from `upper` to `lower`, both on the screen, into one side for
// the rows it crosses, as the reference fill's WalkEdge stores them: nothing to limit, and the
// rounded quotient of each row by one multiplication.
inline void WalkSideOnScreen(ScreenCorner upper, ScreenCorner lower, uint16_t* side, int first) {
    if (lower.row < upper.row) std::swap(upper, lower);
    const int dy = lower.row - upper.row;
    if (dy == 0) return;
    uint16_t* out = side + (upper.row - first);
    if (dy == 1) {  // two rows: the ends' own columns
        out[0] = static_cast<uint16_t>(upper.column);
        out[1] = static_cast<uint16_t>(lower.column);
        return;
    }
    const int dx = lower.column - upper.column;
    const uint32_t step = 2 * static_cast<uint32_t>(dx < 0 ? -dx : dx);
    const uint64_t reciprocal = kReciprocals.of[2 * dy];
    const int32_t negate = dx < 0 ? -1 : 0;
    uint32_t numerator = static_cast<uint32_t>(dy);
    for (int k = 0; k <= dy; ++k, numerator += step) {
        const int32_t q = static_cast<int32_t>((numerator * reciprocal) >> 32);
        out[k] = static_cast<uint16_t>(upper.column + ((q ^ negate) - negate));
    }
}

}  // namespace

void FillLargePiece(const ScreenCorner corners[4], uint16_t record, uint8_t kind, int first,
                    int last, int left, int right) {
    const bool pickOpen = first != last && PickIsOpen(record, kind, first, last);
    if (!pickOpen) {
        // A piece that can draw nothing is found by its bounding box: most pieces of a frame lie
        // behind nearer ones.
        if (right - left < 8 && last - first < kSmallBoxRows) {
            if (!HasEmptyPixelInWord(first, last, left, right)) return;
        } else if (IsBoxDrawn(first, last, left, right)) {
            return;
        }
    }
    const PieceFace face = PieceFaceOf(record, kind);
    if (first == last) {  // one row: from the leftmost to the rightmost column, no centre test
        if (right - left < 8) {
            FillShortSpan(first, left, right, face.colour);
        } else {
            FillEmptyPixels(first, left, right, face.colour);
        }
        return;
    }
    int order[4] = {0, 1, 2, 3};
    OrderByRow(corners, order);
    SideColumns columns;
    WalkSides(corners, order, [&](ScreenCorner upper, ScreenCorner lower, int side) {
        WalkSideOnScreen(upper, lower, columns.side[side], first);
    });
    DrawRows(face, first, last, columns.side[kSideA], columns.side[kSideB], pickOpen);
}

}  // namespace nuclide3d
