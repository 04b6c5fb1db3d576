// The data file beside the chart, read once at start-up in blocks and cut into lines: each
// nuclide line of a nuclide in the chart, and the companion lines that follow it, checked field by
// field and taken into the nuclide tables and the text pool.
#include "interaction/nuclide_data.h"

#include <cstring>

#include "interaction/element_choice.h"
#include "interaction/nuclide_detail.h"
#include "interaction/nuclide_index.h"
#include "interaction/printable_text.h"
#include "platform/platform.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

constexpr char kDataSuffix[] = ".txt";
constexpr uint16_t kReadBlock = 32768;
constexpr char kHeaderMark = '#';
constexpr char kLineEnd = '\n';
constexpr char kPrimordialColour[] = "primordial";
constexpr char kIsomerMark = 'm';
constexpr size_t kLongestYear = 4;

// The heights of the chart set's other quantities are not read: their lines are passed over
// unsplit.
constexpr std::string_view kHeightsTag = "=heights\t";

// The one place the data file is opened: regular files only, without blocking.
bool OpenDataFile(const char* name, platform::FileHandle* handle) {
    return platform::OpenForReading(name, handle);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsYear(const char* text, size_t length) {
    if (length > kLongestYear) return false;
    for (size_t i = 0; i < length; ++i) {
        if (!IsDigit(text[i])) return false;
    }
    return true;
}

// sound form: the pool cannot fill. Each field kept is no longer than in the file, and its length
// byte stands where the file has the tab or line end after it, so no file within the cap fills it.
// Puts the fields of a line from `first` on into the text pool, each after its length byte, and
// gives where they start. A field is kept as printable UTF-8: `strict` refuses the line when that
// would change it, otherwise what is not printable is dropped. False, with the pool as it was,
// when the line is refused.
bool StoreFields(const DataLine& line, int first, bool strict, uint32_t* start) {
    uint32_t used = program.nuclides.textUsed;
    for (int i = first; i < line.count; ++i) {
        const size_t length = line.length[i];
        if (length > kLongestDataField || length + 1 > kNuclideTextBytes - used) return false;
        char* out = nuclideText + used + 1;
        size_t kept = length;
        if ((line.plain & (1u << i)) != 0) {
            std::memcpy(out, line.field[i], length);
        } else {
            char clean[kLongestDataField + 1];
            kept = KeepPrintable(line.field[i], length, clean, sizeof clean);
            if (strict && kept != length) return false;
            std::memcpy(out, clean, kept);
        }
        nuclideText[used] = static_cast<char>(kept);
        used += static_cast<uint32_t>(1 + kept);
    }
    *start = program.nuclides.textUsed;
    program.nuclides.textUsed = used;
    return true;
}

bool AllWrittenNumbers(const DataLine& line, int first, int end) {
    for (int i = first; i < end; ++i) {
        if (!IsWrittenNumber(line.field[i], line.length[i])) return false;
    }
    return true;
}

// A nuclide line: the first of a nuclide in the chart is taken, and its companions may follow.
void TakeNuclideLine(const DataLine& line) {
    NuclideTables& tables = program.nuclides;
    tables.lastRecord = kNoRecord;
    int16_t n = 0;
    int16_t z = 0;
    if (!ParseCount(line.field[kN], line.length[kN], &n) ||
        !ParseCount(line.field[kZ], line.length[kZ], &z)) {
        return;
    }
    const uint16_t record = FindNuclide(n, z);
    if (record == kNoRecord) return;
    NuclideDetail& detail = tables.detail[record];
    if ((detail.lines & (1u << kNuclideLine)) != 0) return;  // the first line of a nuclide holds
    if (!StoreFields(line, kSymbol, false, &detail.lineStart[kNuclideLine])) return;
    detail.lines |= 1u << kNuclideLine;
    tables.lastRecord = record;
    if (IsSymbol(line.field[kSymbol], line.length[kSymbol])) {
        detail.symbolLength = static_cast<uint8_t>(line.length[kSymbol]);
        std::memcpy(detail.symbol, line.field[kSymbol], line.length[kSymbol]);
    }
    const TextView colour = NuclideField(record, kNuclideLine, kColour);
    if (Equals(colour.text, colour.length, kPrimordialColour)) detail.flags |= Primordial;
    ConsiderForElement(record, z);
}

// A values line: its numbers as the file writes numbers, each field printable and short enough.
// Only its flags are kept.
bool ValuesFit(const DataLine& line) {
    const int first = kCompanionLead;
    for (int i = first; i < line.count; ++i) {
        if (line.length[i] > kLongestDataField) return false;
        if ((line.plain & (1u << i)) == 0 && !IsPrintableText(line.field[i], line.length[i])) {
            return false;
        }
    }
    return AllWrittenNumbers(line, first + kMassExcessValue, first + kDiscoveryYear) &&
           IsYear(line.field[first + kDiscoveryYear], line.length[first + kDiscoveryYear]) &&
           AllWrittenNumbers(line, first + kNeutronSeparation, first + kValueFlags);
}

void TakeValuesLine(const DataLine& line, uint16_t record) {
    NuclideDetail& detail = program.nuclides.detail[record];
    if ((detail.lines & (1u << kValuesLine)) != 0 || !ValuesFit(line)) return;
    const int flags = kCompanionLead + kValueFlags;
    detail.flags |= NuclideFlags(line.field[flags], line.length[flags]);
    detail.lines |= 1u << kValuesLine;
}

// A text line: the name it gives is the nuclide line's.
void TakeTextLine(const DataLine& line, uint16_t record) {
    NuclideDetail& detail = program.nuclides.detail[record];
    const int name = kCompanionLead + kNameText;
    const TextView expected = NuclideField(record, kNuclideLine, kName);
    if ((detail.lines & (1u << kTextLine)) != 0 ||
        !Equals(line.field[name], line.length[name], {expected.text, expected.length}) ||
        !StoreFields(line, kCompanionLead, true, &detail.lineStart[kTextLine])) {
        return;
    }
    detail.lines |= 1u << kTextLine;
}

// An isomer's name: the nuclide's mass number and symbol with "m", and the state index from the
// second on: 180mTa, 178m2Hf.
bool IsIsomerName(const char* text, size_t length, uint16_t record, uint8_t state) {
    char name[kLongestDataField];
    TextLine expected(name, sizeof name);
    const TextView mass = NuclideField(record, kNuclideLine, kMass);
    const TextView symbol = NuclideField(record, kNuclideLine, kSymbol);
    expected.Append(mass.text, mass.length);
    expected.Append(&kIsomerMark, 1);
    if (state > 1) expected.AppendNumber(state);
    expected.Append(symbol.text, symbol.length);
    return mass.length != 0 && symbol.length != 0 &&
           Equals(text, length, {expected.text(), expected.length()});
}

// An isomer line: its state index 1 to kMostIsomers, above the nuclide's isomers before it, and its
// name as the state and the nuclide make it.
void TakeIsomerLine(const DataLine& line, uint16_t record) {
    NuclideTables& tables = program.nuclides;
    NuclideDetail& detail = tables.detail[record];
    const int first = kCompanionLead;
    const char* state = line.field[first + kIsomerState];
    if (line.length[first + kIsomerState] != 1 || state[0] < '1' || state[0] > '0' + kMostIsomers) {
        return;
    }
    const auto index = static_cast<uint8_t>(state[0] - '0');
    const uint16_t last = IsomerAt(record, static_cast<uint8_t>(detail.isomerCount - 1));
    if (last != kNoIsomer && nuclideIsomers[last].state >= index) return;
    if (detail.isomerCount != 0 && detail.firstIsomer + detail.isomerCount != tables.isomerCount) {
        return;  // its isomers are consecutive in the table
    }
    if (tables.isomerCount >= kIsomerCapacity) return;
    if (!IsIsomerName(line.field[first + kIsomerName], line.length[first + kIsomerName], record,
                      index) ||
        !IsYear(line.field[first + kIsomerDiscoveryYear],
                line.length[first + kIsomerDiscoveryYear])) {
        return;
    }
    IsomerDetail isomer{record, index, 0, 0};
    if (!StoreFields(line, first, true, &isomer.start)) return;
    isomer.flags = IsomerFlags(line.field[first + kIsomerFlags], line.length[first + kIsomerFlags]);
    if (detail.isomerCount == 0) detail.firstIsomer = tables.isomerCount;
    ++detail.isomerCount;
    nuclideIsomers[tables.isomerCount++] = isomer;
}

// The companion lines the viewer reads: tag, field count, and what takes each.
struct Companion {
    const char* tag;
    int fields;
    void (*take)(const DataLine& line, uint16_t record);
};
constexpr Companion kCompanions[] = {
    {"=nuclide", kCompanionLead + kValuesFields, TakeValuesLine},
    {"=text", kCompanionLead + kTextFields, TakeTextLine},
    {"=isomer", kCompanionLead + kIsomerFields, TakeIsomerLine},
};

// sound form: a companion line is taken only whole and in place. It counts for the nuclide whose
// line came last, when its N and Z are that nuclide's, the nuclide has no line of its kind yet,
// and every field is printable and fits; any other is skipped whole.
void TakeCompanionLine(const DataLine& line, const Companion& companion) {
    const uint16_t record = program.nuclides.lastRecord;
    if (record == kNoRecord || line.count != companion.fields) return;
    int16_t n = 0;
    int16_t z = 0;
    const NuclideId& numbers = program.nuclides.numbers[record];
    if (ParseCount(line.field[1], line.length[1], &n) &&
        ParseCount(line.field[2], line.length[2], &z) && n == numbers.n && z == numbers.z) {
        companion.take(line, record);
    }
}

// Reads the file in blocks and hands over each line; a line longer than any the file may hold is
// skipped to its end, and the rest of a file beyond the cap is not read.
// sound form: a line the cap cuts is not read either, so no value is taken cut short.
void ReadLines(platform::FileHandle file) {
    static_assert(kLongestDataLine + kReadBlock < 64 * 1024, "the buffer lives on the stack");
    char buffer[kLongestDataLine + kReadBlock];
    size_t kept = 0;        // bytes of an unfinished line at the start of the buffer
    bool overlong = false;  // the line being read is too long: skipped to its end
    uint32_t total = 0;
    bool ended = false;  // the whole file was read
    while (total < kLongestDataFile) {
        const uint32_t room = kLongestDataFile - total;
        const int32_t got = platform::ReadFile(
            file, buffer + kept, room < kReadBlock ? static_cast<uint16_t>(room) : kReadBlock);
        if (got <= 0) {
            ended = got == 0;
            break;
        }
        total += static_cast<uint32_t>(got);
        const char* end = buffer + kept + got;
        const char* line = buffer;
        for (;;) {
            const auto* lineEnd = static_cast<const char*>(
                std::memchr(line, kLineEnd, static_cast<size_t>(end - line)));
            if (lineEnd == nullptr) break;
            if (!overlong) TakeDataLine(line, static_cast<size_t>(lineEnd - line));
            overlong = false;
            line = lineEnd + 1;
        }
        const auto rest = static_cast<size_t>(end - line);
        if (overlong || rest > kLongestDataLine) {
            overlong = true;
            kept = 0;
        } else {
            std::memmove(buffer, line, rest);
            kept = rest;
        }
    }
    // A last line without its line end counts when the file ended there, not when the cap cut it.
    if (ended && !overlong && kept > 0) TakeDataLine(buffer, kept);
}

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

void TakeDataLine(const char* text, size_t length) {
    if (StartsWith(text, length, kHeightsTag)) return;
    const DataLine line = SplitDataLine(text, length);
    if (line.length[0] == 0) return;
    const char lead = line.field[0][0];
    if (lead == kHeaderMark) return;
    if (IsDigit(lead)) {
        if (line.count == kDataFields) {
            TakeNuclideLine(line);
        } else {
            program.nuclides.lastRecord = kNoRecord;  // a nuclide line that does not fit
        }
        return;
    }
    for (const Companion& companion : kCompanions) {
        if (Equals(line.field[0], line.length[0], companion.tag)) {
            TakeCompanionLine(line, companion);
            return;
        }
    }
}

void LoadNuclideData(const char* chartFile) {
    NumberRecords();
    if (!program.nuclides.numbered) return;  // without N and Z no line can name a column
    char name[kNameFieldBytes + sizeof kDataSuffix];
    if (!DataFileName(chartFile, name, sizeof name)) return;
    platform::FileHandle file;
    if (!OpenDataFile(name, &file)) return;
    program.nuclides.dataRead = true;
    ReadLines(file);
    platform::CloseFile(file);
}

}  // namespace nuclide3d
