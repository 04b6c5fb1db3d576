// The one C++ writer of chart files, for tests, fuzzers and benchmarks: a chart described field
// by field, written in the layout the loader reads (chart/chart_file.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_file.h"

namespace nuclide3d::support {

// One column: its grid corner, height and ramp, and its +x and +z neighbours' record indexes.
struct ChartColumn {
    int16_t x;
    int16_t height;
    int16_t z;
    uint8_t ramp;
    uint16_t linkX = chart_file::kNoLink;
    uint16_t linkZ = chart_file::kNoLink;
};

// Ramp number, red, green, blue.
using RampEntry = std::array<uint8_t, chart_file::kRampEntryBytes>;

struct ChartDescription {
    int16_t neutronScale = 10;
    int16_t protonScale = 10;
    int16_t cellWidth = 8;
    int16_t cellDepth = 8;
    uint8_t projectionShift = 8;
    int16_t defaultX = 0;
    int16_t defaultZ = 0;
    int16_t defaultY = 0;
    int16_t defaultPitch = 0;
    int16_t defaultYaw = 0;
    std::vector<RampEntry> ramps = {{0, 0, 0, 0}, {1, 63, 0, 0}};
    std::vector<ChartColumn> columns = {{0, 0, 0, 1}};
    size_t trailingBytes = 0;    // bytes of 5Ah behind the links
    int rampCountOverride = -1;  // write another rampCount than the table holds
};

// The file's bytes: header, ramp table, entries, links, trailing bytes.
std::string ChartBytes(const ChartDescription& chart);

// Writes the bytes to a file; false if that fails.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool WriteChartFile(const std::string& path, const ChartDescription& chart);

}  // namespace nuclide3d::support
