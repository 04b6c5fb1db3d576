// The depth sort both redraws share: the keys of the visible faces, gathered in table order in sort
// block 1, put in drawing order, nearest first, by their distance read as a signed number.
#pragma once

#include <cstdint>

namespace nuclide3d {

constexpr uint16_t kSortRecordLimit = 15360;  // 4 * count reaches F000h: ids would look empty

// Ends the program when `count` nuclides would give face ids that look like empty slots.
void EnforceRecordLimit(uint32_t count);

// Sorts the n keys gathered in slots 0 to n - 1 of sort block 1 (n at least 1) into drawing
// order, ties in gather order, leaving blocks 2 to 4 empty below the face budget.
void SortGatheredFaces(uint32_t n);

}  // namespace nuclide3d
