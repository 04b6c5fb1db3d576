// The engine every benchmark of this program draws with: started once, through the program's own
// start-up, on the chart laid out like the chart of nuclides (scales 16, so grid x = 16 N).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/chart_writer.h"
#include "support/engine_start.h"
#include "support/nuclide_band.h"

namespace nuclide3d::bench {

inline bool EngineOnNuclideBand() {
    static const bool started = [] {
        const std::string path =
            "/tmp/nuclide3d_bench_chart_" + std::to_string(::getpid()) + ".bin";
        if (!support::WriteChartFile(path, support::NuclideBand())) return false;
        const bool ok = support::StartEngine(path);
        std::remove(path.c_str());
        return ok;
    }();
    return started;
}

}  // namespace nuclide3d::bench
