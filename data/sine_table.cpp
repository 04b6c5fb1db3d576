// The quarter-wave sine table, generated at build time (no entry lies on a rounding tie).
#include "data/sine_table.h"

namespace nuclide3d {

const int16_t SineTable[kSineTableEntries] = {
#include "sine_table.inc"
};

}  // namespace nuclide3d
