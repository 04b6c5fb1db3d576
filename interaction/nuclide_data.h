// The data file beside the chart ("nuc.txt" for "nuc.bin"), read once at start-up: each
// well-formed line of a nuclide in the chart, with the companion lines after it (the flags of its
// values, its ready text, its isomers), is kept for the readout and the panel, and makes the
// nuclide a candidate for the one its element's name goes to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interaction/data_line.h"

namespace nuclide3d {

// Numbers the chart's records (N and Z from the scale words, when neither is 0), sorts them by N
// and Z, and reads the data file beside the chart. The file is optional and untrusted: whatever it
// holds, the program goes on, with the data of the well-formed lines of nuclides in the chart.
void LoadNuclideData(const char* chartFile);

// The data file's name for a chart file: its extension (or the end of the name) replaced by
// ".txt". False when it does not fit, or when the chart's name already ends in ".txt".
bool DataFileName(const char* chartFile, char* name, size_t capacity);

// One line of the data file without its line end, added to the tables when it is a nuclide line
// of a nuclide in the chart or a companion line of the nuclide line taken last. Exposed for the
// tests.
void TakeDataLine(const char* text, size_t length);

}  // namespace nuclide3d
