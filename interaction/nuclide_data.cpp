// The chart's nuclides by N and Z, and its data file read once at start-up: each well-formed line
// of a nuclide in the chart becomes the text the readout shows of it, and a candidate for the
// nuclide its element's name goes to.
#include "interaction/nuclide_data.h"

#include <algorithm>

#include "interaction/text_line.h"
#include "platform/platform.h"
#include "render/fixed_point.h"

namespace nuclide3d {
namespace {

constexpr char kDataSuffix[] = ".txt";
constexpr uint32_t kLongestDataFile = 8u << 20;  // the rest of a larger file is not read
constexpr uint16_t kReadBlock = 4096;
constexpr char kHeaderMark = '#';
constexpr char kFieldSeparator = '\t';
constexpr char kLineEnd = '\n';
constexpr size_t kLongestDetail = 320;  // what the readout shows of one nuclide, in bytes
constexpr int kLongestCount = 5;        // digits of N and Z
constexpr int kMicroDigits = 6;         // decimals an abundance keeps
constexpr int kSignificantDigits = 10;  // of a half-life's value
// A half-life's order key holds 18 significant digits: at least 10^17.
constexpr uint64_t kKeyFloor = 100'000'000'000'000'000ull;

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

// What an element's name prefers, lowest first.
enum ChoiceKind : uint8_t { kNoChoice, kAnyData, kHalfLifeKnown, kStable };

// The one place the data file is opened: regular files only, without blocking.
bool OpenDataFile(const char* name, platform::FileHandle* handle) {
    return platform::OpenForReading(name, handle);
}

// ---- Numbering the records ----------------------------------------------------------------------

bool NumberedBefore(uint16_t a, uint16_t b) {
    const NuclideId& first = program.nuclides.numbers[a];
    const NuclideId& second = program.nuclides.numbers[b];
    if (first.z != second.z) return first.z < second.z;
    if (first.n != second.n) return first.n < second.n;
    return a < b;
}

void NumberRecords() {
    NuclideTables& tables = program.nuclides;
    for (ElementChoice& choice : tables.elementChoice) choice = ElementChoice{kNoRecord, 0, 0, 0};
    const ChartHeader& header = program.chartHeader;
    tables.numbered = header.neutronScale != 0 && header.protonScale != 0;
    if (!tables.numbered) return;
    for (uint16_t i = 0; i < program.recordCount; ++i) {
        const NuclideRecord& record = program.chartTable[i];
        TryConvertGridCoordinate(record.x, header.neutronScale, &tables.numbers[i].n);
        TryConvertGridCoordinate(record.z, header.protonScale, &tables.numbers[i].z);
        tables.byNumber[i] = i;
    }
    std::sort(tables.byNumber, tables.byNumber + program.recordCount, NumberedBefore);
}

// The first position in the sorted records whose numbers are not below (n, z).
const uint16_t* LowerBound(int16_t n, int16_t z) {
    const NuclideTables& tables = program.nuclides;
    return std::lower_bound(tables.byNumber, tables.byNumber + program.recordCount, NuclideId{n, z},
                            [&](uint16_t record, const NuclideId& key) {
                                const NuclideId& numbers = tables.numbers[record];
                                return numbers.z != key.z ? numbers.z < key.z : numbers.n < key.n;
                            });
}

// ---- Fields -------------------------------------------------------------------------------------

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool Equals(const char* text, size_t length, const char* word) {
    return std::strlen(word) == length && std::memcmp(text, word, length) == 0;
}

bool StartsWith(const char* text, size_t length, const char* word) {
    const size_t count = std::strlen(word);
    return count <= length && std::memcmp(text, word, count) == 0;
}

// N or Z: one to five decimal digits, at most 32767.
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

// An element symbol as a data line gives it: one to three ASCII letters.
bool IsSymbol(const char* text, size_t length) {
    if (length == 0 || length > kDataSymbolBytes) return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

// An abundance ("91.754(106) %") in millionths of a percent; false when it does not start with a
// number.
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

// A half-life as an order key: the power of ten of its leading digit in seconds, and its first 18
// significant digits. A limit (<, >, ~) counts as its bound, a value from systematics (#) as the
// value. False when the value or the unit is not one.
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

// Removes the uncertainties in parentheses ("5.44e-5(7) %" becomes "5.44e-5 %").
size_t DropUncertainties(char* text, size_t length) {
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '(') {
            size_t close = i + 1;
            while (close < length && IsDigit(text[close])) ++close;
            if (close < length && close > i + 1 && text[close] == ')') {
                i = close;
                continue;
            }
        }
        text[out++] = text[i];
    }
    text[out] = '\0';
    return out;
}

// A field made printable, with its uncertainties dropped where asked.
struct CleanField {
    char text[kLongestDataField + 1];
    size_t length;
};

CleanField Clean(const DataLine& line, int field, bool dropUncertainties) {
    CleanField clean;  // KeepPrintable ends the text; the rest of it is never read
    clean.length =
        KeepPrintable(line.field[field], line.length[field], clean.text, sizeof clean.text);
    if (dropUncertainties) clean.length = DropUncertainties(clean.text, clean.length);
    return clean;
}

// What the readout says of a nuclide after its name: the half-life, the decay modes, the
// abundance and the height.
size_t ComposeDetail(const DataLine& line, char* detail, size_t capacity) {
    TextLine out(detail, capacity);
    const CleanField life = Clean(line, kHalfLife, false);
    const CleanField unit = Clean(line, kUnit, false);
    const CleanField limit = Clean(line, kUncertainty, false);
    if (Equals(life.text, life.length, "stbl")) {
        out.Append("stable");
    } else if (StartsWith(life.text, life.length, "p-unst")) {
        out.Append("particle-unstable");
    } else if (life.length == 0) {
        out.Append(limit.length != 0 ? "half-life " : "half-life unknown");
        out.Append(limit.text);
    } else {
        out.Append(life.text);
        if (unit.length != 0) {
            out.Append(" ");
            out.Append(unit.text);
        }
    }
    const CleanField decays = Clean(line, kDecays, true);
    if (decays.length != 0) {
        out.Append(", ");
        out.Append(decays.text);
    }
    const CleanField abundance = Clean(line, kAbundance, true);
    if (abundance.length != 0) {
        out.Append(", abundance ");
        out.Append(abundance.text);
    }
    const CleanField quantity = Clean(line, kQuantity, false);
    const CleanField height = Clean(line, kHeight, false);
    const CleanField heightUnit = Clean(line, kHeightUnit, false);
    if (quantity.length != 0 && height.length != 0) {
        out.Append(kPartSeparator);
        out.Append(quantity.text);
        out.Append(" ");
        out.Append(height.text);
        if (heightUnit.length != 0) {
            out.Append(" ");
            out.Append(heightUnit.text);
        }
    }
    return out.length();
}

// Whether `candidate` goes before the element's present choice.
bool Outranks(const ElementChoice& candidate, const ElementChoice& present) {
    if (candidate.kind != present.kind) return candidate.kind > present.kind;
    if (candidate.exponent != present.exponent) return candidate.exponent > present.exponent;
    return candidate.value > present.value;
}

void ConsiderForElement(const DataLine& line, int16_t z, uint16_t record) {
    if (z < 0 || z >= kElementCount) return;
    ElementChoice candidate{record, kAnyData, 0, 0};
    const CleanField life = Clean(line, kHalfLife, false);
    const CleanField unit = Clean(line, kUnit, false);
    if (Equals(life.text, life.length, "stbl")) {
        candidate.kind = kStable;
        const CleanField abundance = Clean(line, kAbundance, false);
        ParseAbundance(abundance.text, abundance.length, &candidate.value);
    } else if (HalfLifeKey(life.text, life.length, unit.text, unit.length, &candidate.exponent,
                           &candidate.value)) {
        candidate.kind = kHalfLifeKnown;
    }
    ElementChoice& present = program.nuclides.elementChoice[z];
    if (Outranks(candidate, present)) present = candidate;
}

// ---- Printable UTF-8 ----------------------------------------------------------------------------

bool IsPrintableCode(uint32_t code) {
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;  // control characters
    if (code == 0xAD || code == 0x2028 || code == 0x2029 || code == 0xFEFF) return false;
    if ((code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
        (code >= 0x2060 && code <= 0x2069)) {
        return false;  // invisible format characters, among them the direction overrides
    }
    if ((code & 0xFFFE) == 0xFFFE || (code >= 0xFDD0 && code <= 0xFDEF)) return false;
    return code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// The length of the well-formed UTF-8 sequence at `text` and its code point, or 0.
size_t DecodeCharacter(const uint8_t* text, size_t length, uint32_t* code) {
    const uint8_t lead = text[0];
    size_t size = 0;
    uint32_t value = 0;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (size > length) return 0;
    for (size_t i = 1; i < size; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        value = value << 6 | (text[i] & 0x3Fu);
    }
    constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[size]) return 0;  // an overlong form
    *code = value;
    return size;
}

// ---- Reading the file ---------------------------------------------------------------------------

// Takes the bytes of the file one by one into fields, cutting each at kLongestDataField bytes,
// and hands over each complete line.
class LineReader {
   public:
    void Take(char byte) {
        if (byte == kLineEnd) {
            Finish();
            return;
        }
        if (byte == kFieldSeparator) {
            if (field_ < kDataFields) ++field_;  // kDataFields: a field too many
            if (field_ < kDataFields) line_.length[field_] = 0;
            return;
        }
        if (field_ >= kDataFields) return;  // the line is not taken
        uint16_t& length = line_.length[field_];
        if (length < kLongestDataField) line_.field[field_][length++] = byte;
    }

    void Finish() {
        if (field_ == kDataFields - 1 &&
            !(line_.length[0] > 0 && line_.field[0][0] == kHeaderMark)) {
            // A line ended by CR LF keeps the CR in its last field, which is made printable later.
            TakeDataLine(line_);
        }
        field_ = 0;
        line_.length[0] = 0;
    }

   private:
    DataLine line_ = {};
    int field_ = 0;
};

}  // namespace

bool DataFileName(const char* chartFile, char* name, size_t capacity) {
    const size_t length = std::strlen(chartFile);
    const char* slash = std::strrchr(chartFile, '/');
    const char* base = slash == nullptr ? chartFile : slash + 1;
    const char* dot = std::strrchr(base, '.');
    // A name that only starts with a dot (".chart") has no extension.
    const size_t stem =
        dot != nullptr && dot != base ? static_cast<size_t>(dot - chartFile) : length;
    if (stem + sizeof kDataSuffix > capacity) return false;
    if (std::strcmp(chartFile + stem, kDataSuffix) == 0) return false;
    std::memcpy(name, chartFile, stem);
    std::memcpy(name + stem, kDataSuffix, sizeof kDataSuffix);
    return true;
}

uint16_t FindNuclide(int16_t n, int16_t z) {
    if (!program.nuclides.numbered) return kNoRecord;
    const uint16_t* found = LowerBound(n, z);
    if (found == program.nuclides.byNumber + program.recordCount) return kNoRecord;
    const NuclideId& numbers = program.nuclides.numbers[*found];
    return numbers.n == n && numbers.z == z ? *found : kNoRecord;
}

uint16_t FindElement(int16_t z) {
    if (!program.nuclides.numbered) return kNoRecord;
    const uint16_t* found = LowerBound(INT16_MIN, z);
    if (found == program.nuclides.byNumber + program.recordCount) return kNoRecord;
    return program.nuclides.numbers[*found].z == z ? *found : kNoRecord;
}

size_t KeepPrintable(const char* text, size_t length, char* out, size_t capacity) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t used = 0;
    for (size_t i = 0; i < length;) {
        if (bytes[i] >= 0x20 && bytes[i] < 0x7F) {  // plain ASCII, nearly every byte of a file
            if (used + 2 > capacity) break;
            out[used++] = text[i++];
            continue;
        }
        uint32_t code = 0;
        const size_t size = DecodeCharacter(bytes + i, length - i, &code);
        if (size == 0) {
            ++i;  // a byte that starts no well-formed character
            continue;
        }
        if (IsPrintableCode(code)) {
            if (used + size + 1 > capacity) break;
            std::memcpy(out + used, text + i, size);
            used += size;
        }
        i += size;
    }
    if (capacity > 0) out[used] = '\0';
    return used;
}

void TakeDataLine(const DataLine& line) {
    int16_t n = 0;
    int16_t z = 0;
    if (!ParseCount(line.field[kN], line.length[kN], &n) ||
        !ParseCount(line.field[kZ], line.length[kZ], &z)) {
        return;
    }
    const uint16_t record = FindNuclide(n, z);
    if (record == kNoRecord) return;
    NuclideTables& tables = program.nuclides;
    NuclideDetail& detail = tables.detail[record];
    if (detail.textLength != 0) return;  // the first line of a nuclide holds
    char text[kLongestDetail];
    const size_t length = ComposeDetail(line, text, sizeof text);
    if (length == 0 || length > kNuclideTextBytes - tables.textUsed) return;
    std::memcpy(tables.text + tables.textUsed, text, length);
    detail.textStart = tables.textUsed;
    detail.textLength = static_cast<uint16_t>(length);
    tables.textUsed += static_cast<uint32_t>(length);
    if (IsSymbol(line.field[kSymbol], line.length[kSymbol])) {
        detail.symbolLength = static_cast<uint8_t>(line.length[kSymbol]);
        std::memcpy(detail.symbol, line.field[kSymbol], line.length[kSymbol]);
    }
    ConsiderForElement(line, z, record);
}

void LoadNuclideData(const char* chartFile) {
    NumberRecords();
    if (!program.nuclides.numbered) return;  // without N and Z no line can name a column
    char name[kNameFieldBytes + sizeof kDataSuffix];
    if (!DataFileName(chartFile, name, sizeof name)) return;
    platform::FileHandle file;
    if (!OpenDataFile(name, &file)) return;
    program.nuclides.dataRead = true;
    static_assert(sizeof(LineReader) < 4 * kReadBlock, "the reader lives on the stack");
    LineReader reader;
    char block[kReadBlock];
    uint32_t total = 0;
    for (;;) {
        const int32_t got = platform::ReadFile(file, block, kReadBlock);
        if (got <= 0) break;
        for (int32_t i = 0; i < got; ++i) reader.Take(block[i]);
        total += static_cast<uint32_t>(got);
        if (total >= kLongestDataFile) break;
    }
    reader.Finish();  // a last line without its line end
    platform::CloseFile(file);
}

}  // namespace nuclide3d
