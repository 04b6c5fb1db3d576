// Fuzzes the saved-view reader over a valid chart: any cell size, position, angles or flag bytes
// must draw a frame without a crash or a division by zero.
#include <string>

#include "fuzz_support.h"

namespace {

using nuclide3d::support::ChartColumn;
using nuclide3d::support::ChartDescription;

// A 4 x 4 block of columns with walls, seen from above by its default view.
ChartDescription SmallChart() {
    ChartDescription chart;
    chart.cellWidth = 9;
    chart.cellDepth = 9;
    chart.defaultX = 20;
    chart.defaultZ = -60;
    chart.defaultY = -120;
    chart.defaultPitch = -100;
    chart.defaultYaw = 0;
    chart.ramps = {{0, 5, 5, 10}, {1, 20, 20, 63}};
    chart.columns.clear();
    for (int i = 0; i < 16; ++i) {
        chart.columns.push_back(ChartColumn{static_cast<int16_t>((i % 4) * 10),
                                            static_cast<int16_t>(-((i * 7) % 30)),
                                            static_cast<int16_t>((i / 4) * 10), 1,
                                            static_cast<uint16_t>(i % 4 < 3 ? i + 1 : 0xFFFF),
                                            static_cast<uint16_t>(i / 4 < 3 ? i + 4 : 0xFFFF)});
    }
    return chart;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nuclide3d::fuzzing::EnterScratchDirectory();
    if (!nuclide3d::support::WriteChartFile("nuc.bin", SmallChart())) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nuclide3d::fuzzing::WriteFile("config.kiv", data, size);
    nuclide3d::fuzzing::RunOnce();
    return 0;
}
