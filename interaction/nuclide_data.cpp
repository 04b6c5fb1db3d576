// The data file beside the chart, read once at start-up in blocks, cut into lines and fields,
// each line of a nuclide in the chart taken into the nuclide tables.
#include "interaction/nuclide_data.h"

#include <cstring>

#include "interaction/element_choice.h"
#include "interaction/nuclide_detail.h"
#include "interaction/nuclide_index.h"
#include "platform/platform.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

constexpr char kDataSuffix[] = ".txt";
constexpr uint32_t kLongestDataFile = 8u << 20;  // the rest of a larger file is not read
constexpr uint16_t kReadBlock = 4096;
constexpr char kHeaderMark = '#';
constexpr char kFieldSeparator = '\t';
constexpr char kLineEnd = '\n';
constexpr size_t kLongestDetail = 320;  // what the readout shows of one nuclide, in bytes

// The one place the data file is opened: regular files only, without blocking.
bool OpenDataFile(const char* name, platform::FileHandle* handle) {
    return platform::OpenForReading(name, handle);
}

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
