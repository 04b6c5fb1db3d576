// The redraw's fill of one projected piece, with the same rules as FillQuad: the rows ordered by
// the same compare-exchanges, the same sides, each edge's columns rounded the same way, rows whose
// span is limited to an edge of the screen skipped, the centre test on the span. What it spares is
// work that cannot change a pixel: the parts of rows with no empty pixel left, and the walk of a
// piece that can draw nothing once its centre test is closed.
#include "render/polygon_fill.h"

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

// Pieces of this many rows and more look for an empty pixel in their bounding box before they
// walk their edges; smaller ones are walked at once, which costs about as much.
constexpr int kBoxTestRows = 4;

inline uint16_t LimitColumn(int64_t column) {
    return static_cast<uint16_t>(column < 0 ? 0 : (column > kLastColumn ? kLastColumn : column));
}

// Stores the columns of the edge from `upper` to `lower` into one side for the rows 0 to 199 it
// crosses: the same values as WalkEdge.
void WalkSide(ScreenPoint upper, ScreenPoint lower, uint16_t* side, int first) {
    if (lower.row < upper.row) std::swap(upper, lower);
    if (lower.row == upper.row || lower.row < 0 || upper.row > kLastRow) return;
    const uint64_t dy = static_cast<uint64_t>(lower.row - upper.row);
    const int64_t dx = lower.column - upper.column;
    const uint64_t absDx = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    const uint64_t twoDy = 2 * dy;
    const uint64_t firstK = upper.row < 0 ? static_cast<uint64_t>(-upper.row) : 0;
    const uint64_t belowScreen = static_cast<uint64_t>(kLastRow - upper.row);
    const uint64_t lastK = dy < belowScreen ? dy : belowScreen;
    // The offset of row k is floor((2k|dx| + dy) / 2dy), carried as quotient and remainder.
    uint64_t q = 0;
    uint64_t rem = dy;
    if (firstK != 0) {
        const QuotientRemainder start = MulAddDivide(2 * firstK, absDx, dy, twoDy);
        q = start.quotient;
        rem = start.remainder;
    }
    uint64_t stepQ = 0;
    uint64_t stepR = 2 * absDx;
    if (absDx >= dy) {
        stepQ = absDx / dy;
        stepR = 2 * (absDx - stepQ * dy);
    }
    const int64_t direction = dx < 0 ? -1 : 1;
    uint16_t* out = side + (upper.row + static_cast<int64_t>(firstK) - first);
    for (uint64_t k = firstK; k <= lastK; ++k) {
        *out++ = LimitColumn(upper.column + direction * static_cast<int64_t>(q));
        q += stepQ;
        rem += stepR;
        if (rem >= twoDy) {
            rem -= twoDy;
            ++q;
        }
    }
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
    for (int row = first; row <= last; ++row) {
        const uint16_t a = sideA[row - first];
        const uint16_t b = sideB[row - first];
        const uint16_t left = a < b ? a : b;
        const uint16_t right = a < b ? b : a;
        if (IsSkippedSpan(left, right)) continue;
        if (right - left < 8) {
            FillShortSpan(row, left, right, face.colour);
        } else {
            FillEmptyPixels(row, left, right, face.colour);
        }
    }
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
    int order[4] = {0, 1, 2, 3};
    OrderByRow(corners, order);
    const int first = corners[order[0]].row;
    const int last = corners[order[3]].row;
    if (first == last) {  // one row: from the leftmost to the rightmost column, no centre test
        int left = corners[0].column, right = corners[0].column;
        for (int i = 1; i < 4; ++i) {
            if (corners[i].column < left) left = corners[i].column;
            if (corners[i].column > right) right = corners[i].column;
        }
        if (right - left < 8) {
            FillShortSpan(first, left, right, face.colour);
        } else {
            FillEmptyPixels(first, left, right, face.colour);
        }
        return;
    }
    const bool pickOpen = PickIsOpen(face, first, last);
    if (!pickOpen && last - first >= kBoxTestRows) {
        // A larger piece is first looked for an empty pixel within its bounding box.
        int left = corners[0].column, right = corners[0].column;
        for (int i = 1; i < 4; ++i) {
            if (corners[i].column < left) left = corners[i].column;
            if (corners[i].column > right) right = corners[i].column;
        }
        if (!HasEmptyPixel(first, last, left, right)) return;
    }
    SideColumns columns;
    WalkSides(corners, order, [&](ScreenCorner upper, ScreenCorner lower, int side) {
        WalkSideOnScreen(upper, lower, columns.side[side], first);
    });
    DrawRows(face, first, last, columns.side[kSideA], columns.side[kSideB], pickOpen);
}

}  // namespace nuclide3d
