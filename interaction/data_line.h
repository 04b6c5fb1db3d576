// One line of the chart's data file: its 14 tab-separated fields as read (each cut to 160 bytes),
// and what is read from them: N and Z, the element symbol, the abundance, the half-life as an
// order key, and each field made printable.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nuclide3d {

constexpr int kDataFields = 14;
constexpr size_t kLongestDataField = 160;

// The fields of a data line.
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

struct DataLine {
    char field[kDataFields][kLongestDataField];
    uint16_t length[kDataFields];
};

// Whether the text is the word, or starts with it.
bool Equals(const char* text, size_t length, const char* word);
bool StartsWith(const char* text, size_t length, const char* word);

// N or Z: one to five decimal digits, at most 32767.
bool ParseCount(const char* text, size_t length, int16_t* value);

// An element symbol as a data line gives it: one to three ASCII letters.
bool IsSymbol(const char* text, size_t length);

// An abundance ("91.754(106) %") in millionths of a percent; false when it does not start with a
// number.
bool ParseAbundance(const char* text, size_t length, uint64_t* micro);

// A half-life as an order key: the power of ten of its leading digit in seconds, and its first 18
// significant digits. A limit (<, >, ~) counts as its bound, a value from systematics (#) as the
// value. False when the value or the unit is not one.
bool HalfLifeKey(const char* value, size_t valueLength, const char* unit, size_t unitLength,
                 int16_t* exponent, uint64_t* digits);

// A field made printable, with its uncertainties in parentheses dropped where asked ("5.44e-5(7) %"
// becomes "5.44e-5 %").
struct CleanField {
    char text[kLongestDataField + 1];
    size_t length;
};
CleanField Clean(const DataLine& line, int field, bool dropUncertainties);

}  // namespace nuclide3d
