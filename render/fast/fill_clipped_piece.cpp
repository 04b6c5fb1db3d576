// The fast fill of any projected piece. It keeps the reference fill's rules - the same row order,
// the same sides, each edge's columns rounded the same way, rows whose span is limited to an edge
// of the screen skipped, the centre test on the span - and spares the work that cannot change a
// pixel: the rows with no empty pixel left, the walk of a piece whose box is drawn once its centre
// test is closed, and the steps of an edge beyond a side of the screen.
#include "render/fast/fill_clipped_piece.h"

#include <algorithm>
#include <utility>

#include "render/corner_order.h"
#include "render/fixed_point.h"

namespace nuclide3d {
namespace {

inline uint16_t LimitColumn(int64_t column) {
    return static_cast<uint16_t>(column < 0 ? 0 : (column > kLastColumn ? kLastColumn : column));
}

// The walk of an edge from its upper point: the offset of row k is floor((2k|dx| + dy) / 2dy),
// k|dx|/dy rounded with halves away from the upper point, carried as quotient and remainder.
struct EdgeSteps {
    uint64_t dy;
    uint64_t absDx;
    uint64_t stepQ;
    uint64_t stepR;
};

inline EdgeSteps StepsOf(uint64_t dy, uint64_t absDx) {
    // An edge moving a whole column or more per row takes its whole step from one division.
    const uint64_t stepQ = absDx >= dy ? absDx / dy : 0;
    return {dy, absDx, stepQ, 2 * (absDx - stepQ * dy)};
}

// The offset at row k, as quotient and remainder of the rounded division.
inline QuotientRemainder OffsetAt(const EdgeSteps& e, uint64_t k) {
    if (k == 0) return {0, e.dy};
    return MulAddDivide(2 * k, e.absDx, e.dy, 2 * e.dy);
}

// The first row k whose offset reaches `offset` (at least 1): 2k|dx| + dy >= 2dy * offset.
inline uint64_t FirstRowReaching(const EdgeSteps& e, uint64_t offset) {
    return MulAddDivide(e.dy, 2 * offset - 1, 2 * e.absDx - 1, 2 * e.absDx).quotient;
}

// Stores the limited column of rows k from `from` to `to` (as entries from `out` on).
inline void StepColumns(const EdgeSteps& e, int64_t column, int64_t direction, uint64_t from,
                        uint64_t to, uint16_t* out) {
    const QuotientRemainder start = OffsetAt(e, from);
    uint64_t q = start.quotient;
    uint64_t rem = start.remainder;
    const uint64_t twoDy = 2 * e.dy;
    for (uint64_t k = from; k <= to; ++k) {
        *out++ = LimitColumn(column + direction * static_cast<int64_t>(q));
        q += e.stepQ;
        rem += e.stepR;
        if (rem >= twoDy) {
            rem -= twoDy;
            ++q;
        }
    }
}

// Edges of more rows than this that reach off the screen's sides find where they cross them.
constexpr uint64_t kCrossingRows = 32;

// Stores the columns of the edge from `upper` to `lower` into one side for the rows 0 to 199 it
// crosses: the same values as the reference fill's WalkEdge. Rows where the edge lies off one side
// of the screen store that side's limit without stepping: every column of the edge lies between its
// ends, and the columns move one way along it.
void WalkSide(ScreenPoint upper, ScreenPoint lower, uint16_t* side, int first) {
    if (lower.row < upper.row) std::swap(upper, lower);
    if (lower.row == upper.row || lower.row < 0 || upper.row > kLastRow) return;
    const uint64_t dy = static_cast<uint64_t>(lower.row - upper.row);
    const int64_t dx = lower.column - upper.column;
    const uint64_t firstK = upper.row < 0 ? static_cast<uint64_t>(-upper.row) : 0;
    const uint64_t belowScreen = static_cast<uint64_t>(kLastRow - upper.row);
    const uint64_t lastK = dy < belowScreen ? dy : belowScreen;
    uint16_t* out = side + (upper.row + static_cast<int64_t>(firstK) - first);
    const int64_t lowest = dx < 0 ? lower.column : upper.column;
    const int64_t highest = dx < 0 ? upper.column : lower.column;
    if (highest <= 0 || lowest >= kLastColumn) {
        const uint16_t limit = highest <= 0 ? 0 : kLastColumn;
        std::fill_n(out, lastK - firstK + 1, limit);
        return;
    }
    const EdgeSteps e = StepsOf(dy, static_cast<uint64_t>(dx < 0 ? -dx : dx));
    const int64_t direction = dx < 0 ? -1 : 1;
    if (lastK - firstK < kCrossingRows || (lowest >= 0 && highest <= kLastColumn)) {
        StepColumns(e, upper.column, direction, firstK, lastK, out);
        return;
    }
    // The offsets at which the edge comes onto the screen and leaves it again.
    const int64_t x = upper.column;
    const uint64_t onto = static_cast<uint64_t>(
        direction > 0 ? (x < 0 ? -x : 0) : (x > kLastColumn ? x - kLastColumn : 0));
    const uint64_t off = static_cast<uint64_t>(direction > 0 ? kLastColumn - x + 1 : x + 1);
    const uint64_t enter = onto == 0 ? 0 : FirstRowReaching(e, onto);
    const uint64_t leave = FirstRowReaching(e, off);
    const uint16_t before = direction > 0 ? 0 : kLastColumn;
    const uint16_t after = direction > 0 ? kLastColumn : 0;
    uint64_t k = firstK;
    if (k < enter) {
        const uint64_t count = (enter <= lastK ? enter : lastK + 1) - k;
        out = std::fill_n(out, count, before);
        k += count;
    }
    const uint64_t steppedTo = leave - 1 < lastK ? leave - 1 : lastK;
    if (k <= steppedTo) {
        StepColumns(e, x, direction, k, steppedTo, out);
        out += steppedTo - k + 1;
        k = steppedTo + 1;
    }
    if (k <= lastK) std::fill_n(out, lastK - k + 1, after);
}

}  // namespace

void FillClippedPiece(const ScreenPoint points[4], const PieceFace& face) {
    int order[4] = {0, 1, 2, 3};
    OrderByRow(points, order);
    const ScreenPoint& s0 = points[order[0]];
    const ScreenPoint& s3 = points[order[3]];
    if (s3.row < 0 || s0.row >= kScreenRows) return;
    if (s0.row == s3.row) {
        // One row: from the leftmost to the rightmost column, no centre test and no label.
        int64_t left = s0.column, right = s0.column;
        for (int i = 0; i < 4; ++i) {
            if (points[i].column < left) left = points[i].column;
            if (points[i].column > right) right = points[i].column;
        }
        if (left >= kScreenColumns || right < 0) return;
        FillEmptyPixels(static_cast<int>(s0.row), LimitColumn(left), LimitColumn(right),
                        face.colour);
        return;
    }
    const int first = static_cast<int>(s0.row < 0 ? 0 : s0.row);
    const int last = static_cast<int>(s3.row > kLastRow ? kLastRow : s3.row);
    // Every column stored lies between the leftmost and the rightmost corner, limited to the
    // screen. A polygon wholly at or beyond a side edge stores only that edge's column in every
    // row, and those rows are skipped: it draws nothing and picks nothing.
    int64_t left = points[0].column, right = points[0].column;
    for (int i = 1; i < 4; ++i) {
        left = points[i].column < left ? points[i].column : left;
        right = points[i].column > right ? points[i].column : right;
    }
    if (right <= 0 || left >= kLastColumn) return;
    // Once every pixel the polygon can reach is drawn, only the centre test can change anything.
    const bool pickOpen = PickIsOpen(face, first, last);
    if (!pickOpen && IsBoxDrawn(first, last, LimitColumn(left), LimitColumn(right))) return;
    SideColumns columns;
    WalkSides(points, order, [&](ScreenPoint upper, ScreenPoint lower, int side) {
        WalkSide(upper, lower, columns.side[side], first);
    });
    DrawRows(face, first, last, columns.side[kSideA], columns.side[kSideB], pickOpen);
}

}  // namespace nuclide3d
