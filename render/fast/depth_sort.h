// The fast depth sort: the keys the fast visibility pass gathered, put in the reference sort's
// order.
#pragma once

#include <cstdint>

namespace nuclide3d {

// The same order as SortGatheredFaces for the n keys in slots 0 to n - 1 of sort block 1 (n at
// least 1): two stable passes on the 8-bit digits, each taking the keys as four runs moved in turn.
// Blocks 2 to 4 are left empty below the face budget.
void SortFacesForRedraw(uint32_t n);

}  // namespace nuclide3d
