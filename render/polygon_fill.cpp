// The redraw's fill of one projected piece, with the same rules as FillQuad: the rows ordered by
// the same compare-exchanges, the same sides, each edge's columns rounded the same way, rows whose
// span is limited to an edge of the screen skipped, the centre test on the span. What it spares is
// work that cannot change a pixel: the parts of rows with no empty pixel left, and the walk of a
// piece that can draw nothing once its centre test is closed.
#include "render/polygon_fill.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstring>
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

// True when every pixel of a piece's bounding box (limited to the screen) is drawn. The rows' full
// marks answer at once; the box's own pixels are read only while it is narrow, so that asking never
// costs more than walking the piece: a face as wide as the screen over rows that are nearly full
// would otherwise read most of the frame for every face behind it.
constexpr int kWidestBoxRead = 32;
inline bool IsBoxDrawn(int first, int last, int left, int right) {
    if (AreRowsFull(first, last)) return true;
    return right - left < kWidestBoxRead && !HasEmptyPixel(first, last, left, right);
}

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
// FillQuad's compare-exchange on keys that carry the row above the piece index: exchanged when
// the first one's row is greater, written without a branch.
inline void ExchangeByRow(int& a, int& b) {
    const int swap = (b | kIndexMask) - a;  // negative exactly when a's row is greater
    const int mask = swap >> 31;
    const int change = (a ^ b) & mask;
    a ^= change;
    b ^= change;
}
// The four corners of a piece as keys in FillQuad's row order: k[0] the top, k[3] the bottom.
struct RowOrder {
    int k[4];
};
inline RowOrder CornersByRow(const ScreenCorner corners[4]) {
    RowOrder order{{RowKey(corners[0], 0), RowKey(corners[1], 1), RowKey(corners[2], 2),
                    RowKey(corners[3], 3)}};
    int* k = order.k;
    ExchangeByRow(k[0], k[1]);
    ExchangeByRow(k[0], k[2]);
    ExchangeByRow(k[0], k[3]);
    ExchangeByRow(k[1], k[2]);
    ExchangeByRow(k[1], k[3]);
    ExchangeByRow(k[2], k[3]);
    return order;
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

// The same before the face's values are looked up: only a top face picks.
inline bool PickIsOpen(uint16_t record, uint8_t kind, int first, int last) {
    if (!IsNoPick(program.selectedNuclide) || kind != kTopFace || first > kCentreRow ||
        kCentreRow > last) {
        return false;
    }
    const NuclideRecord& column = program.chartTable[record];
    return !IsNoPick(GridPoint{column.x, column.z});
}

#if defined(__SSE2__)
// Pieces whose bounding box lies within eight columns and eight rows on the screen, the most of
// a frame, are walked eight rows at once: lane i of a side holds the column of row first + i.
constexpr int kSmallPieceColumns = 8;
constexpr int kSmallPieceRows = 8;

// floor(n / 2dy) = (n * kHalfStepReciprocals[dy]) >> 16 for dy from 1 to 7 and every numerator an
// edge of such a piece forms (2k|dx| + dy with k and |dx| at most 7); 0 for a horizontal edge,
// which keeps its upper point's column.
constexpr int kLargestSmallDy = kSmallPieceRows - 1;
struct HalfStepReciprocals {
    uint16_t of[kSmallPieceRows];
};
constexpr HalfStepReciprocals MakeHalfStepReciprocals() {
    HalfStepReciprocals r{};
    for (uint32_t dy = 1; dy <= kLargestSmallDy; ++dy) {
        r.of[dy] = static_cast<uint16_t>(((uint32_t{1} << 16) + 2 * dy - 1) / (2 * dy));
    }
    return r;
}
constexpr HalfStepReciprocals kHalfStepReciprocals = MakeHalfStepReciprocals();
constexpr bool HalfStepReciprocalsAreExact() {
    for (uint32_t dy = 1; dy <= kLargestSmallDy; ++dy) {
        const uint32_t largest = 2 * kLargestSmallDy * (kSmallPieceColumns - 1) + dy;
        for (uint32_t n = 0; n <= largest; ++n) {
            if (((n * kHalfStepReciprocals.of[dy]) >> 16) != n / (2 * dy)) return false;
        }
    }
    return true;
}
static_assert(HalfStepReciprocalsAreExact());

// One edge walked into the lanes of a side, as WalkSideOnScreen stores it: the lanes from the
// edge's upper row on take its columns, and a horizontal edge stores nothing. Lanes below its
// lower row get columns too; the later edges of the same side that are not horizontal cover each
// of them, or they lie below the piece, so the rows of the piece hold what the walk stores.
inline __m128i WalkEdgeLanes(__m128i side, ScreenCorner upper, ScreenCorner lower, int first,
                             __m128i lanes) {
    const bool swap = lower.row < upper.row;
    const ScreenCorner top = swap ? lower : upper;
    const ScreenCorner bottom = swap ? upper : lower;
    const int dy = bottom.row - top.row;
    const int dx = bottom.column - top.column;
    const int16_t absDx = static_cast<int16_t>(dx < 0 ? -dx : dx);
    const __m128i k = _mm_sub_epi16(lanes, _mm_set1_epi16(static_cast<int16_t>(top.row - first)));
    const __m128i numerator =
        _mm_add_epi16(_mm_mullo_epi16(k, _mm_set1_epi16(static_cast<int16_t>(2 * absDx))),
                      _mm_set1_epi16(static_cast<int16_t>(dy)));
    const __m128i offset = _mm_mulhi_epu16(
        numerator, _mm_set1_epi16(static_cast<int16_t>(kHalfStepReciprocals.of[dy])));
    const __m128i negate = _mm_set1_epi16(static_cast<int16_t>(dx < 0 ? -1 : 0));
    const __m128i column = _mm_add_epi16(_mm_sub_epi16(_mm_xor_si128(offset, negate), negate),
                                         _mm_set1_epi16(top.column));
    const int before = dy == 0 ? kSmallPieceRows - 1 : top.row - first - 1;
    const __m128i from = _mm_cmpgt_epi16(lanes, _mm_set1_epi16(static_cast<int16_t>(before)));
    return _mm_or_si128(_mm_and_si128(from, column), _mm_andnot_si128(from, side));
}

// In a small piece a column is carried as one byte, its offset from the piece's base column
// (0 to 7) plus kBias, so that the offset of an edge, from -7 to 7, added to its upper point's
// column never leaves 1 to 22 and never carries into the next byte.
constexpr int kBias = kSmallPieceColumns;
constexpr uint64_t kEachByte = 0x0101010101010101u;

// The biased column offsets an edge of a small piece stores on its rows, one byte per row below
// its upper point: byte k of kEdgeOffsets.of[dy][dx + 7] is kBias + sign(dx) *
// floor((2k|dx| + dy) / 2dy), WalkEdge's offset k rows down, for k from 0 to dy, and 0 beyond.
// A horizontal edge (dy = 0) stores nothing.
struct EdgeOffsets {
    uint64_t of[kSmallPieceRows][2 * kSmallPieceColumns - 1];
    uint64_t rows[kSmallPieceRows];  // the bytes an edge of dy rows stores: 0 to dy, none for 0
};
constexpr EdgeOffsets MakeEdgeOffsets() {
    EdgeOffsets table{};
    for (int dy = 1; dy < kSmallPieceRows; ++dy) {
        for (int dx = 1 - kSmallPieceColumns; dx < kSmallPieceColumns; ++dx) {
            const int absDx = dx < 0 ? -dx : dx;
            uint64_t bytes = 0;
            for (int k = 0; k <= dy; ++k) {
                const int offset = (2 * k * absDx + dy) / (2 * dy);
                bytes |= uint64_t{static_cast<uint8_t>(kBias + (dx < 0 ? -offset : offset))}
                         << (8 * k);
            }
            table.of[dy][dx + kSmallPieceColumns - 1] = bytes;
        }
        table.rows[dy] = ~uint64_t{0} >> (8 * (kSmallPieceRows - 1 - dy));
    }
    return table;
}
constexpr EdgeOffsets kEdgeOffsets = MakeEdgeOffsets();

// A corner of a small piece: its row below the piece's first row and its column from the
// piece's base column, each 0 to 7.
struct BoxCorner {
    int row;
    int column;
};

// Folds the biased columns the edge from a to b stores on the rows of a small piece into the
// rows' least (`low`) and greatest (`high`) columns so far; byte i is row first + i.
inline void FoldEdge(BoxCorner a, BoxCorner b, __m128i& low, __m128i& high) {
    const bool swap = b.row < a.row;
    const BoxCorner upper = swap ? b : a;
    const BoxCorner lower = swap ? a : b;
    const int dy = lower.row - upper.row;
    const int dx = lower.column - upper.column;
    const unsigned down = 8 * static_cast<unsigned>(upper.row);
    const uint64_t columns = (kEdgeOffsets.of[dy][dx + kSmallPieceColumns - 1] +
                              static_cast<uint64_t>(upper.column) * kEachByte)
                             << down;
    const uint64_t stored = kEdgeOffsets.rows[dy] << down;
    low = _mm_min_epu8(low, _mm_cvtsi64_si128(static_cast<int64_t>(columns | ~stored)));
    high = _mm_max_epu8(high, _mm_cvtsi64_si128(static_cast<int64_t>(columns & stored)));
}

// Whether each row's span reaches from the least to the greatest column that the edges store on
// it, whichever side they belong to, so that the order of the edges does not matter: so when the
// rows around the piece's cycle rise and fall only once (ties allowed), for then each of its two
// sides runs down the rows without turning back, and where two edges of a side meet they store
// the same column - unless a horizontal edge lies between them, on a row between the first and
// the last. Four corners fail the first only when their rows alternate strictly.
constexpr bool SpansFollowFromTheEdges(const int row[4]) {
    const bool peaks = row[1] > row[0] && row[1] > row[2] && row[3] > row[2] && row[3] > row[0];
    const bool dips = row[1] < row[0] && row[1] < row[2] && row[3] < row[2] && row[3] < row[0];
    int first = row[0], last = row[0];
    for (int i = 1; i < 4; ++i) {
        first = row[i] < first ? row[i] : first;
        last = row[i] > last ? row[i] : last;
    }
    bool levelInside = false;
    for (int i = 0; i < 4; ++i) {
        levelInside |= row[i] == row[NextCorner(i)] && row[i] != first && row[i] != last;
    }
    return !peaks && !dips && !levelInside;
}

// The answer depends only on whether each corner's row lies below, above or level with the next
// corner's: bit i of a pattern is set when corner i + 1 lies below corner i, bit 4 + i when it
// lies above. Rows from 0 to 3 give four corners every order they can have, ties included, so the
// table built from them answers for every piece, and each pattern they give has one answer.
constexpr int RowPattern(const int row[4]) {
    int pattern = 0;
    for (int i = 0; i < 4; ++i) {
        pattern |= (row[NextCorner(i)] > row[i]) << i;
        pattern |= (row[NextCorner(i)] < row[i]) << (4 + i);
    }
    return pattern;
}
struct PatternAnswers {
    bool follows[256];
    bool consistent;
};
constexpr PatternAnswers MakePatternAnswers() {
    PatternAnswers answers{};
    bool seen[256] = {};
    answers.consistent = true;
    for (int n = 0; n < 256; ++n) {
        const int row[4] = {n & 3, (n >> 2) & 3, (n >> 4) & 3, (n >> 6) & 3};
        const int pattern = RowPattern(row);
        const bool follows = SpansFollowFromTheEdges(row);
        if (seen[pattern] && answers.follows[pattern] != follows) answers.consistent = false;
        seen[pattern] = true;
        answers.follows[pattern] = follows;
    }
    return answers;
}
constexpr PatternAnswers kPatternAnswers = MakePatternAnswers();
static_assert(kPatternAnswers.consistent);

// The same for a piece's four corners, their rows compared in one register.
static_assert(sizeof(ScreenCorner) == 4 && offsetof(ScreenCorner, row) == 2);
inline bool SpansFollowFromTheEdges(const ScreenCorner c[4]) {
    const __m128i corners = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
    const __m128i rows = _mm_srai_epi32(corners, 16);  // a corner's row is its high half
    const __m128i next = _mm_shuffle_epi32(rows, _MM_SHUFFLE(0, 3, 2, 1));
    const __m128i below = _mm_cmpgt_epi32(next, rows);
    const __m128i above = _mm_cmpgt_epi32(rows, next);
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(below, above), _mm_setzero_si128());
    return kPatternAnswers.follows[_mm_movemask_epi8(bytes)];
}

// Byte masks for the first 2 * Pairs of eight rows, two rows to a register (row 2j in the low
// and row 2j + 1 in the high eight bytes of mask j): byte c of row i is set when
// from_i <= c + kBias <= to_i. `from` and `to` hold one row in each of their low eight bytes,
// as signed bytes.
template <int Pairs>
struct RowMasks {
    __m128i pair[Pairs];
};
template <int Pairs>
inline RowMasks<Pairs> MasksOfRows(__m128i from, __m128i to) {
    const __m128i fromWords = _mm_unpacklo_epi8(from, from);
    const __m128i toWords = _mm_unpacklo_epi8(to, to);
    const __m128i fromLow = _mm_unpacklo_epi16(fromWords, fromWords);
    const __m128i fromHigh = _mm_unpackhi_epi16(fromWords, fromWords);
    const __m128i toLow = _mm_unpacklo_epi16(toWords, toWords);
    const __m128i toHigh = _mm_unpackhi_epi16(toWords, toWords);
    const __m128i froms[4] = {
        _mm_unpacklo_epi32(fromLow, fromLow), _mm_unpackhi_epi32(fromLow, fromLow),
        _mm_unpacklo_epi32(fromHigh, fromHigh), _mm_unpackhi_epi32(fromHigh, fromHigh)};
    const __m128i tos[4] = {_mm_unpacklo_epi32(toLow, toLow), _mm_unpackhi_epi32(toLow, toLow),
                            _mm_unpacklo_epi32(toHigh, toHigh), _mm_unpackhi_epi32(toHigh, toHigh)};
    const __m128i column = _mm_add_epi8(
        _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi8(kBias));
    const __m128i all = _mm_set1_epi8(-1);
    RowMasks<Pairs> masks;
    for (int j = 0; j < Pairs; ++j) {
        masks.pair[j] = _mm_andnot_si128(
            _mm_or_si128(_mm_cmpgt_epi8(froms[j], column), _mm_cmpgt_epi8(column, tos[j])), all);
    }
    return masks;
}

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
constexpr RowOffsets kRowOffsets = MakeRowOffsets();

// The colour of a face of a column.
inline uint8_t ColourOfFace(uint16_t record, uint8_t kind) {
    const FaceState& faces = program.faceTable[record];
    const uint8_t ramp =
        kind == kTopFace ? faces.topRamp : (kind == kWallX ? faces.wallXRamp : faces.wallZRamp);
    return FaceColour(ramp, kind);
}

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

// A piece whose bounding box (first to last, left to right) lies within 2 * Pairs rows and eight
// columns: its rows are read and written one word each, two to a register, the rows below the
// piece standing for its last row (they are read from it and written back to it first,
// unchanged). Each row's span is worked out as one byte of a word.
template <int Pairs>
[[gnu::noinline]] void DrawSmallPiece(const ProjectedColumn& column, uint16_t record, uint8_t kind,
                                      int first, int last, int left, int right, bool pickOpen) {
    const int rows = last - first;
    const int base = left <= kScreenColumns - 8 ? left : kScreenColumns - 8;
    uint8_t* const pixels = program.workingMemory.backBuffer + first * kScreenColumns + base;
    const uint16_t* offsets = kRowOffsets.of[rows];
    const __m128i zero = _mm_setzero_si128();
    __m128i words[Pairs];
    for (int j = 0; j < Pairs; ++j) {
        words[j] = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + offsets[2 * j])),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + offsets[2 * j + 1])));
    }
    ScreenCorner corners[4];
    OnScreenCornersOfFace(column, kind, corners);
    __m128i spanLeft, spanRight;  // biased columns, one row a byte
    if (rows == 0) {  // one row: from the leftmost to the rightmost column, no centre test
        spanLeft = _mm_set1_epi8(static_cast<char>(left - base + kBias));
        spanRight = _mm_set1_epi8(static_cast<char>(right - base + kBias));
    } else if (SpansFollowFromTheEdges(corners)) {
        BoxCorner c[4];
        for (int i = 0; i < 4; ++i) c[i] = {corners[i].row - first, corners[i].column - base};
        __m128i low = _mm_set1_epi8(-1);
        __m128i high = zero;
        FoldEdge(c[0], c[1], low, high);
        FoldEdge(c[1], c[2], low, high);
        FoldEdge(c[2], c[3], low, high);
        FoldEdge(c[3], c[0], low, high);
        spanLeft = low;
        spanRight = high;
    } else {
        const RowOrder byRow = CornersByRow(corners);
        const int top = byRow.k[0] & kIndexMask;
        const int bottom = byRow.k[3] & kIndexMask;
        const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
        __m128i sideA = zero;
        __m128i sideB = zero;
        if ((top ^ bottom) & 1) {
            // Neighbours: side A is their edge, side B runs the other way round the polygon.
            const int other = NextCorner(top) == bottom ? PreviousCorner(top) : NextCorner(top);
            const int opposite = OppositeCorner(top);
            sideA = WalkEdgeLanes(sideA, corners[top], corners[bottom], first, lanes);
            sideB = WalkEdgeLanes(sideB, corners[top], corners[other], first, lanes);
            sideB = WalkEdgeLanes(sideB, corners[other], corners[opposite], first, lanes);
            sideB = WalkEdgeLanes(sideB, corners[opposite], corners[bottom], first, lanes);
        } else {
            // Opposite corners: S1 and S2 are the neighbours of S0, one on each side.
            const int s1 = byRow.k[1] & kIndexMask;
            const int s2 = byRow.k[2] & kIndexMask;
            sideA = WalkEdgeLanes(sideA, corners[top], corners[s1], first, lanes);
            sideA = WalkEdgeLanes(sideA, corners[s1], corners[bottom], first, lanes);
            sideB = WalkEdgeLanes(sideB, corners[top], corners[s2], first, lanes);
            sideB = WalkEdgeLanes(sideB, corners[s2], corners[bottom], first, lanes);
        }
        // The rows of the piece hold columns of its box; the rows below it, skipped, may not.
        const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(kBias - base));
        const __m128i low = _mm_add_epi16(_mm_min_epi16(sideA, sideB), bias);
        const __m128i high = _mm_add_epi16(_mm_max_epi16(sideA, sideB), bias);
        spanLeft = _mm_packus_epi16(low, low);
        spanRight = _mm_packus_epi16(high, high);
    }
    const __m128i byteLanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i skipped = _mm_cmpgt_epi8(byteLanes, _mm_set1_epi8(static_cast<char>(rows)));
    if (rows != 0) {
        if (pickOpen) {
            const unsigned shift = 8 * static_cast<unsigned>(kCentreRow - first);
            const uint64_t lefts = static_cast<uint64_t>(_mm_cvtsi128_si64(spanLeft));
            const uint64_t rights = static_cast<uint64_t>(_mm_cvtsi128_si64(spanRight));
            const uint16_t l = static_cast<uint16_t>(((lefts >> shift) & 0xFF) + base - kBias);
            const uint16_t r = static_cast<uint16_t>(((rights >> shift) & 0xFF) + base - kBias);
            const NuclideRecord& n = program.chartTable[record];
            if (!IsSkippedSpan(l, r)) TestCentre(kCentreRow, l, r, GridPoint{n.x, n.z});
        }
        // kept: a span limited to the last column or to column 0 is skipped. The piece's columns
        // lie from its base column to seven beyond, so its biased columns from kBias to 15.
        const int lastColumn = kLastColumn - base + kBias;  // 15 at most
        const int columnZero = base == 0 ? kBias : -1;      // no column lies at -1
        skipped = _mm_or_si128(
            skipped,
            _mm_or_si128(_mm_cmpgt_epi8(spanLeft, _mm_set1_epi8(static_cast<char>(
                                                      lastColumn > 127 ? 127 : lastColumn - 1))),
                         _mm_cmpeq_epi8(spanRight, _mm_set1_epi8(static_cast<char>(columnZero)))));
    }
    // A skipped row takes a first column beyond every column of the piece.
    const __m128i beyond = _mm_set1_epi8(INT8_MAX);
    const __m128i spanFrom =
        _mm_or_si128(_mm_and_si128(skipped, beyond), _mm_andnot_si128(skipped, spanLeft));
    const RowMasks<Pairs> drawn = MasksOfRows<Pairs>(spanFrom, spanRight);
    const __m128i colours = _mm_set1_epi8(static_cast<char>(ColourOfFace(record, kind)));
    for (int j = Pairs - 1; j >= 0; --j) {
        const __m128i empty = _mm_cmpeq_epi8(words[j], zero);
        const __m128i written = _mm_and_si128(_mm_and_si128(drawn.pair[j], empty), colours);
        const __m128i out = _mm_or_si128(words[j], written);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + offsets[2 * j + 1]),
                         _mm_unpackhi_epi64(out, out));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + offsets[2 * j]), out);
    }
}

// A small piece is drawn only when its centre test is open or its box has an empty pixel: most
// pieces of a frame lie behind nearer ones, and the box is read before its corners are put in
// order or its colour looked up. Pieces of up to four rows, the most of a frame, read and write
// half the rows.
template <int Pairs>
inline void FillSmallPiece(const ProjectedColumn& column, uint16_t record, uint8_t kind, int first,
                           int last, int left, int right, bool pickOpen) {
    if (pickOpen || HasEmptyPixelInSmallBox<Pairs>(first, last, left, right)) {
        DrawSmallPiece<Pairs>(column, record, kind, first, last, left, right, pickOpen);
    }
}

#endif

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

PieceFace PieceFaceOf(uint16_t record, uint8_t kind) {
    const FaceState& faces = program.faceTable[record];
    const uint8_t ramp =
        kind == kTopFace ? faces.topRamp : (kind == kWallX ? faces.wallXRamp : faces.wallZRamp);
    const bool top = kind == kTopFace;
    const NuclideRecord& column = program.chartTable[record];
    return PieceFace{FaceColour(ramp, kind), program.viewState.labelsOn == 1 && top,
                     top ? GridPoint{column.x, column.z} : GridPoint{0, 0}, record, nullptr};
}

namespace {

// A piece on the screen too large for the small pieces' words.
[[gnu::noinline]] void FillLargePieceOnScreen(const ScreenCorner corners[4], uint16_t record,
                                              uint8_t kind, int first, int last, int left,
                                              int right) {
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
    const RowOrder byRow = CornersByRow(corners);
    SideColumns columns;
    uint16_t* sideA = columns.side[kSideA];
    uint16_t* sideB = columns.side[kSideB];
    const int top = byRow.k[0] & kIndexMask;
    const int bottom = byRow.k[3] & kIndexMask;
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
        const int s1 = byRow.k[1] & kIndexMask;
        const int s2 = byRow.k[2] & kIndexMask;
        WalkSideOnScreen(corners[top], corners[s1], sideA, first);
        WalkSideOnScreen(corners[s1], corners[bottom], sideA, first);
        WalkSideOnScreen(corners[top], corners[s2], sideB, first);
        WalkSideOnScreen(corners[s2], corners[bottom], sideB, first);
    }
    DrawRows(face, first, last, sideA, sideB, pickOpen);
}

// Where the two pairs of a face's corners lie in its projected column: its corners in some order,
// enough for its bounding box.
constexpr int kCornerPairs[4][2] = {{0, 0}, {0, 2}, {1, 4}, {2, 6}};

struct Box {
    int first;
    int last;
    int left;
    int right;
};

inline Box BoxOfFace(const ProjectedColumn& column, uint8_t kind) {
#if defined(__SSE2__)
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
    Box box{corners[0].row, corners[0].row, corners[0].column, corners[0].column};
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
    const Box box = BoxOfFace(column, kind);
#if defined(__SSE2__)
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
    FillLargePieceOnScreen(corners, record, kind, box.first, box.last, box.left, box.right);
}

}  // namespace nuclide3d
