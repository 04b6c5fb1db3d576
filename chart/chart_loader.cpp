// Loads the chart file: header, ramp table, records and links become the ChartTable and the
// FaceTable, with each wall's existence and colour resolved once.
#include "chart/chart_loader.h"

#include <initializer_list>

#include "platform/platform.h"
#include "runtime/exit.h"
#include "runtime/little_endian.h"
#include "runtime/program_state.h"
#include "runtime/working_memory.h"

namespace nuclide3d {
namespace {

using namespace chart_file;

constexpr uint16_t kLargestRead = 65535;  // the record area is read in one request

ChartHeader ParseHeader(const uint8_t* bytes) {
    ChartHeader header{};
    header.neutronScale = LoadSignedWord(bytes + kNeutronScale);
    header.protonScale = LoadSignedWord(bytes + kProtonScale);
    header.cellWidth = LoadSignedWord(bytes + kCellWidth);
    header.cellDepth = LoadSignedWord(bytes + kCellDepth);
    header.projectionShift = bytes[kProjectionShift];
    header.defaultX = LoadSignedWord(bytes + kDefaultX);
    header.defaultZ = LoadSignedWord(bytes + kDefaultZ);
    header.defaultY = LoadSignedWord(bytes + kDefaultY);
    header.defaultPitch = LoadSignedWord(bytes + kDefaultPitch);
    header.defaultYaw = LoadSignedWord(bytes + kDefaultYaw);
    header.rampCount = LoadWord(bytes + kRampCount);
    return header;
}

[[noreturn]] void Refuse(platform::FileHandle file, const char* message) {
    platform::CloseFile(file);
    ExitWithMessage(message, kExitFailure);
}

// sound form: the file is checked against what the tables can hold before anything is written
// into them (the ramp count before the ramps are read), and against what the renderer can draw,
// before the display changes.
void CheckHeader(platform::FileHandle file, const ChartHeader& header, int64_t fileSize) {
    const int64_t recordArea =
        fileSize - kHeaderBytes - int64_t{kRampEntryBytes} * header.rampCount;
    const int64_t count = recordArea / kRecordBytes;
    if (count < 1) Refuse(file, messages::kChartTooShort);
    if (count > kLargestRecordCount) Refuse(file, messages::kChartTooManyRecords.text);
    if (header.projectionShift > kLargestProjectionShift) {
        Refuse(file, messages::kChartBadShift.text);
    }
    if (header.cellWidth <= 0 || header.cellDepth <= 0) Refuse(file, messages::kChartBadCellSize);
}

void CheckRecords(platform::FileHandle file, const uint8_t* entries, const uint8_t* links,
                  uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        if (entries[i * kEntryBytes + kEntryRamp] > kLargestNuclideRamp) {
            Refuse(file, messages::kChartBadRamp.text);
        }
        for (int side : {kLinkX, kLinkZ}) {
            const uint16_t link = LoadWord(links + i * kLinkBytes + side);
            if (link != kNoLink && link >= count) Refuse(file, messages::kChartBadLink);
        }
    }
}

// A wall exists where the neighbour's top differs from the own; it takes the ramp of the higher
// column, the one with the smaller height.
void ResolveWall(const uint8_t* entries, uint16_t link, int16_t ownHeight, uint8_t ownRamp,
                 uint8_t wallFlag, int16_t* neighbourHeight, uint8_t* wallRamp, uint8_t* flags) {
    if (link == kNoLink) return;
    const uint8_t* neighbour = entries + link * kEntryBytes;
    *neighbourHeight = LoadSignedWord(neighbour + kEntryHeight);
    if (*neighbourHeight == ownHeight) return;
    *flags |= wallFlag;
    *wallRamp = *neighbourHeight < ownHeight ? neighbour[kEntryRamp] : ownRamp;
}

// Reads up to `count` bytes; a failed read counts as the end of the file.
int32_t ReadUpTo(platform::FileHandle file, void* buffer, uint16_t count) {
    const int32_t got = platform::ReadFile(file, buffer, count);
    return got > 0 ? got : 0;
}

// sound form: the file's size is the bytes it holds, counted as it is read to its end, never
// learnt by seeking: a file whose size cannot be sought is judged by its records like any other.
// Past the largest chart the count stops, as the file is refused anyway.
int64_t ReadRestOfChart(platform::FileHandle file, const ChartHeader& header, uint8_t* recordArea,
                        uint16_t readLimit) {
    const uint16_t rampBytes = static_cast<uint16_t>(kRampEntryBytes * header.rampCount);
    const int32_t rampsRead = ReadUpTo(file, program.spanStorage.bytes, rampBytes);
    int64_t size = kHeaderBytes + rampsRead;
    if (rampsRead < rampBytes) return size;
    const int32_t areaRead = ReadUpTo(file, recordArea, readLimit);
    size += areaRead;
    if (areaRead < readLimit) return size;
    const int64_t largestChart =
        kHeaderBytes + rampBytes + int64_t{kRecordBytes} * kLargestRecordCount + kMostTrailingBytes;
    uint8_t scrap[kRecordBytes * 64];
    while (size <= largestChart) {
        const int32_t got = ReadUpTo(file, scrap, sizeof scrap);
        if (got == 0) break;
        size += got;
    }
    return size;
}

}  // namespace

void LoadChart(const char* fileName) {
    platform::FileHandle file;
    // A FIFO, device or socket is no chart either: it is refused before it is opened or read.
    if (!platform::OpenForReading(fileName, &file)) {
        ExitWithMessage(messages::kCantOpenFile, kExitFailure);
    }
    uint8_t headerBytes[kHeaderBytes];
    if (platform::ReadFile(file, headerBytes, kHeaderBytes) != kHeaderBytes) {
        Refuse(file, messages::kChartTooShort);
    }
    ChartHeader& header = program.chartHeader;
    header = ParseHeader(headerBytes);
    // The ramp count is checked before the ramps are read into the span storage.
    if (header.rampCount > kLargestRampCount) Refuse(file, messages::kChartTooManyRamps.text);
    // The record area goes into sort block 1 until it is converted.
    auto* recordArea = reinterpret_cast<uint8_t*>(SortBlock(1));
    const uint32_t blockBytes = program.workingMemory.sortBlockSlots * sizeof(FaceKey);
    const uint16_t readLimit =
        static_cast<uint16_t>(blockBytes < kLargestRead ? blockBytes : kLargestRead);
    const int64_t fileSize = ReadRestOfChart(file, header, recordArea, readLimit);
    CheckHeader(file, header, fileSize);
    const uint16_t rampBytes = static_cast<uint16_t>(kRampEntryBytes * header.rampCount);
    const uint16_t count =
        static_cast<uint16_t>((fileSize - kHeaderBytes - rampBytes) / kRecordBytes);
    program.recordCount = count;
    const int64_t areaBytes = int64_t{count} * kRecordBytes;
    if (areaBytes > readLimit) Refuse(file, messages::kChartTooShort);
    const uint8_t* entries = recordArea;
    const uint8_t* links = recordArea + count * kEntryBytes;
    CheckRecords(file, entries, links, count);
    platform::CloseFile(file);

    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* entry = entries + i * kEntryBytes;
        const uint8_t* link = links + i * kLinkBytes;
        NuclideRecord& record = program.chartTable[i];
        FaceState& faces = program.faceTable[i];
        record =
            NuclideRecord{LoadSignedWord(entry + kEntryX), LoadSignedWord(entry + kEntryHeight),
                          LoadSignedWord(entry + kEntryZ), 0, 0};
        faces = FaceState{};
        faces.topRamp = entry[kEntryRamp];
        ResolveWall(entries, LoadWord(link + kLinkX), record.height, faces.topRamp, HasWallX,
                    &record.heightX, &faces.wallXRamp, &faces.flags);
        ResolveWall(entries, LoadWord(link + kLinkZ), record.height, faces.topRamp, HasWallZ,
                    &record.heightZ, &faces.wallZRamp, &faces.flags);
    }
}

}  // namespace nuclide3d
