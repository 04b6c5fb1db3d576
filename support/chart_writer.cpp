// Writes chart files field by field in the layout the loader reads.
#include "support/chart_writer.h"

#include <fstream>

#include "runtime/little_endian.h"

namespace nuclide3d::support {
namespace {

// The byte written trailingBytes times after the links, so a test can give the file more bytes
// than the layout the loader reads needs.
constexpr char kTrailingFill = 0x5A;

void Append(std::string& out, const uint8_t* bytes, int count) {
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
}

// Each field is cast to 16 bits and placed at its chart_file offset with StoreWord; the array
// starts zeroed, so any header byte no field covers is written as 0.
std::string HeaderBytes(const ChartDescription& chart) {
    using namespace chart_file;
    uint8_t header[kHeaderBytes] = {};
    // A non-negative rampCountOverride replaces the table's size in the header only, so a file can
    // claim, say, 203 ramps while holding the default two entries, and so meet the loader's
    // ramp-count check.
    const int rampCount = chart.rampCountOverride >= 0 ? chart.rampCountOverride
                                                       : static_cast<int>(chart.ramps.size());
    StoreWord(header + kNeutronScale, static_cast<uint16_t>(chart.neutronScale));
    StoreWord(header + kProtonScale, static_cast<uint16_t>(chart.protonScale));
    StoreWord(header + kCellWidth, static_cast<uint16_t>(chart.cellWidth));
    StoreWord(header + kCellDepth, static_cast<uint16_t>(chart.cellDepth));
    header[kProjectionShift] = chart.projectionShift;
    StoreWord(header + kDefaultX, static_cast<uint16_t>(chart.defaultX));
    StoreWord(header + kDefaultZ, static_cast<uint16_t>(chart.defaultZ));
    StoreWord(header + kDefaultY, static_cast<uint16_t>(chart.defaultY));
    StoreWord(header + kDefaultPitch, static_cast<uint16_t>(chart.defaultPitch));
    StoreWord(header + kDefaultYaw, static_cast<uint16_t>(chart.defaultYaw));
    StoreWord(header + kRampCount, static_cast<uint16_t>(rampCount));
    return std::string(reinterpret_cast<const char*>(header), sizeof header);
}

void AppendEntry(std::string& out, const ChartColumn& column) {
    using namespace chart_file;
    // Zeroed first, so bytes between the x, height, z and ramp fields are 0 in every entry.
    uint8_t entry[kEntryBytes] = {};
    StoreWord(entry + kEntryX, static_cast<uint16_t>(column.x));
    StoreWord(entry + kEntryHeight, static_cast<uint16_t>(column.height));
    StoreWord(entry + kEntryZ, static_cast<uint16_t>(column.z));
    entry[kEntryRamp] = column.ramp;
    Append(out, entry, kEntryBytes);
}

void AppendLink(std::string& out, const ChartColumn& column) {
    using namespace chart_file;
    uint8_t link[kLinkBytes] = {};
    StoreWord(link + kLinkX, column.linkX);
    StoreWord(link + kLinkZ, column.linkZ);
    Append(out, link, kLinkBytes);
}

}  // namespace

// Entries and links are written in two separate passes, so all entries come before all links, each
// in column order: link i belongs to entry i, and linkX or linkZ name record indexes in that same
// order.
std::string ChartBytes(const ChartDescription& chart) {
    std::string out = HeaderBytes(chart);
    for (const RampEntry& ramp : chart.ramps) out.append(ramp.begin(), ramp.end());
    for (const ChartColumn& column : chart.columns) AppendEntry(out, column);
    for (const ChartColumn& column : chart.columns) AppendLink(out, column);
    out.append(chart.trailingBytes, kTrailingFill);
    return out;
}

// Truncation replaces any existing file; checking fail() after close catches a failed open, a
// failed write and a failed final flush alike.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

bool WriteChartFile(const std::string& path, const ChartDescription& chart) {
    return WriteFileBytes(path, ChartBytes(chart));
}

}  // namespace nuclide3d::support
