// The native figure beside the page's: the redraw of a chart's default view timed by the same
// code the page runs (TimeRedraws), in batches, printing the nanoseconds per frame of each batch.
// Usage: redraw_timing CHART FRAMES BATCHES
#include "shell/redraw_timing.h"

#include <cstdio>
#include <cstdlib>

#include "interaction/selection_output.h"
#include "support/engine_start.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: redraw_timing CHART FRAMES BATCHES\n");
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    const int batches = std::atoi(argv[3]);
    if (!nuclide3d::support::StartEngine(argv[1])) {
        std::fprintf(stderr, "redraw_timing: the engine did not start on %s\n", argv[1]);
        return 1;
    }
    nuclide3d::SetDefaultView();
    for (int batch = 0; batch < batches; ++batch) {
        std::printf("%lld\n", static_cast<long long>(nuclide3d::TimeRedraws(frames)));
    }
    nuclide3d::support::StopEngine();
    return 0;
}
