// A data line cut at its tabs, and its fields read: counts, symbols, abundances, half-lives with
// their units, numbers as written, and flags.
#include "interaction/data_line.h"

#include <bit>
#include <cstring>

#include "interaction/printable_text.h"

namespace nuclide3d {
namespace {

constexpr int kLongestCount = 5;        // digits of N and Z
constexpr int kMicroDigits = 6;         // decimals an abundance keeps
constexpr int kSignificantDigits = 10;  // of a half-life's value
// A half-life's order key holds 18 significant digits: at least 10^17.
constexpr uint64_t kKeyFloor = 100'000'000'000'000'000ull;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool Equals(const char* text, size_t length, std::string_view word) {
    return word.size() == length && std::memcmp(text, word.data(), length) == 0;
}

bool StartsWith(const char* text, size_t length, std::string_view word) {
    return word.size() <= length && std::memcmp(text, word.data(), word.size()) == 0;
}

bool ParseCount(const char* text, size_t length, int16_t* value) {
    if (length == 0 || length > kLongestCount) return false;
    int32_t sum = 0;
    for (size_t i = 0; i < length; ++i) {
        if (!IsDigit(text[i])) return false;
        sum = sum * 10 + (text[i] - '0');
    }
    if (sum > INT16_MAX) return false;
    *value = static_cast<int16_t>(sum);
    return true;
}

bool IsSymbol(const char* text, size_t length) {
    if (length == 0 || length > kDataSymbolBytes) return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

bool ParseAbundance(const char* text, size_t length, uint64_t* micro) {
    uint64_t value = 0;
    int decimals = -1;  // digits after the point so far; -1 before the point
    size_t i = 0;
    for (; i < length && (IsDigit(text[i]) || (text[i] == '.' && decimals < 0)); ++i) {
        if (text[i] == '.') {
            decimals = 0;
            continue;
        }
        if (decimals >= kMicroDigits) continue;
        if (value < UINT64_MAX / 100) value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (decimals >= 0) ++decimals;
    }
    if (i == 0 || !IsDigit(text[0])) return false;
    for (int d = decimals < 0 ? 0 : decimals; d < kMicroDigits; ++d) {
        if (value < UINT64_MAX / 100) value *= 10;
    }
    *micro = value;
    return true;
}

namespace {

// A half-life unit in seconds: a whole factor times a power of ten.
struct TimeUnit {
    const char* name;
    uint32_t factor;
    int16_t exponent;
};
constexpr uint32_t kSecondsPerYear = 31'556'926;  // 365.2422 days
constexpr TimeUnit kTimeUnits[] = {
    {"ys", 1, -24},
    {"zs", 1, -21},
    {"as", 1, -18},
    {"fs", 1, -15},
    {"ps", 1, -12},
    {"ns", 1, -9},
    {"us", 1, -6},
    {"\u03bcs", 1, -6},
    {"\u00b5s", 1, -6},
    {"ms", 1, -3},
    {"s", 1, 0},
    {"m", 60, 0},
    {"h", 3'600, 0},
    {"d", 86'400, 0},
    {"y", kSecondsPerYear, 0},
    {"ky", kSecondsPerYear, 3},
    {"My", kSecondsPerYear, 6},
    {"Gy", kSecondsPerYear, 9},
    {"Ty", kSecondsPerYear, 12},
    {"Py", kSecondsPerYear, 15},
    {"Ey", kSecondsPerYear, 18},
    {"Zy", kSecondsPerYear, 21},
    {"Yy", kSecondsPerYear, 24},
};

}  // namespace

bool HalfLifeKey(const char* value, size_t valueLength, const char* unit, size_t unitLength,
                 int16_t* exponent, uint64_t* digits) {
    const TimeUnit* timeUnit = nullptr;
    for (const TimeUnit& known : kTimeUnits) {
        if (Equals(unit, unitLength, known.name)) timeUnit = &known;
    }
    if (timeUnit == nullptr) return false;
    size_t i = 0;
    while (i < valueLength && (value[i] == '<' || value[i] == '>' || value[i] == '~')) ++i;
    uint64_t mantissa = 0;
    int32_t scale = 0;  // the value is mantissa x 10^scale
    int significant = 0;
    bool point = false;
    bool anyDigit = false;
    for (; i < valueLength && (IsDigit(value[i]) || (value[i] == '.' && !point)); ++i) {
        if (value[i] == '.') {
            point = true;
            continue;
        }
        anyDigit = true;
        const int digit = value[i] - '0';
        if (significant == 0 && digit == 0) {
            if (point) --scale;
            continue;
        }
        if (significant < kSignificantDigits) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(digit);
            ++significant;
            if (point) --scale;
        } else if (!point) {
            ++scale;
        }
    }
    if (!anyDigit) return false;
    if (i < valueLength && (value[i] == 'e' || value[i] == 'E')) {
        ++i;
        const bool negative = i < valueLength && value[i] == '-';
        if (i < valueLength && (value[i] == '-' || value[i] == '+')) ++i;
        int32_t power = 0;
        for (; i < valueLength && IsDigit(value[i]); ++i) {
            if (power < 1000) power = power * 10 + (value[i] - '0');
        }
        scale += negative ? -power : power;
    }
    while (i < valueLength && value[i] == '#') ++i;
    if (i != valueLength) return false;
    if (mantissa == 0) {
        *exponent = INT16_MIN;  // a half-life of 0: shorter than any other
        *digits = 0;
        return true;
    }
    uint64_t product = mantissa * timeUnit->factor;  // below 10^10 x 10^8
    int32_t lead = scale + timeUnit->exponent - 1;
    for (uint64_t rest = product; rest != 0; rest /= 10) ++lead;
    while (product < kKeyFloor) product *= 10;
    if (lead < INT16_MIN + 1) lead = INT16_MIN + 1;
    if (lead > INT16_MAX) lead = INT16_MAX;
    *exponent = static_cast<int16_t>(lead);
    *digits = product;
    return true;
}

bool IsWrittenNumber(const char* text, size_t length) {
    size_t i = 0;
    if (i < length && text[i] == '-') ++i;
    const size_t digits = i;
    while (i < length && IsDigit(text[i])) ++i;
    if (i == digits) return length == 0;
    if (i < length && text[i] == '.') {
        const size_t decimals = ++i;
        while (i < length && IsDigit(text[i])) ++i;
        if (i == decimals) return false;
    }
    if (i < length && text[i] == '#') ++i;
    return i == length;
}

namespace {

// Ends the field that runs from `*start` to the tab or line end at `end`; false when the line has
// more fields than any line.
bool EndField(DataLine& line, const char* text, size_t* start, size_t end, bool plain) {
    if (line.count == kMostDataFields) {
        line.count = kMostDataFields + 1;
        return false;
    }
    line.field[line.count] = text + *start;
    // sound form: a field longer than any a file holds is marked so, and its line is skipped
    // rather than shown cut short; the 16-bit length never wraps.
    const size_t size = end - *start;
    line.length[line.count] =
        static_cast<uint16_t>(size > kLongestDataField ? kLongestDataField + 1 : size);
    if (plain) line.plain |= 1u << line.count;
    ++line.count;
    *start = end + 1;
    return true;
}

}  // namespace

DataLine SplitDataLine(const char* text, size_t length) {
    if (length > 0 && text[length - 1] == '\r') --length;
    DataLine line;
    line.count = 0;
    line.plain = 0;
    // Eight bytes at a time: the tabs found in each, and whether any byte of the field before each
    // tab is not plain text. The lowest marked bit is the first byte in the text.
    static_assert(std::endian::native == std::endian::little);
    uint64_t pending = 0;  // the bytes of the open field, before this word, that are not plain
    size_t start = 0;
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= length; i += sizeof(uint64_t)) {
        const PlainWord word = ReadPlainWord(text + i);
        uint64_t outside = word.outside;
        for (uint64_t tabs = word.tabs; tabs != 0; tabs &= tabs - 1) {
            const int bit = std::countr_zero(tabs);  // the top bit of the tab's byte
            const uint64_t before = (uint64_t{1} << (bit - 7)) - 1;
            const bool plain = pending == 0 && (outside & before) == 0;
            outside &= ~before;
            pending = 0;
            if (!EndField(line, text, &start, i + static_cast<size_t>(bit) / 8, plain)) return line;
        }
        pending |= outside;
    }
    for (; i < length; ++i) {
        if (text[i] != '\t') continue;
        const bool plain = pending == 0 && IsPlainPrintable(text + start, i - start);
        pending = 0;
        if (!EndField(line, text, &start, i, plain)) return line;
    }
    EndField(line, text, &start, length,
             pending == 0 && IsPlainPrintable(text + start, length - start));
    return line;
}

namespace {

struct FlagWord {
    const char* word;
    uint8_t flag;
    bool prefix;  // the word is followed by more ("contradicted:B+")
};
constexpr FlagWord kNuclideFlagWords[] = {
    {"never-observed", NeverObserved, false},
    {"half-life-not-measured", HalfLifeNotMeasured, false},
    {"floor-estimated", FloorEstimated, false},
    {"contradicted:", ModeContradicted, true},
};
constexpr FlagWord kIsomerFlagWords[] = {
    {"natural", FoundInNature, false},
    {"outlives-ground-state", OutlivesGroundState, false},
    {"non-existent", NotExistent, false},
    {"contradicted:", IsomerModeContradicted, true},
};

template <size_t kCount>
uint8_t ReadFlags(const char* text, size_t length, const FlagWord (&words)[kCount]) {
    uint8_t flags = 0;
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && text[end] != ' ') ++end;
        for (const FlagWord& known : words) {
            const bool match = known.prefix ? StartsWith(text + at, end - at, known.word)
                                            : Equals(text + at, end - at, known.word);
            if (match) flags |= known.flag;
        }
        at = end + 1;
    }
    return flags;
}

}  // namespace

uint8_t NuclideFlags(const char* text, size_t length) {
    return ReadFlags(text, length, kNuclideFlagWords);
}

uint8_t IsomerFlags(const char* text, size_t length) {
    return ReadFlags(text, length, kIsomerFlagWords);
}

}  // namespace nuclide3d
