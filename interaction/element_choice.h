// The nuclide an element's name goes to: the most abundant stable isotope, else the longest-lived
// nuclide, else any nuclide with a line in the data file.
#pragma once

#include <cstdint>

#include "interaction/data_line.h"

namespace nuclide3d {

// Weighs the nuclide of `record` (proton number z), whose data line this is, against its element's
// present choice, and takes it when it goes before.
void ConsiderForElement(const DataLine& line, int16_t z, uint16_t record);

}  // namespace nuclide3d
