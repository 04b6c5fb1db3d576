// The chart's nuclides by N and Z, and the data file beside the chart ("nuc.txt" for "nuc.bin"),
// read once at start-up: what the readout says of each nuclide and where an element's name goes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/program_state.h"

namespace nuclide3d {

// Numbers the chart's records (N and Z from the scale words, when neither is 0), sorts them by N
// and Z, and reads the data file beside the chart. The file is optional and untrusted: whatever it
// holds, the program goes on, with the data of the well-formed lines of nuclides in the chart.
void LoadNuclideData(const char* chartFile);

// The data file's name for a chart file: its extension (or the end of the name) replaced by
// ".txt". False when it does not fit, or when the chart's name already ends in ".txt".
bool DataFileName(const char* chartFile, char* name, size_t capacity);

// The record of the nuclide with these numbers, or kNoRecord.
uint16_t FindNuclide(int16_t n, int16_t z);
// The first record of an element, or kNoRecord.
uint16_t FindElement(int16_t z);

// One line of the data file, its fields as they stand (already cut to kLongestDataField bytes),
// added to the tables when it names a nuclide of the chart. Exposed for the tests.
constexpr int kDataFields = 14;
constexpr size_t kLongestDataField = 160;
struct DataLine {
    char field[kDataFields][kLongestDataField];
    uint16_t length[kDataFields];
};
void TakeDataLine(const DataLine& line);

// The bytes of `text` that form printable UTF-8 (control characters, malformed sequences and
// invisible format characters dropped), copied into `out`, cut at a character boundary to fit
// `capacity` bytes with a terminating zero; returns the length.
size_t KeepPrintable(const char* text, size_t length, char* out, size_t capacity);

}  // namespace nuclide3d
