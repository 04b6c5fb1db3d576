// The redraw's fill of one projected piece, with the same rules as FillQuad: the rows ordered by
// the same compare-exchanges, the same sides, each edge's columns rounded the same way, rows whose
// span is limited to an edge of the screen skipped, the centre test on the span. What it spares is
// work that cannot change a pixel: the parts of rows with no empty pixel left, and the walk of a
// piece that can draw nothing once its centre test is closed.
#include "render/polygon_fill.h"

#include <algorithm>
#include <utility>

#include "render/corner_tables.h"
#include "render/face_geometry.h"
#include "render/fixed_point.h"
#include "render/label_mapper.h"
#include "render/pick.h"
#include "render/row_coverage.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

// The columns of each side for the rows of one polygon, entry i for row first + i.
struct SideColumns {
    uint16_t side[2][kScreenRows];
};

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

// Polygons of more rows first mark the rows they draw, many rows at a time.
constexpr int kRowsLookedAtOnce = 16;

// A bounding box of at most this many rows and eight columns is read one word per row.
constexpr int kSmallBoxRows = 8;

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
// crosses: the same values as WalkEdge. Rows where the edge lies off one side of the screen store
// that side's limit without stepping: every column of the edge lies between its ends, and the
// columns move one way along it.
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

// The same for an edge whose ends lie on the screen: nothing to limit, and the rounded quotient
// of each row by one multiplication.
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

// The compare-exchanges of FillQuad: the piece indices ordered by row.
template <typename Point>
inline void OrderByRow(const Point points[4], int order[4]) {
    constexpr int kExchanges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (const auto& pair : kExchanges) {
        if (points[order[pair[0]]].row > points[order[pair[1]]].row) {
            std::swap(order[pair[0]], order[pair[1]]);
        }
    }
}

// A corner on the screen as a key of the row order: its row above its index in the piece.
constexpr int kIndexBits = 2;
constexpr int kIndexMask = (1 << kIndexBits) - 1;
inline int RowKey(ScreenCorner corner, int index) {
    return (corner.row << kIndexBits) | index;
}
// Exchanges the keys when the first one's row is greater than the second one's.
inline void ExchangeByRow(int& a, int& b) {
    const bool exchange = a > (b | kIndexMask);
    const int low = exchange ? b : a;
    b = exchange ? a : b;
    a = low;
}

// Walks both sides: when the top and the bottom point are neighbours, side A is their edge and
// side B runs the other way round; otherwise each side runs through one of the other two points.
template <typename Point, typename Walk>
inline void WalkSides(const Point points[4], const int order[4], Walk walk) {
    const int top = order[0];
    const int bottom = order[3];
    if ((top ^ bottom) & 1) {
        const int other = NextCorner(top) == bottom ? PreviousCorner(top) : NextCorner(top);
        const int opposite = OppositeCorner(top);
        walk(points[top], points[bottom], kSideA);
        walk(points[top], points[other], kSideB);
        walk(points[other], points[opposite], kSideB);
        walk(points[opposite], points[bottom], kSideB);
    } else {
        walk(points[top], points[order[1]], kSideA);
        walk(points[order[1]], points[bottom], kSideA);
        walk(points[top], points[order[2]], kSideB);
        walk(points[order[2]], points[bottom], kSideB);
    }
}

LabelVector AsLabelVector(const CameraPoint& p) {
    return {p.x, p.y, p.z};
}

// The label values of the face: its own vectors, or those of its column's unclipped top corners
// (the label origin is C3, the edges run to C2 and to C0).
LabelFace LabelFaceOf(const PieceFace& face) {
    if (face.vectors != nullptr) {
        return {face.colour, face.candidate, AsLabelVector(face.vectors->labelOrigin),
                AsLabelVector(face.vectors->labelEdgeU), AsLabelVector(face.vectors->labelEdgeV)};
    }
    CameraPoint c[kCorners];
    CameraTopCorners(face.record, c);
    return {face.colour,
            face.candidate,
            AsLabelVector(c[3]),
            {Sub32(c[2].x, c[3].x), Sub32(c[2].y, c[3].y), Sub32(c[2].z, c[3].z)},
            {Sub32(c[0].x, c[3].x), Sub32(c[0].y, c[3].y), Sub32(c[0].z, c[3].z)}};
}

// kept: a span limited to the last column or to column 0 is skipped.
inline bool IsSkippedSpan(uint16_t left, uint16_t right) {
    return left >= kLastColumn || right == 0;
}

// Rows first to last of a walked polygon: to the label mapper, or filled flat. Only row 100 can
// pick, so its centre test is made apart from the fill.
void DrawRows(const PieceFace& face, int first, int last, const uint16_t* sideA,
              const uint16_t* sideB, bool pickOpen) {
    if (face.labelled && last - first + 1 >= kLabelledRows) {
        MapLabelRows(LabelFaceOf(face), first, last, sideA, sideB);
        return;
    }
    if (pickOpen) {
        const uint16_t a = sideA[kCentreRow - first], b = sideB[kCentreRow - first];
        const uint16_t left = a < b ? a : b, right = a < b ? b : a;
        if (!IsSkippedSpan(left, right)) TestCentre(kCentreRow, left, right, face.candidate);
    }
    auto fillRow = [&](int entry) {
        const int row = first + entry;
        const uint16_t a = sideA[entry], b = sideB[entry];
        const uint16_t left = a < b ? a : b;
        const uint16_t right = a < b ? b : a;
        if (right - left < 8) {
            FillShortSpan(row, left, right, face.colour);
        } else {
            FillEmptyPixels(row, left, right, face.colour);
        }
    };
    const int count = last - first + 1;
    if (count <= kRowsLookedAtOnce) {
        for (int entry = 0; entry < count; ++entry) {
            const uint16_t a = sideA[entry], b = sideB[entry];
            if (!IsSkippedSpan(a < b ? a : b, a < b ? b : a)) fillRow(entry);
        }
        return;
    }
    uint8_t drawn[kScreenRows];
    if (MarkDrawnRows(sideA, sideB, first, count, drawn)) ForEachDrawnRow(drawn, count, fillRow);
}

inline bool PickIsOpen(const PieceFace& face, int first, int last) {
    return IsNoPick(program.selectedNuclide) && !IsNoPick(face.candidate) && first <= kCentreRow &&
           kCentreRow <= last;
}

}  // namespace

void FillPiece(const ScreenPoint points[4], const PieceFace& face) {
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
    // Once every row is full, only the centre test can still change anything.
    const bool pickOpen = PickIsOpen(face, first, last);
    if (!pickOpen && AreRowsFull(first, last)) return;
    SideColumns columns;
    WalkSides(points, order, [&](ScreenPoint upper, ScreenPoint lower, int side) {
        WalkSide(upper, lower, columns.side[side], first);
    });
    DrawRows(face, first, last, columns.side[kSideA], columns.side[kSideB], pickOpen);
}

void FillPieceOnScreen(const ScreenCorner corners[4], const PieceFace& face) {
    int first = corners[0].row, last = corners[0].row;
    int left = corners[0].column, right = corners[0].column;
    for (int i = 1; i < 4; ++i) {
        first = corners[i].row < first ? corners[i].row : first;
        last = corners[i].row > last ? corners[i].row : last;
        left = corners[i].column < left ? corners[i].column : left;
        right = corners[i].column > right ? corners[i].column : right;
    }
    if (first == last) {  // one row: from the leftmost to the rightmost column, no centre test
        if (right - left < 8) {
            FillShortSpan(first, left, right, face.colour);
        } else {
            FillEmptyPixels(first, left, right, face.colour);
        }
        return;
    }
    const bool pickOpen = PickIsOpen(face, first, last);
    if (!pickOpen) {
        // A piece that can draw nothing is found by its bounding box: most pieces of a frame lie
        // behind nearer ones.
        if (right - left < 8 && last - first < kSmallBoxRows) {
            if (!HasEmptyPixelInWord(first, last, left, right)) return;
        } else if (!HasEmptyPixel(first, last, left, right)) {
            return;
        }
    }
    // FillQuad's compare-exchanges on keys that carry the row above the piece index; a key is
    // greater than another's row part with the index bits set only when its row is greater.
    int k0 = RowKey(corners[0], 0), k1 = RowKey(corners[1], 1);
    int k2 = RowKey(corners[2], 2), k3 = RowKey(corners[3], 3);
    ExchangeByRow(k0, k1);
    ExchangeByRow(k0, k2);
    ExchangeByRow(k0, k3);
    ExchangeByRow(k1, k2);
    ExchangeByRow(k1, k3);
    ExchangeByRow(k2, k3);
    SideColumns columns;
    uint16_t* sideA = columns.side[kSideA];
    uint16_t* sideB = columns.side[kSideB];
    const int top = k0 & kIndexMask;
    const int bottom = k3 & kIndexMask;
    if ((top ^ bottom) & 1) {
        // Neighbours: side A is their edge, side B runs the other way round the polygon.
        const int other = NextCorner(top) == bottom ? PreviousCorner(top) : NextCorner(top);
        const int opposite = OppositeCorner(top);
        WalkSideOnScreen(corners[top], corners[bottom], sideA, first);
        WalkSideOnScreen(corners[top], corners[other], sideB, first);
        WalkSideOnScreen(corners[other], corners[opposite], sideB, first);
        WalkSideOnScreen(corners[opposite], corners[bottom], sideB, first);
    } else {
        // Opposite corners: S1 and S2 are the neighbours of S0, one on each side.
        const int s1 = k1 & kIndexMask;
        const int s2 = k2 & kIndexMask;
        WalkSideOnScreen(corners[top], corners[s1], sideA, first);
        WalkSideOnScreen(corners[s1], corners[bottom], sideA, first);
        WalkSideOnScreen(corners[top], corners[s2], sideB, first);
        WalkSideOnScreen(corners[s2], corners[bottom], sideB, first);
    }
    DrawRows(face, first, last, sideA, sideB, pickOpen);
}

}  // namespace nuclide3d
