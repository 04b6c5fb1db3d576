// The chart's nuclides by N and Z, and what the data file says of each, read once at start-up
// from the data file beside the chart into fixed tables: per record the lines of the file it
// has, their fields kept in one text pool; its excited states in an isomer table; the records
// sorted by N and Z; and the record each element's name goes to.
#pragma once

#include <cstdint>

#include "data/element_symbols.h"
#include "runtime/chart_tables.h"

namespace nuclide3d {

constexpr uint16_t kNoRecord = 0xFFFF;
constexpr uint16_t kNoIsomer = 0xFFFF;
constexpr int kDataSymbolBytes = 3;  // the longest element symbol a data line may give

// The data file's size cap: the rest of a larger file is not read.
constexpr uint32_t kLongestDataFile = 8u << 20;
// The text pool holds the fields of the lines taken, each after one byte of length. A field
// never grows when it is made printable, and its length byte stands where the file has the tab
// or line end after it, so the fields of any file within the cap fit: the pool is never full.
constexpr uint32_t kNuclideTextBytes = kLongestDataFile;

// A nuclide's excited states in the data file: the state index 1 to 6 (180mTa is 1, 178m2Hf 2).
constexpr uint8_t kMostIsomers = 6;
constexpr uint32_t kIsomerCapacity = uint32_t{kChartCapacity} * kMostIsomers;
static_assert(kIsomerCapacity < kNoIsomer);

// A nuclide by its neutron and proton numbers.
struct NuclideId {
    int16_t n;
    int16_t z;
};

// The lines of a nuclide the viewer keeps: its nuclide line and its ready text, their fields in
// the text pool; of its values line only the flags. (The heights of the chart set are not read.)
enum DataLineKind : uint8_t {
    kNuclideLine,
    kTextLine,
    kKeptLineKinds,
    kValuesLine = kKeptLineKinds
};

// What a nuclide's flags say, from its values line and the colour of its nuclide line.
enum NuclideFlag : uint8_t {
    NeverObserved = 0x01,
    HalfLifeNotMeasured = 0x02,
    FloorEstimated = 0x04,
    ModeContradicted = 0x08,  // a decay mode the masses or the entry's own sum contradict
    Primordial = 0x10,
};
// What an isomer's flags say.
enum IsomerFlag : uint8_t {
    FoundInNature = 0x01,
    OutlivesGroundState = 0x02,
    NotExistent = 0x04,  // reported once, found not to exist
    IsomerModeContradicted = 0x08,
};

// What the data file says of one record's nuclide: which lines it has (bit 1 << kind) and where
// each kept line's fields start in the pool; its isomers, consecutive in the isomer table.
struct NuclideDetail {
    uint32_t lineStart[kKeptLineKinds];
    uint16_t firstIsomer;
    uint8_t isomerCount;
    uint8_t lines;
    uint8_t flags;
    uint8_t symbolLength;
    char symbol[kDataSymbolBytes];
};

// One excited state: its nuclide's record, its state index, its flags, and where its line's
// fields start in the pool.
struct IsomerDetail {
    uint16_t record;
    uint8_t state;
    uint8_t flags;
    uint32_t start;
};

// The nuclide an element's name goes to: the most abundant isotope, else the longest-lived,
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
    uint16_t isomerCount = 0;  // entries of nuclideIsomers in use; the rest are never read
    ElementChoice elementChoice[kElementCount] = {};
    bool dataRead = false;            // a data file was read
    uint32_t textUsed = 0;            // bytes of nuclideText in use; the rest is never read
    uint16_t lastRecord = kNoRecord;  // while reading: the nuclide whose companion lines may follow
};

// The text pool and the isomer table. They stand beside the program state rather than in it: the
// reset need not clear them, as nothing past textUsed and isomerCount is ever read, and a
// temporary ProgramState of their size would not fit on the stack; the pages of them a data file
// does not fill are never touched.
extern char nuclideText[kNuclideTextBytes];
extern IsomerDetail nuclideIsomers[kIsomerCapacity];

}  // namespace nuclide3d
