// Times the redraw on every benchmark view (render_views.cpp): the fast redraw and the reference
// redraw side by side in the same run, and the fast redraw's stages alone (the visibility pass with
// the gather of the keys, the depth sort, the drawing of the sorted faces). Each view is a chart
// and saved-view bytes, taken as the frame loop takes them at start.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_engine.h"
#include "bench/render_views.h"
#include "render/depth_sort.h"
#include "render/fast/corners.h"
#include "render/fast/faces.h"
#include "render/fast/row_coverage.h"
#include "render/fast/visibility.h"
#include "render/redraw.h"
#include "render/reference/redraw.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"
#include "support/saved_views.h"

namespace nuclide3d::bench {
namespace {

bool Prepare(benchmark::State& state, const BenchView& view) {
    if (!EngineOn(view.chart)) {
        state.SkipWithError("cannot start the engine on the chart");
        return false;
    }
    support::UseSavedView(support::SavedViewFromHex(view.savedView));
    state.SetLabel(NameOf(view.chart));
    return true;
}

void Counters(benchmark::State& state) {
    state.counters["faces"] = program.visibleFaceCount;
    state.counters["columns"] = program.recordCount;
}

uint8_t CentrePixel() {
    return program.workingMemory.backBuffer[kCentreRow * kScreenColumns + kCentreColumn];
}

void Redraw(benchmark::State& state, const BenchView& view) {
    if (!Prepare(state, view)) return;
    for (auto _ : state) {
        DrawFrame();
        benchmark::DoNotOptimize(CentrePixel());
    }
    Counters(state);
}

void ReferenceRedraw(benchmark::State& state, const BenchView& view) {
    if (!Prepare(state, view)) return;
    for (auto _ : state) {
        DrawFrameReference();
        benchmark::DoNotOptimize(CentrePixel());
    }
    Counters(state);
}

// The fast redraw's stages, each alone on the frame's own input.
void VisibilityStage(benchmark::State& state, const BenchView& view) {
    if (!Prepare(state, view)) return;
    DrawFrame();
    for (auto _ : state) {
        GatherFacesInView();
        benchmark::DoNotOptimize(program.visibleFaceCount);
    }
    Counters(state);
}

void SortStage(benchmark::State& state, const BenchView& view) {
    if (!Prepare(state, view)) return;
    DrawFrame();
    for (auto _ : state) {
        if (program.visibleFaceCount != 0) SortGatheredFaces(program.visibleFaceCount);
        benchmark::ClobberMemory();
    }
    Counters(state);
}

void FacesStage(benchmark::State& state, const BenchView& view) {
    if (!Prepare(state, view)) return;
    DrawFrame();
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(program.workingMemory.backBuffer, 0, kScreenBytes);
        program.selectedNuclide = GridPoint{0, 0};
        state.ResumeTiming();
        PrepareCornerTables();
        ClearCoverage();
        program.redrawTables.inkHeld = false;
        DrawSortedFaces();
        benchmark::DoNotOptimize(CentrePixel());
    }
    Counters(state);
}

void RegisterAll() {
    const struct {
        const char* name;
        void (*run)(benchmark::State&, const BenchView&);
    } kinds[] = {{"Redraw", Redraw},
                 {"ReferenceRedraw", ReferenceRedraw},
                 {"Stage/Visibility", VisibilityStage},
                 {"Stage/Sort", SortStage},
                 {"Stage/Faces", FacesStage}};
    for (const auto& kind : kinds) {
        for (const BenchView& view : BenchViews()) {
            benchmark::RegisterBenchmark((std::string(kind.name) + "/" + view.name).c_str(),
                                         kind.run, view)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace
}  // namespace nuclide3d::bench

int main(int argc, char** argv) {
    nuclide3d::bench::RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
