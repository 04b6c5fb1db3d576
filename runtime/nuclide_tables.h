// The chart's nuclides by N and Z, and the data the readout shows of each, read once at start-up
// from the data file beside the chart into fixed tables: a symbol and a line of text per record
// in one text pool, the records sorted by N and Z, and the record each element's name goes to.
#pragma once

#include <cstdint>

#include "data/element_symbols.h"
#include "runtime/chart_tables.h"

namespace nuclide3d {

constexpr uint16_t kNoRecord = 0xFFFF;
constexpr int kDataSymbolBytes = 3;  // the longest element symbol a data line may give
constexpr uint32_t kNuclideTextBytes = 1
                                       << 18;  // the whole data file's text as the readout shows it

// A nuclide by its neutron and proton numbers.
struct NuclideId {
    int16_t n;
    int16_t z;
};

// What the data file says of one record's nuclide; textLength 0 when it has no line there.
struct NuclideDetail {
    uint32_t textStart;  // in NuclideTables::text
    uint16_t textLength;
    uint8_t symbolLength;
    char symbol[kDataSymbolBytes];
};

// The nuclide an element's name goes to: the most abundant stable one, else the longest-lived,
// else any with a line in the data file. `kind` says which of these the record is (0: none yet),
// `exponent` and `value` order the candidates of one kind (abundance, or the half-life in seconds
// as a power of ten and 18 significant digits).
struct ElementChoice {
    uint16_t record;
    uint8_t kind;
    int16_t exponent;
    uint64_t value;
};

struct NuclideTables {
    bool numbered = false;  // both scale words are non-zero, so every record has its N and Z
    NuclideId numbers[kChartCapacity] = {};
    uint16_t byNumber[kChartCapacity] = {};  // record indexes ordered by Z, then N
    NuclideDetail detail[kChartCapacity] = {};
    ElementChoice elementChoice[kElementCount] = {};
    bool dataRead = false;  // a data file was read
    uint32_t textUsed = 0;
    char text[kNuclideTextBytes] = {};
};

}  // namespace nuclide3d
