// The chart file's layout, named once: the header, the ramp table, the entries and the links,
// all little-endian and packed, and the limits of what the viewer can hold and draw. The loader
// reads by these names and the test charts are written by them.
#pragma once

#include <cstdint>

#include "runtime/chart_tables.h"
#include "runtime/program_area.h"

namespace nuclide3d::chart_file {

// Header: 23 bytes.
constexpr int kNeutronScale = 0;      // int16
constexpr int kProtonScale = 2;       // int16
constexpr int kUnused = 4;            // 2 bytes, ignored
constexpr int kCellWidth = 6;         // int16
constexpr int kCellDepth = 8;         // int16
constexpr int kProjectionShift = 10;  // uint8
constexpr int kDefaultX = 11;         // int16
constexpr int kDefaultZ = 13;         // int16
constexpr int kDefaultY = 15;         // int16
constexpr int kDefaultPitch = 17;     // int16
constexpr int kDefaultYaw = 19;       // int16
constexpr int kRampCount = 21;        // uint16
constexpr int kHeaderBytes = 23;

// The ramp table follows the header: entries of ramp number, red, green, blue.
constexpr int kRampNumber = 0;
constexpr int kRampRed = 1;
constexpr int kRampGreen = 2;
constexpr int kRampBlue = 3;
constexpr int kRampEntryBytes = 4;

// Then one entry per nuclide...
constexpr int kEntryX = 0;       // int16
constexpr int kEntryHeight = 2;  // int16
constexpr int kEntryZ = 4;       // int16
constexpr int kEntryRamp = 6;    // uint8
constexpr int kEntryBytes = 7;

// ...then one link record per nuclide, in the same order.
constexpr int kLinkX = 0;  // uint16: the +x neighbour's record index
constexpr int kLinkZ = 2;  // uint16: the +z neighbour's record index
constexpr int kLinkBytes = 4;
constexpr uint16_t kNoLink = 0xFFFF;

constexpr int kRecordBytes = kEntryBytes + kLinkBytes;  // the record count is the area / 11
constexpr int kMostTrailingBytes = kRecordBytes - 1;    // behind the links, ignored

// Limits: records the program's own area holds, ramp entries the span storage holds until the
// palette is programmed, nuclide ramps the palette has, and the largest projection shift the
// renderer draws with.
constexpr uint16_t kLargestRecordCount = kChartCapacity;
constexpr uint16_t kLargestRampCount = kSpanStorageBytes / kRampEntryBytes;
constexpr uint8_t kLargestNuclideRamp = 15;
constexpr uint8_t kLargestProjectionShift = 14;
static_assert(kLargestRampCount == 202);

}  // namespace nuclide3d::chart_file
