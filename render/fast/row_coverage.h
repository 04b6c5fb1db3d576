// Where the frame being drawn still has empty pixels: for each row an interval of columns outside
// which no pixel is empty, and the rows with none left. Faces are drawn nearest first into empty
// pixels only, so a span that lies outside its row's interval cannot change a pixel; a span drawn
// in a colour other than 0 leaves no empty pixel, and when it reaches an end of the interval the
// interval shrinks past it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {

inline void ClearCoverage() {
    RedrawTables& tables = program.redrawTables;
    for (int row = 0; row < kScreenRows; ++row) {
        tables.emptyFrom[row] = 0;
        tables.emptyTo[row] = kLastColumn;
    }
    for (uint64_t& word : tables.fullRows) word = 0;
}

inline bool IsRowFull(int row) {
    return (program.redrawTables.fullRows[row >> 6] >> (row & 63)) & 1;
}

// True when every row from first to last (within 0 to 199) is full.
inline bool AreRowsFull(int first, int last) {
    for (int word = first >> 6; word <= last >> 6; ++word) {
        uint64_t mask = ~uint64_t{0};
        if (word == first >> 6) mask &= ~uint64_t{0} << (first & 63);
        if (word == last >> 6) mask &= ~uint64_t{0} >> (63 - (last & 63));
        if ((program.redrawTables.fullRows[word] & mask) != mask) return false;
    }
    return true;
}

// After a span from left to right was drawn in `colour`: none of its pixels is empty any more.
inline void NoteDrawnSpan(int row, int left, int right, uint8_t colour) {
    if (colour == 0) return;
    RedrawTables& tables = program.redrawTables;
    int16_t& from = tables.emptyFrom[row];
    int16_t& to = tables.emptyTo[row];
    if (left <= from && from <= right) from = static_cast<int16_t>(right + 1);
    if (left <= to && to <= right) to = static_cast<int16_t>(left - 1);
    if (from > to) {  // full: no span reaches the empty columns any more
        from = kScreenColumns;
        to = -1;
        tables.fullRows[row >> 6] |= uint64_t{1} << (row & 63);
    }
}

// The part of the span from left to right that may still hold empty pixels; false when none.
inline bool OpenPart(int row, int& left, int& right) {
    const RedrawTables& tables = program.redrawTables;
    if (left < tables.emptyFrom[row]) left = tables.emptyFrom[row];
    if (right > tables.emptyTo[row]) right = tables.emptyTo[row];
    return left <= right;
}

// Eight pixels read as one word, and the bytes of it that are empty (FFh for each pixel of 0).
inline uint64_t LoadEight(const uint8_t* pixels) {
    uint64_t eight;
    std::memcpy(&eight, pixels, sizeof eight);
    return eight;
}
inline uint64_t EmptyBytes(uint64_t eight) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr uint64_t kHigh = 0x8080808080808080u;
    const uint64_t filledHigh = ((eight & kLow7) + kLow7) | eight;
    return ((~filledHigh & kHigh) >> 7) * 0xFF;
}
// The bytes of a word from byte `first` to byte `last` (0 to 7, little-endian order).
inline uint64_t ByteRange(int first, int last) {
    return (~uint64_t{0} >> (8 * (7 - last))) & (~uint64_t{0} << (8 * first));
}

// Marks with 1 in drawn[i] each row first + i of a polygon whose span, between sideA[i] and
// sideB[i], is not limited wholly to column 0 or to the last column (such rows are skipped) and
// reaches the row's columns that may still be empty, for `count` rows; returns whether any row
// is marked. Written so that the rows are looked at many at a time.
inline bool MarkDrawnRows(const uint16_t* sideA, const uint16_t* sideB, int first, int count,
                          uint8_t* drawn) {
    const int16_t* from = program.redrawTables.emptyFrom + first;
    const int16_t* to = program.redrawTables.emptyTo + first;
    uint8_t any = 0;
    for (int i = 0; i < count; ++i) {
        const int16_t a = static_cast<int16_t>(sideA[i]), b = static_cast<int16_t>(sideB[i]);
        const int16_t left = a < b ? a : b;
        const int16_t right = a < b ? b : a;
        drawn[i] = static_cast<uint8_t>(left < kLastColumn) & static_cast<uint8_t>(right != 0) &
                   static_cast<uint8_t>(left <= to[i]) & static_cast<uint8_t>(right >= from[i]);
        any |= drawn[i];
    }
    return any != 0;
}

// Calls visit(i) for each i below `count` with drawn[i] set, in order, passing over eight rows
// at a time where none is drawn.
template <typename Visit>
inline void ForEachDrawnRow(const uint8_t* drawn, int count, Visit visit) {
    int i = 0;
    while (i < count) {
        if (i + 8 <= count && LoadEight(drawn + i) == 0) {
            i += 8;
            continue;
        }
        if (drawn[i]) visit(i);
        ++i;
    }
}

// Calls visit(column) for each empty pixel of the row from left to right (both on the screen),
// eight pixels at a time, from left to right.
template <typename Visit>
inline void ForEachEmptyPixel(const uint8_t* rowPixels, int left, int right, Visit visit) {
    for (int start = left; start <= right; start += 8) {
        // The last word of the span is read from the row's last eight pixels at most.
        const int base = start <= kScreenColumns - 8 ? start : kScreenColumns - 8;
        const int end = right < base + 7 ? right : base + 7;
        uint64_t empty =
            EmptyBytes(LoadEight(rowPixels + base)) & ByteRange(start - base, end - base);
        while (empty != 0) {
            const int byte = std::countr_zero(empty) >> 3;
            visit(base + byte);
            empty &= ~(uint64_t{0xFF} << (8 * byte));
        }
    }
}

// The same for a box at most eight columns wide, one word per row.
inline bool HasEmptyPixelInWord(int first, int last, int left, int right) {
    const int base = left <= kScreenColumns - 8 ? left : kScreenColumns - 8;
    const uint64_t range = ByteRange(left - base, right - base);
    const uint8_t* pixels = program.workingMemory.backBuffer + first * kScreenColumns + base;
    for (int row = first; row <= last; ++row, pixels += kScreenColumns) {
        if (EmptyBytes(LoadEight(pixels)) & range) return true;
    }
    return false;
}

// True when some pixel of the rows first to last between the columns left and right is empty.
inline bool HasEmptyPixel(int first, int last, int left, int right) {
    const uint8_t* frame = program.workingMemory.backBuffer;
    for (int row = first; row <= last; ++row) {
        int from = left, to = right;
        if (!OpenPart(row, from, to)) continue;
        const uint8_t* pixels = frame + row * kScreenColumns;
        for (int start = from; start <= to; start += 8) {
            const int base = start <= kScreenColumns - 8 ? start : kScreenColumns - 8;
            const int end = to < base + 7 ? to : base + 7;
            if (EmptyBytes(LoadEight(pixels + base)) & ByteRange(start - base, end - base)) {
                return true;
            }
        }
    }
    return false;
}

// Writes `colour` into the empty pixels of a span of at most eight pixels, from left to right (both
// on the screen), in one word; the span's coverage is not noted.
inline void FillShortSpan(int row, int left, int right, uint8_t colour) {
    uint8_t* pixels = program.workingMemory.backBuffer + row * kScreenColumns;
    const int base = left <= kScreenColumns - 8 ? left : kScreenColumns - 8;
    const uint64_t eight = LoadEight(pixels + base);
    const uint64_t written = eight | (EmptyBytes(eight) & ByteRange(left - base, right - base) &
                                      (uint64_t{colour} * 0x0101010101010101u));
    std::memcpy(pixels + base, &written, sizeof written);
}

// Writes `colour` into the empty pixels of the row from left to right (both on the screen).
inline void FillEmptyPixels(int row, int left, int right, uint8_t colour) {
    const int spanLeft = left, spanRight = right;
    if (OpenPart(row, left, right)) {
        uint8_t* pixels = program.workingMemory.backBuffer + row * kScreenColumns;
        const uint64_t colours = uint64_t{colour} * 0x0101010101010101u;
        for (int start = left; start <= right; start += 8) {
            const int base = start <= kScreenColumns - 8 ? start : kScreenColumns - 8;
            const int end = right < base + 7 ? right : base + 7;
            const uint64_t eight = LoadEight(pixels + base);
            const uint64_t written =
                eight | (EmptyBytes(eight) & ByteRange(start - base, end - base) & colours);
            std::memcpy(pixels + base, &written, sizeof written);
        }
    }
    NoteDrawnSpan(row, spanLeft, spanRight, colour);
}

}  // namespace nuclide3d
