// One line of the chart's data file cut into its tab-separated fields, the fields of each kind of
// line, and what is read from them: N and Z, the element symbol, the abundance, the half-life as
// an order key, numbers as written, and flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/nuclide_tables.h"

namespace nuclide3d {

constexpr size_t kLongestDataField = 160;  // bytes; a line with a longer field is not taken
constexpr int kMostDataFields = 19;        // of an isomer line, the longest kind
// The longest line a valid file holds; a longer one is not taken.
constexpr size_t kLongestDataLine = kMostDataFields * (kLongestDataField + 1);

// The nuclide line: 14 fields, the evaluation's values as they stand.
constexpr int kDataFields = 14;
enum DataField {
    kN,
    kZ,
    kSymbol,
    kMass,
    kName,
    kHalfLife,
    kUnit,
    kUncertainty,
    kDecays,
    kAbundance,
    kColour,
    kQuantity,
    kHeight,
    kHeightUnit,
};

// A companion line starts with its tag, then the nuclide's N and Z; its own fields follow, and
// are counted from there (field 0 is the fourth of the line).
constexpr int kCompanionLead = 3;

// =nuclide: the nuclide's values, numbers for programs.
enum ValuesField {
    kSpinParityValue,
    kMassExcessValue,
    kMassExcessUncertainty,
    kDiscoveryYear,
    kNeutronSeparation,
    kNeutronSeparationUncertainty,
    kProtonSeparation,
    kProtonSeparationUncertainty,
    kQAlpha,
    kQAlphaUncertainty,
    kQBetaMinus,
    kQBetaMinusUncertainty,
    kQElectronCapture,
    kQElectronCaptureUncertainty,
    kValueFlags,
    kValuesFields,
};

// =text: what to show, verbatim.
enum TextField {
    kNameText,
    kClassText,
    kHalfLifeText,
    kDecaysText,
    kAbundanceText,
    kSpinParityText,
    kMassExcessText,
    kDiscoveryText,
    kSeparationText,
    kQValuesText,
    kNotesText,
    kIsomersText,
    kTextFields,
};

// =isomer: one excited state.
enum IsomerField {
    kIsomerState,
    kIsomerName,
    kExcitation,
    kExcitationUncertainty,
    kIsomerHalfLife,
    kIsomerUnit,
    kIsomerUncertainty,
    kIsomerSpinParity,
    kIsomerDiscoveryYear,
    kIsomerDecays,
    kIsomerFlags,
    kExcitationText,
    kIsomerHalfLifeText,
    kIsomerDecaysText,
    kIsomerSpinParityText,
    kIsomerNotes,
    kIsomerFields,
};

// The fields of one line of the file, as they stand in the read buffer.
struct DataLine {
    const char* field[kMostDataFields];
    uint16_t length[kMostDataFields];
    int count;       // kMostDataFields + 1: more fields than any line has
    uint32_t plain;  // bit i: field i is printable ASCII alone, to be kept as it stands
};

// Cuts a line (without its line end; a CR before it is dropped) at its tabs.
DataLine SplitDataLine(const char* text, size_t length);

// Whether the text is the word, or starts with it.
bool Equals(const char* text, size_t length, std::string_view word);
bool StartsWith(const char* text, size_t length, std::string_view word);

// N or Z: one to five decimal digits, at most 32767.
bool ParseCount(const char* text, size_t length, int16_t* value);

// An element symbol as a data line gives it: one to three ASCII letters.
bool IsSymbol(const char* text, size_t length);

// A number as the file writes one: an optional minus, digits, perhaps a point and more digits,
// perhaps a trailing '#' (from systematics); or nothing.
bool IsWrittenNumber(const char* text, size_t length);

// An abundance ("91.754(106) %") in millionths of a percent; false when it does not start with a
// number.
bool ParseAbundance(const char* text, size_t length, uint64_t* micro);

// A half-life as an order key: the power of ten of its leading digit in seconds, and its first 18
// significant digits. A limit (<, >, ~) counts as its bound, a value from systematics (#) as the
// value. False when the value or the unit is not one.
bool HalfLifeKey(const char* value, size_t valueLength, const char* unit, size_t unitLength,
                 int16_t* exponent, uint64_t* digits);

// The flags a values line or an isomer line gives, as space-separated words: the known words set
// their bit, others are left for later versions of the file.
uint8_t NuclideFlags(const char* text, size_t length);
uint8_t IsomerFlags(const char* text, size_t length);

}  // namespace nuclide3d
