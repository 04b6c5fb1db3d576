// Loads the chart file: header, ramp table, records and links become the ChartTable and the
// FaceTable, with each wall's existence and colour resolved once.
#include <cstring>

#include "chart/chart_tables.h"
#include "platform/platform.h"
#include "shell/exit.h"
#include "shell/messages.h"
#include "shell/program_area.h"
#include "shell/working_memory.h"

namespace nuclide3d {

ChartHeader chartHeader;
NuclideRecord chartTable[kChartCapacity];
FaceState* faceTable;
uint16_t recordCount;

namespace {

constexpr uint16_t kLargestRead = 65535;  // the record area is read in one request
constexpr uint8_t kRampLimit = 16;

int16_t Word(const uint8_t* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}
uint16_t UnsignedWord(const uint8_t* bytes) {
    return static_cast<uint16_t>(Word(bytes));
}

ChartHeader ParseHeader(const uint8_t* bytes) {
    ChartHeader header{};
    header.neutronScale = Word(bytes + 0);
    header.protonScale = Word(bytes + 2);
    header.cellWidth = Word(bytes + 6);
    header.cellDepth = Word(bytes + 8);
    header.projectionShift = bytes[10];
    header.defaultX = Word(bytes + 11);
    header.defaultZ = Word(bytes + 13);
    header.defaultY = Word(bytes + 15);
    header.defaultPitch = Word(bytes + 17);
    header.defaultYaw = Word(bytes + 19);
    header.rampCount = UnsignedWord(bytes + 21);
    return header;
}

[[noreturn]] void Refuse(platform::FileHandle file, const char* message) {
    platform::CloseFile(file);
    ExitWithMessage(message, kExitFailure);
}

// sound form: the file is checked against what the tables can hold before anything is written
// into them, and against what the renderer can draw, before the display changes.
void CheckHeader(platform::FileHandle file, const ChartHeader& header, int64_t fileSize) {
    if (header.rampCount > kRampCapacity) Refuse(file, messages::kChartTooManyRamps);
    const int64_t recordArea =
        fileSize - kHeaderBytes - int64_t{kRampEntryBytes} * header.rampCount;
    const int64_t count = recordArea / (kEntryBytes + kLinkBytes);
    if (count < 1) Refuse(file, messages::kChartTooShort);
    if (count > kChartCapacity) Refuse(file, messages::kChartTooManyRecords);
    if (header.projectionShift > kLargestProjectionShift) Refuse(file, messages::kChartBadShift);
    if (header.cellWidth <= 0 || header.cellDepth <= 0) Refuse(file, messages::kChartBadCellSize);
}

void CheckRecords(platform::FileHandle file, const uint8_t* entries, const uint8_t* links,
                  uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        if (entries[i * kEntryBytes + 6] >= kRampLimit) Refuse(file, messages::kChartBadRamp);
        for (int side = 0; side < 2; ++side) {
            const uint16_t link = UnsignedWord(links + i * kLinkBytes + side * 2);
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
    *neighbourHeight = Word(neighbour + 2);
    if (*neighbourHeight == ownHeight) return;
    *flags |= wallFlag;
    *wallRamp = *neighbourHeight < ownHeight ? neighbour[6] : ownRamp;
}

}  // namespace

void LoadChart(const char* fileName) {
    platform::FileHandle file;
    if (!platform::OpenFile(fileName, platform::OpenMode::ReadOnly, &file)) {
        ExitWithMessage(messages::kCantOpenFile, kExitFailure);
    }
    uint8_t headerBytes[kHeaderBytes];
    if (platform::ReadFile(file, headerBytes, kHeaderBytes) != kHeaderBytes) {
        Refuse(file, messages::kChartTooShort);
    }
    chartHeader = ParseHeader(headerBytes);
    const int32_t fileSize = platform::SeekFile(file, 0, platform::SeekOrigin::End);
    if (fileSize < 0) Refuse(file, messages::kChartTooManyRecords);
    CheckHeader(file, chartHeader, fileSize);
    recordCount =
        static_cast<uint16_t>((fileSize - kHeaderBytes - kRampEntryBytes * chartHeader.rampCount) /
                              (kEntryBytes + kLinkBytes));

    const uint16_t rampBytes = static_cast<uint16_t>(kRampEntryBytes * chartHeader.rampCount);
    platform::SeekFile(file, kHeaderBytes, platform::SeekOrigin::Start);
    if (platform::ReadFile(file, spanStorage.bytes, rampBytes) != rampBytes) {
        Refuse(file, messages::kChartTooShort);
    }
    // The record area goes into sort block 1 until it is converted.
    auto* recordArea = reinterpret_cast<uint8_t*>(workingMemory.sortBlocks[0]);
    const int32_t areaBytes = recordCount * (kEntryBytes + kLinkBytes);
    const uint32_t blockBytes = workingMemory.sortBlockSlots * sizeof(FaceKey);
    const uint16_t readLimit =
        static_cast<uint16_t>(blockBytes < kLargestRead ? blockBytes : kLargestRead);
    if (platform::ReadFile(file, recordArea, readLimit) < areaBytes) {
        Refuse(file, messages::kChartTooShort);
    }
    const uint8_t* entries = recordArea;
    const uint8_t* links = recordArea + recordCount * kEntryBytes;
    CheckRecords(file, entries, links, recordCount);
    platform::CloseFile(file);

    for (uint16_t i = 0; i < recordCount; ++i) {
        const uint8_t* entry = entries + i * kEntryBytes;
        const uint8_t* link = links + i * kLinkBytes;
        NuclideRecord& record = chartTable[i];
        FaceState& faces = faceTable[i];
        record = NuclideRecord{Word(entry), Word(entry + 2), Word(entry + 4), 0, 0};
        faces = FaceState{};
        faces.topRamp = entry[6];
        ResolveWall(entries, UnsignedWord(link), record.height, faces.topRamp, HasWallX,
                    &record.heightX, &faces.wallXRamp, &faces.flags);
        ResolveWall(entries, UnsignedWord(link + 2), record.height, faces.topRamp, HasWallZ,
                    &record.heightZ, &faces.wallZRamp, &faces.flags);
    }
}

}  // namespace nuclide3d
