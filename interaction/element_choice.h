// The nuclide an element's name goes to: the most abundant isotope, else the longest-lived
// nuclide, else any nuclide with a line in the data file.
#pragma once

#include <cstdint>

namespace nuclide3d {

// Weighs the nuclide of `record` (proton number z), whose nuclide line was just taken, against its
// element's present choice, and takes it when it goes before.
void ConsiderForElement(uint16_t record, int16_t z);

}  // namespace nuclide3d
