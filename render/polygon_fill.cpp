// The redraw's fill of one projected piece, with the same rules as FillQuad: the rows ordered by
// the same compare-exchanges, the same sides, each edge's columns rounded the same way, rows whose
// span is limited to an edge of the screen skipped, the centre test on the span. What it spares is
// work that cannot change a pixel: rows already full, and the walk of a piece whose rows are all
// full once its centre test is closed.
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

inline uint16_t LimitColumn(int64_t column) {
    return static_cast<uint16_t>(column < 0 ? 0 : (column > kLastColumn ? kLastColumn : column));
}

// Stores the columns of the edge from `upper` to `lower` into one side for the rows 0 to 199 it
// crosses: the same values as WalkEdge.
void WalkSide(ScreenPoint upper, ScreenPoint lower, uint16_t* side, int first) {
    if (lower.row < upper.row) std::swap(upper, lower);
    if (lower.row == upper.row || lower.row < 0 || upper.row > kLastRow) return;
    const uint64_t dy = static_cast<uint64_t>(lower.row - upper.row);
    if (dy == 1) {  // two rows: the ends' own columns
        if (upper.row >= 0) side[upper.row - first] = LimitColumn(upper.column);
        if (lower.row <= kLastRow) side[lower.row - first] = LimitColumn(lower.column);
        return;
    }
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

// Writes the colour into the still empty pixels of one row from `left` to `right`.
inline void FillSpan(int row, int left, int right, uint8_t colour) {
    uint8_t* pixels = program.workingMemory.backBuffer + row * kScreenColumns;
    for (int column = left; column <= right; ++column) {
        pixels[column] = pixels[column] == 0 ? colour : pixels[column];
    }
    NoteDrawnSpan(row, left, right, colour);
}

// All four points on one row: one span from the leftmost to the rightmost column, no centre test
// and no label.
void FillSingleRow(const ScreenPoint s[4], uint8_t colour) {
    int64_t left = s[0].column, right = s[0].column;
    for (int i = 1; i < 4; ++i) {
        if (s[i].column < left) left = s[i].column;
        if (s[i].column > right) right = s[i].column;
    }
    if (left >= kScreenColumns || right < 0) return;
    const int row = static_cast<int>(s[0].row);
    if (IsRowFull(row)) return;
    FillSpan(row, LimitColumn(left), LimitColumn(right), colour);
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

}  // namespace

void FillPiece(const ScreenPoint points[4], const PieceFace& face) {
    // The compare-exchanges of FillQuad order the piece indices by row.
    int order[4] = {0, 1, 2, 3};
    constexpr int kExchanges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (const auto& pair : kExchanges) {
        if (points[order[pair[0]]].row > points[order[pair[1]]].row) {
            std::swap(order[pair[0]], order[pair[1]]);
        }
    }
    const ScreenPoint& s0 = points[order[0]];
    const ScreenPoint& s3 = points[order[3]];
    if (s3.row < 0 || s0.row >= kScreenRows) return;
    if (s0.row == s3.row) {
        FillSingleRow(points, face.colour);
        return;
    }
    const int first = static_cast<int>(s0.row < 0 ? 0 : s0.row);
    const int last = static_cast<int>(s3.row > kLastRow ? kLastRow : s3.row);
    // Once every row is full, only the centre test can still change anything.
    const bool pickOpen = IsNoPick(program.selectedNuclide) && !IsNoPick(face.candidate) &&
                          first <= kCentreRow && kCentreRow <= last;
    if (!pickOpen && AreRowsFull(first, last)) return;

    SideColumns columns;
    uint16_t* sideA = columns.side[kSideA];
    uint16_t* sideB = columns.side[kSideB];
    const int top = order[0];
    const int bottom = order[3];
    if ((top ^ bottom) & 1) {
        // Neighbours: side A is their edge, side B runs the other way round the polygon.
        const int other = NextCorner(top) == bottom ? PreviousCorner(top) : NextCorner(top);
        const int opposite = OppositeCorner(top);
        WalkSide(s0, s3, sideA, first);
        WalkSide(s0, points[other], sideB, first);
        WalkSide(points[other], points[opposite], sideB, first);
        WalkSide(points[opposite], s3, sideB, first);
    } else {
        // Opposite corners: S1 and S2 are the neighbours of S0, one on each side.
        const ScreenPoint& s1 = points[order[1]];
        const ScreenPoint& s2 = points[order[2]];
        WalkSide(s0, s1, sideA, first);
        WalkSide(s1, s3, sideA, first);
        WalkSide(s0, s2, sideB, first);
        WalkSide(s2, s3, sideB, first);
    }
    if (face.labelled && last - first + 1 >= kLabelledRows) {
        MapLabelRows(LabelFaceOf(face), first, last, sideA, sideB);
        return;
    }
    for (int row = first; row <= last; ++row) {
        const uint16_t a = sideA[row - first];
        const uint16_t b = sideB[row - first];
        const uint16_t left = a < b ? a : b;
        const uint16_t right = a < b ? b : a;
        // kept: a span limited to the last column or to column 0 is skipped.
        if (left >= kLastColumn || right == 0) continue;
        TestCentre(row, left, right, face.candidate);
        if (IsRowFull(row)) continue;
        FillSpan(row, left, right, face.colour);
    }
}

}  // namespace nuclide3d
