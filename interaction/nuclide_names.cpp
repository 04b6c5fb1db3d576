// Reading a typed nuclide name: a symbol and a mass number in either order, an element symbol
// alone, or Z and N given as numbers.
#include "interaction/nuclide_names.h"

#include "data/element_symbols.h"

namespace nuclide3d {
namespace {

constexpr size_t kLongestName = 32;  // longer text is no name
constexpr int kLongestNumber = 3;    // digits of a mass number, Z or N
constexpr int kLongestSymbol = 2;
constexpr int16_t kNeutronMass = 1;
constexpr char kIsomerMark = 'm';

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsSeparator(char c) {
    return c == ' ' || c == ',' || c == ';';
}

// The proton number of an element symbol, whatever its case, from hydrogen on; -1 if none.
int16_t ElementOfSymbol(const char* letters, size_t count) {
    for (int z = 1; z < kElementCount; ++z) {
        const ElementSymbol symbol = ElementSymbols[static_cast<size_t>(z)];
        const size_t length = symbol.right == kBlank ? 1 : 2;
        if (length != count) continue;
        if (Lower(letters[0]) != Lower(static_cast<char>(symbol.left))) continue;
        if (count == 2 && Lower(letters[1]) != Lower(static_cast<char>(symbol.right))) continue;
        return static_cast<int16_t>(z);
    }
    return -1;
}

// A run of digits at `at`: its value, or false when there is none or too many.
bool TakeNumber(const char* text, size_t length, size_t* at, int16_t* value) {
    int32_t sum = 0;
    int digits = 0;
    while (*at < length && IsDigit(text[*at])) {
        if (++digits > kLongestNumber) return false;
        sum = sum * 10 + (text[(*at)++] - '0');
    }
    *value = static_cast<int16_t>(sum);
    return digits > 0;
}

// An isomer's mark at `at`: "m" and a digit 1 to 9 ("m2"), or "m" alone before the end of the
// name (state 1). Nothing there leaves `at` and `state` as they are; false for a mark with another
// number.
bool TakeIsomerMark(const char* text, size_t length, size_t* at, uint8_t* state) {
    if (*at >= length || Lower(text[*at]) != kIsomerMark) return true;
    const size_t next = *at + 1;
    if (next < length && IsDigit(text[next])) {
        if (next + 1 < length && IsDigit(text[next + 1])) return false;
        if (text[next] == '0') return false;
        *state = static_cast<uint8_t>(text[next] - '0');
        *at = next + 1;
        return true;
    }
    if (next == length) {
        *state = 1;
        *at = next;
    }
    return true;
}

// Whether a run of letters after a mass number is an isomer's "m" and a symbol: "mTa", "MTa",
// "mO"; but not letters that form a symbol as typed ("Mn", "mn", "MN", "Mo").
bool IsMarkBeforeSymbol(const char* letters, size_t count) {
    if (count < 2 || Lower(letters[0]) != kIsomerMark) return false;
    const bool capitalAfterMark =
        letters[0] == kIsomerMark && letters[1] >= 'A' && letters[1] <= 'Z';
    if (ElementOfSymbol(letters, count) >= 0 && !capitalAfterMark) return false;
    return count - 1 <= kLongestSymbol && ElementOfSymbol(letters + 1, count - 1) >= 0;
}

// "Z=50 N=50", "N = 50, Z = 50", or "Z=50" alone for the element.
NameQuery ParseNumbers(const char* text, size_t length) {
    constexpr NameQuery kNoName{NameKind::NotAName, 0, 0};
    int16_t values[2] = {-1, -1};  // Z, N
    size_t at = 0;
    for (;;) {
        while (at < length && IsSeparator(text[at])) ++at;
        if (at == length) break;
        const char key = Lower(text[at++]);
        if (key != 'z' && key != 'n') return kNoName;
        while (at < length && text[at] == ' ') ++at;
        if (at == length || text[at++] != '=') return kNoName;
        while (at < length && text[at] == ' ') ++at;
        int16_t& value = values[key == 'z' ? 0 : 1];
        if (value >= 0 || !TakeNumber(text, length, &at, &value)) return kNoName;
        if (at < length && !IsSeparator(text[at])) return kNoName;
    }
    if (values[0] < 0) return kNoName;
    if (values[1] < 0) return NameQuery{NameKind::Element, 0, values[0]};
    return NameQuery{NameKind::Nuclide, values[1], values[0]};
}

}  // namespace

NameQuery ParseNuclideName(const char* text, size_t length) {
    constexpr NameQuery kNoName{NameKind::NotAName, 0, 0};
    if (length > kLongestName) return kNoName;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '=') return ParseNumbers(text, length);
    }
    // The name without its blanks.
    char name[kLongestName];
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != ' ') name[count++] = text[i];
    }
    // Letters and digits in either order, perhaps with one hyphen between them, and an isomer's
    // mark after the mass number.
    size_t at = 0;
    int16_t mass = -1;
    uint8_t isomer = 0;
    const bool massFirst = at < count && IsDigit(name[at]);
    if (massFirst && !TakeNumber(name, count, &at, &mass)) return kNoName;
    if (massFirst && at < count && name[at] == '-') ++at;
    if (massFirst && !TakeIsomerMark(name, count, &at, &isomer)) return kNoName;
    size_t letters = at;
    while (at < count && IsLetter(name[at])) ++at;
    size_t letterCount = at - letters;
    if (massFirst && isomer == 0 && IsMarkBeforeSymbol(name + letters, letterCount)) {
        isomer = 1;  // "180mTa": the mark and the symbol in one run of letters
        ++letters;
        --letterCount;
    }
    if (letterCount == 0 || letterCount > kLongestSymbol) return kNoName;
    if (!massFirst && at < count) {
        if (name[at] == '-') ++at;
        if (!TakeNumber(name, count, &at, &mass)) return kNoName;
        if (!TakeIsomerMark(name, count, &at, &isomer)) return kNoName;
    }
    if (at != count) return kNoName;
    if (isomer != 0 && mass < 0) return kNoName;

    const bool nOrN = letterCount == 1 && Lower(name[letters]) == 'n';
    if (isomer == 0 && ((nOrN && mass == kNeutronMass) ||
                        (letterCount == 1 && name[letters] == 'n' && mass < 0))) {
        return NameQuery{NameKind::Nuclide, kNeutronMass, 0};
    }
    const int16_t z = ElementOfSymbol(name + letters, letterCount);
    if (z < 0) return kNoName;
    if (mass < 0) return NameQuery{NameKind::Element, 0, z};
    if (mass < z || mass == 0) return kNoName;
    return NameQuery{NameKind::Nuclide, static_cast<int16_t>(mass - z), z, isomer};
}

}  // namespace nuclide3d
