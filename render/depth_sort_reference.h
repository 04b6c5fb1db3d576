// The depth sort in its readable form: a binary radix sort over the four sort blocks, 16 rounds of
// two partition scans; the redraw uses the faster equivalent in depth_sort.cpp.
#pragma once

#include <cstdint>

namespace nuclide3d {

// Sorts the n keys in slots 0 to n - 1 of sort block 1 (gathered already) into drawing order,
// leaving blocks 2 to 4 empty in every slot it wrote. Blocks 2 to 4 must be empty below n.
void SortGatheredFacesByPartitions(uint32_t n);

}  // namespace nuclide3d
