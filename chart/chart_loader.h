// Loads the chart file into the chart and face tables, refusing what the viewer cannot show.
#pragma once

#include "chart/chart_file.h"
#include "runtime/messages.h"

namespace nuclide3d {

// The charts the viewer refuses, checked before the display changes; each limit in the text is
// the constant the loader checks.
namespace messages {
constexpr char kChartTooShort[] = "Chart file too short.$";
constexpr auto kChartTooManyRecords =
    MessageWithNumber<chart_file::kLargestRecordCount>("Chart file has more than ", " nuclides.");
constexpr auto kChartTooManyRamps =
    MessageWithNumber<chart_file::kLargestRampCount>("Chart file has more than ", " colour ramps.");
constexpr char kChartBadLink[] = "Chart file links to a nuclide that does not exist.$";
constexpr auto kChartBadRamp = MessageWithNumber<chart_file::kLargestNuclideRamp>(
    "Chart file gives a nuclide a colour ramp above ", ".");
constexpr auto kChartBadShift = MessageWithNumber<chart_file::kLargestProjectionShift>(
    "Chart file has a projection shift above ", ".");
constexpr char kChartBadCellSize[] = "Chart file has a cell width or depth of 0 or less.$";
}  // namespace messages

// Loads the chart file into the tables; ends the program when it cannot be opened or is not a
// chart the viewer can show.
void LoadChart(const char* fileName);

}  // namespace nuclide3d
