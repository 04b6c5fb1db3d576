// The fast fill of a small piece. Each row's span is worked out as one byte of a word: from a
// table of each edge's columns where the rows around the piece rise and fall only once, so that
// the order of its edges does not matter, and otherwise by walking the sides in the row order of
// every fill, eight rows at once.
#include "render/fast/fill_small_piece.h"

#if defined(NUCLIDE3D_SSE2)

#include <cstddef>

#include "render/corner_order.h"
#include "render/fast/corners.h"

namespace nuclide3d {
namespace {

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

// One edge walked into the lanes of a side, as the large piece's walk stores it: the lanes from the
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

}  // namespace

// A piece whose bounding box (first to last, left to right) lies within 2 * Pairs rows and eight
// columns: its rows are read and written one word each, two to a register, the rows below the
// piece standing for its last row (they are read from it and written back to it first,
// unchanged).
template <int Pairs>
void DrawSmallPiece(const ProjectedColumn& column, uint16_t record, uint8_t kind, int first,
                    int last, int left, int right, bool pickOpen) {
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
        int order[4] = {0, 1, 2, 3};
        OrderByRow(corners, order);
        const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
        __m128i sides[2] = {zero, zero};
        WalkSides(corners, order, [&](ScreenCorner upper, ScreenCorner lower, int side) {
            sides[side] = WalkEdgeLanes(sides[side], upper, lower, first, lanes);
        });
        const __m128i sideA = sides[kSideA];
        const __m128i sideB = sides[kSideB];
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

template void DrawSmallPiece<kSmallPieceRows / 4>(const ProjectedColumn&, uint16_t, uint8_t, int,
                                                  int, int, int, bool);
template void DrawSmallPiece<kSmallPieceRows / 2>(const ProjectedColumn&, uint16_t, uint8_t, int,
                                                  int, int, int, bool);

}  // namespace nuclide3d

#endif
