// The chart's nuclides by N and Z: each record numbered with the chart's scale words and the
// records sorted by Z, then N, so that a nuclide or an element is found by a binary search.
#pragma once

#include <cstdint>

#include "runtime/program_state.h"

namespace nuclide3d {

// Numbers the chart's records (N and Z from the scale words, when neither is 0) and sorts them by
// Z and N; clears every element's choice.
void NumberRecords();

// The record of the nuclide with these numbers, or kNoRecord.
uint16_t FindNuclide(int16_t n, int16_t z);
// The first record of an element, or kNoRecord.
uint16_t FindElement(int16_t z);

}  // namespace nuclide3d
