// Times the readout beside the frame: composing and showing the line for a pick that changed, and
// the redraw with the readout after it against the redraw alone, on the chart laid out like the
// chart of nuclides with a data file line for every column.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_engine.h"
#include "interaction/nuclide_data.h"
#include "interaction/readout.h"
#include "render/fixed_point.h"
#include "render/redraw.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

// A data file for the band: a line of typical length for each column.
bool LoadBandData() {
    static const bool loaded = [] {
        if (!bench::EngineOnNuclideBand()) return false;
        const std::string stem = "/tmp/nuclide3d_bench_data_" + std::to_string(::getpid());
        std::FILE* file = std::fopen((stem + ".txt").c_str(), "w");
        if (file == nullptr) return false;
        for (uint16_t i = 0; i < program.recordCount; ++i) {
            const int n = program.chartTable[i].x / support::kBandCell;
            const int z = program.chartTable[i].z / support::kBandCell;
            std::fprintf(file,
                         "%d\t%d\tXx\t%d\t%dXx\t12.3\tms\t0.4\t\u03b2\u2212 95 %%; \u03b2\u2212n "
                         "5.1(3) %%\t\tbeta-\tE above valley\t%d.%03d\tMeV\n",
                         n, z, n + z, n + z, n % 40, (n * z) % 1000);
        }
        std::fclose(file);
        LoadNuclideData((stem + ".bin").c_str());
        std::remove((stem + ".txt").c_str());
        return program.nuclides.textUsed > 0;
    }();
    return loaded;
}

support::View ViewNumber(int64_t index) {
    switch (index) {
        case 0:
            return support::WholeChart();
        case 1:
            return support::LowCloseUp();
        default:
            return support::Grazing();
    }
}

// The view, or the same moved one cell sideways, so that the pick changes at every frame.
void Use(const support::View& v, bool moved) {
    ViewState& view = program.viewState;
    view.x = WholeUnits(static_cast<int16_t>(v.x + (moved ? support::kBandCell : 0)));
    view.y = WholeUnits(v.y);
    view.z = WholeUnits(v.z);
    view.yaw = v.yaw;
    view.pitch = v.pitch;
    view.labelsOn = 1;
    view.sideFacesOn = 1;
}

void ReadoutOfANewPick(benchmark::State& state) {
    if (!LoadBandData()) {
        state.SkipWithError("cannot load the chart and its data");
        return;
    }
    const NuclideRecord& a = program.chartTable[100];
    const NuclideRecord& b = program.chartTable[2000];
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        program.selectedNuclide = flip ? GridPoint{a.x, a.z} : GridPoint{b.x, b.z};
        ShowReadout();
        benchmark::DoNotOptimize(program.readout.line[0]);
    }
    state.SetLabel(program.readout.line);
}

// The redraw of the frame loop at each frame: alone, or with the readout after it.
void Redraw(benchmark::State& state, bool withReadout) {
    if (!LoadBandData()) {
        state.SkipWithError("cannot load the chart and its data");
        return;
    }
    const support::View v = ViewNumber(state.range(0));
    bool moved = false;
    int changes = 0;
    for (auto _ : state) {
        moved = !moved;
        Use(v, moved);
        DrawFrame();
        if (withReadout) {
            const GridPoint shown = program.readout.shownPick;
            ShowReadout();
            changes +=
                shown.x != program.readout.shownPick.x || shown.z != program.readout.shownPick.z;
        }
        benchmark::DoNotOptimize(program.selectedNuclide);
    }
    state.counters["new picks"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
    state.SetLabel(v.name);
}

void RedrawAlone(benchmark::State& state) {
    Redraw(state, false);
}
void RedrawAndReadout(benchmark::State& state) {
    Redraw(state, true);
}

BENCHMARK(ReadoutOfANewPick)->Unit(benchmark::kNanosecond);
BENCHMARK(RedrawAlone)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(RedrawAndReadout)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nuclide3d
