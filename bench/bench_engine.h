// The engine every benchmark of this program draws with: started through the program's own
// start-up on one of the benchmark charts, and started again only when another chart is asked for.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/render_views.h"
#include "support/chart_writer.h"
#include "support/engine_start.h"

namespace nuclide3d::bench {

// The build's default chart, or the file NUCLIDE3D_CHART names.
inline std::string DefaultChartFile() {
    const char* chosen = std::getenv("NUCLIDE3D_CHART");
    return chosen != nullptr ? chosen : NUCLIDE3D_DEFAULT_CHART;
}

inline bool EngineOn(BenchChart chart) {
    static int current = -1;
    if (current == static_cast<int>(chart)) return true;
    if (current >= 0) support::StopEngine();
    current = -1;
    const std::string bytes = BenchChartBytes(chart, DefaultChartFile());
    if (bytes.empty()) return false;
    const std::string path = "/tmp/nuclide3d_bench_chart_" + std::to_string(::getpid()) + ".bin";
    if (!support::WriteFileBytes(path, bytes)) return false;
    const bool started = support::StartEngine(path);
    std::remove(path.c_str());
    if (started) current = static_cast<int>(chart);
    return started;
}

}  // namespace nuclide3d::bench
