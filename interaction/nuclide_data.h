// The data file beside the chart ("nuc.txt" for "nuc.bin"), read once at start-up: each
// well-formed line of a nuclide in the chart becomes the text the readout shows of it, its symbol,
// and a candidate for the nuclide its element's name goes to.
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

// One line of the data file, its fields as they stand (already cut to kLongestDataField bytes),
// added to the tables when it names a nuclide of the chart. Exposed for the tests.
void TakeDataLine(const DataLine& line);

}  // namespace nuclide3d
