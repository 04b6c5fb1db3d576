// The reference fill: the polygon between a piece's four screen points is filled row by row into
// the empty pixels of the back buffer, picking the nuclide under the crosshair on the way.
#include "render/reference/fill.h"

#include <utility>

#include "render/corner_order.h"
#include "render/fixed_point.h"
#include "render/label_geometry.h"
#include "render/pick.h"
#include "render/reference/labels.h"
#include "render/reference/span_list.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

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

// Fills rows first to last of the span list flat in the current face's colour, with the centre
// test.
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

void FillQuad(const ScreenPoint points[4]) {
    int order[4] = {0, 1, 2, 3};
    OrderByRow(points, order);
    const ScreenPoint& s0 = points[order[0]];
    const ScreenPoint& s3 = points[order[3]];
    if (s3.row < 0 || s0.row >= kScreenRows) return;
    if (s0.row == s3.row) {
        FillSingleRow(points);
        return;
    }
    const int first = static_cast<int>(s0.row < 0 ? 0 : s0.row);
    const int last = static_cast<int>(s3.row > kLastRow ? kLastRow : s3.row);
    WalkSides(points, order, [first](ScreenPoint upper, ScreenPoint lower, int side) {
        WalkEdge(upper, lower, side, first);
    });
    if (program.faceBeingDrawn.labelled && last - first + 1 >= kLabelledRows) {
        DrawLabelledRows(first, last);
        return;
    }
    FillRows(first, last);
}

}  // namespace nuclide3d
