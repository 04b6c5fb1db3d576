// Times the readout beside the frame on the default chart with its data file: composing and
// showing the line for a pick that changed, and the redraw with the readout after it against the
// redraw alone, the pick changing at every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_engine.h"
#include "bench/render_views.h"
#include "interaction/nuclide_data.h"
#include "interaction/readout.h"
#include "render/fixed_point.h"
#include "render/redraw.h"
#include "runtime/program_state.h"
#include "support/saved_views.h"

namespace nuclide3d::bench {
namespace {

constexpr int32_t kOneCell = 10 << 16;  // the default chart's columns are 10 units apart

// The default chart's engine with the data file beside the build's chart read into it.
bool EngineWithData() {
    if (!EngineOn(BenchChart::Default)) return false;
    if (!program.nuclides.dataRead) LoadNuclideData(DefaultChartFile().c_str());
    return program.nuclides.textUsed > 0;
}

void ReadoutOfANewPick(benchmark::State& state) {
    if (!EngineWithData()) {
        state.SkipWithError("cannot start the engine on the default chart and its data file");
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

// The redraw of the frame loop at each frame, from the view and from the same one cell aside in
// turn: alone, or with the readout after it.
void Redraw(benchmark::State& state, const BenchView& view, bool withReadout) {
    if (!EngineWithData()) {
        state.SkipWithError("cannot start the engine on the default chart and its data file");
        return;
    }
    support::UseSavedView(support::SavedViewFromHex(view.savedView));
    const int32_t x = program.viewState.x;
    int changes = 0;
    for (auto _ : state) {
        program.viewState.x = program.viewState.x == x ? Add32(x, kOneCell) : x;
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
}

void RedrawAlone(benchmark::State& state, const BenchView& view) {
    Redraw(state, view, false);
}
void RedrawAndReadout(benchmark::State& state, const BenchView& view) {
    Redraw(state, view, true);
}

// The default chart's first three views.
bool RegisterReadout() {
    benchmark::RegisterBenchmark("ReadoutOfANewPick", ReadoutOfANewPick)
        ->Unit(benchmark::kNanosecond);
    for (size_t i = 0; i < 3; ++i) {
        const BenchView& view = BenchViews()[i];
        benchmark::RegisterBenchmark((std::string("RedrawAlone/") + view.name).c_str(), RedrawAlone,
                                     view)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("RedrawAndReadout/") + view.name).c_str(),
                                     RedrawAndReadout, view)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}
const bool registered = RegisterReadout();

}  // namespace
}  // namespace nuclide3d::bench
