// Projection and fill: a piece's corners go onto the screen and the polygon between them is
// filled row by row into the empty pixels of the back buffer, picking the nuclide under the
// crosshair on the way.
#include "render/projection_fill.h"

#include <utility>

#include "render/face_geometry.h"
#include "render/fixed_point.h"
#include "render/label_mapper.h"
#include "render/pick.h"
#include "runtime/divide_error.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

constexpr unsigned kFactorBits = 30;  // f = 2^(30 + shift) / z
constexpr unsigned kDividendBits = 64;
constexpr uint64_t kQuotientLimit = uint64_t{1} << 32;  // a larger quotient faults

int64_t ClampColumn(int64_t column) {
    return column < 0 ? 0 : (column > kLastColumn ? kLastColumn : column);
}

// Writes the face colour into the still empty pixels of one row from `left` to `right`.
void FillSpan(int row, int left, int right, uint8_t colour) {
    uint8_t* pixels = program.workingMemory.backBuffer + row * kScreenColumns;
    for (int column = left; column <= right; ++column) {
        // Written as a select so that whole runs of pixels can be done at once; a pixel that is
        // not empty gets its own value back.
        pixels[column] = pixels[column] == 0 ? colour : pixels[column];
    }
}

}  // namespace

void FillRows(int first, int last) {
    const uint8_t colour = program.faceBeingDrawn.colour;
    const GridPoint candidate = program.faceBeingDrawn.pickCandidate;
    for (int row = first; row <= last; ++row) {
        const uint16_t a = SpanWord(row - first, kSideA);
        const uint16_t b = SpanWord(row - first, kSideB);
        const uint16_t left = a < b ? a : b;
        const uint16_t right = a < b ? b : a;
        // kept: a span limited to the last column or to column 0 lies wholly off the screen's
        // edge, and a one-pixel span in those columns goes with it.
        if (left >= kLastColumn || right == 0) continue;
        TestCentre(row, left, right, candidate);
        FillSpan(row, left, right, colour);
    }
}

namespace {

// All four points on one screen row: one span from the leftmost to the rightmost column, with
// no centre test and no label.
void FillSingleRow(const ScreenPoint s[4]) {
    int64_t left = s[0].column, right = s[0].column;
    for (int i = 1; i < 4; ++i) {
        if (s[i].column < left) left = s[i].column;
        if (s[i].column > right) right = s[i].column;
    }
    if (left >= kScreenColumns || right < 0) return;
    FillSpan(static_cast<int>(s[0].row), static_cast<int>(ClampColumn(left)),
             static_cast<int>(ClampColumn(right)), program.faceBeingDrawn.colour);
}

}  // namespace

ScreenPoint ProjectCorner(const CameraPoint& corner, uint8_t shift, uint8_t cornersLeft) {
    const unsigned exponent = kFactorBits + shift;
    const uint64_t depth = static_cast<uint32_t>(corner.z);
    // A shift beyond the design makes the quotient overflow; the processor's divide error ends
    // the program then, with the depth, the shift and the corners left in the dump.
    const uint64_t factor =
        exponent < kDividendBits ? (uint64_t{1} << exponent) / depth : kQuotientLimit;
    if (factor >= kQuotientLimit) {
        DivideFault(FaultSite::Projection,
                    WorkingValues{static_cast<uint32_t>(depth),
                                  static_cast<uint16_t>(shift | (cornersLeft << 8))});
    }
    const int64_t f = static_cast<int64_t>(factor);
    return ScreenPoint{kCentreColumn + Sar64(int64_t{corner.x} * f, kFactorBits),
                       kCentreRow + Sar64(int64_t{corner.y} * f, kFactorBits)};
}

void WalkEdge(ScreenPoint upper, ScreenPoint lower, int side, int first) {
    if (lower.row < upper.row) std::swap(upper, lower);
    if (lower.row == upper.row || lower.row < 0 || upper.row > kLastRow) return;
    const uint64_t dy = static_cast<uint64_t>(lower.row - upper.row);
    const int64_t dx = lower.column - upper.column;
    const uint64_t absDx = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    const uint64_t twoDy = 2 * dy;
    const uint64_t firstK = upper.row < 0 ? static_cast<uint64_t>(-upper.row) : 0;
    const uint64_t belowScreen = static_cast<uint64_t>(kLastRow - upper.row);
    const uint64_t lastK = dy < belowScreen ? dy : belowScreen;

    // sound form: with wide coordinates an edge may start millions of rows above the screen.
    // The offset of row k is floor((2k|dx| + dy) / 2dy), k|dx|/dy rounded with halves away from
    // the upper point. It is carried as quotient and remainder of that numerator, which grows by
    // 2|dx| per row: no division per row. An edge starting above the screen starts directly at
    // row 0 with the same rounding.
    uint64_t q = 0;
    uint64_t rem = dy;
    if (firstK != 0) {
        const QuotientRemainder start = MulAddDivide(2 * firstK, absDx, dy, twoDy);
        q = start.quotient;
        rem = start.remainder;
    }
    uint64_t stepQ = 0;
    uint64_t stepR = 2 * absDx;
    if (absDx >= dy) {  // a flat edge moves a whole column or more per row
        stepQ = absDx / dy;
        stepR = 2 * (absDx - stepQ * dy);
    }
    const int64_t direction = dx < 0 ? -1 : 1;
    int entry = static_cast<int>(upper.row + static_cast<int64_t>(firstK) - first);
    for (uint64_t k = firstK; k <= lastK; ++k, ++entry) {
        const int64_t column = upper.column + direction * static_cast<int64_t>(q);
        StoreSpanWord(entry, side, static_cast<uint16_t>(ClampColumn(column)));
        q += stepQ;
        rem += stepR;
        if (rem >= twoDy) {
            rem -= twoDy;
            ++q;
        }
    }
}

namespace {

// The fill proper, kept in the projection's own code and reading the points in place: copying
// them whole cost a store-forwarding stall per point.
[[gnu::always_inline]] inline void FillPolygon(const ScreenPoint points[4]) {
    // The compare-exchanges order the piece indices by row; S0 to S3 are read through them.
    int order[4] = {0, 1, 2, 3};
    constexpr int kExchanges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (const auto& pair : kExchanges) {
        if (points[order[pair[0]]].row > points[order[pair[1]]].row) {
            std::swap(order[pair[0]], order[pair[1]]);
        }
    }
    const ScreenPoint& s0 = points[order[0]];
    const ScreenPoint& s1 = points[order[1]];
    const ScreenPoint& s2 = points[order[2]];
    const ScreenPoint& s3 = points[order[3]];
    if (s3.row < 0 || s0.row >= kScreenRows) return;
    if (s0.row == s3.row) {
        FillSingleRow(points);
        return;
    }
    const int first = static_cast<int>(s0.row < 0 ? 0 : s0.row);
    const int last = static_cast<int>(s3.row > kLastRow ? kLastRow : s3.row);
    const int top = order[0];
    const int bottom = order[3];
    if ((top ^ bottom) & 1) {
        // Neighbours: side A is their edge, side B runs the other way round the polygon.
        const int other = NextCorner(top) == bottom ? PreviousCorner(top) : NextCorner(top);
        const int opposite = OppositeCorner(top);
        WalkEdge(s0, s3, kSideA, first);
        WalkEdge(s0, points[other], kSideB, first);
        WalkEdge(points[other], points[opposite], kSideB, first);
        WalkEdge(points[opposite], s3, kSideB, first);
    } else {
        // Opposite corners: S1 and S2 are the neighbours of S0, one on each side.
        WalkEdge(s0, s1, kSideA, first);
        WalkEdge(s1, s3, kSideA, first);
        WalkEdge(s0, s2, kSideB, first);
        WalkEdge(s2, s3, kSideB, first);
    }
    if (program.faceBeingDrawn.labelled && last - first + 1 >= kLabelledRows) {
        DrawLabelledRows(first, last);
        return;
    }
    FillRows(first, last);
}

}  // namespace

void FillQuad(const ScreenPoint points[4]) {
    FillPolygon(points);
}

void ProjectAndFill(const FacePiece& piece, PieceKind kind) {
    if (kind == PieceKind::FirstOfOneBehind) program.faultRecord.projectionHandOff = kHandOffReturn;
    const uint8_t shift = program.chartHeader.projectionShift;
    ScreenPoint points[4];
    for (int i = 0; i < 4; ++i) {
        points[i] = ProjectCorner(piece.corner[i], shift, static_cast<uint8_t>(4 - i));
    }
    if (kind == PieceKind::FirstOfOneBehind)
        program.faultRecord.projectionHandOff = kHandOffContinue;
    FillPolygon(points);
}

}  // namespace nuclide3d
