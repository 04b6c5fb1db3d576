// Times one full redraw and each renderer stage alone on a chart laid out like the chart of
// nuclides (about 3000 columns), from three views: the whole chart from above, a low close-up
// with many faces reaching behind the camera, and a grazing view along the chart.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_engine.h"
#include "render/depth_sort.h"
#include "render/depth_sort_reference.h"
#include "render/face_setup.h"
#include "render/fixed_point.h"
#include "render/redraw.h"
#include "render/visibility_pass.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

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

void Use(const support::View& v) {
    ViewState& view = program.viewState;
    view.x = WholeUnits(v.x);
    view.y = WholeUnits(v.y);
    view.z = WholeUnits(v.z);
    view.yaw = v.yaw;
    view.pitch = v.pitch;
    view.labelsOn = 1;
    view.sideFacesOn = 1;
}

bool Prepare(benchmark::State& state) {
    if (!bench::EngineOnNuclideBand()) {
        state.SkipWithError("cannot start the engine on the chart");
        return false;
    }
    const support::View v = ViewNumber(state.range(0));
    Use(v);
    state.SetLabel(v.name);
    return true;
}

void Counters(benchmark::State& state) {
    state.counters["faces"] = program.visibleFaceCount;
    state.counters["records"] = program.recordCount;
}

void FullRedraw(benchmark::State& state) {
    if (!Prepare(state)) return;
    for (auto _ : state) {
        DrawFrame();
        benchmark::DoNotOptimize(
            program.workingMemory.backBuffer[kCentreRow * kScreenColumns + kCentreColumn]);
    }
    Counters(state);
}

void VisibilityPass(benchmark::State& state) {
    if (!Prepare(state)) return;
    ComputeRotationTerms(program.viewState.yaw, program.viewState.pitch);
    for (auto _ : state) {
        RunVisibilityPass();
        benchmark::DoNotOptimize(program.visibleFaceCount);
    }
    Counters(state);
}

void DepthSort(benchmark::State& state) {
    if (!Prepare(state)) return;
    ComputeRotationTerms(program.viewState.yaw, program.viewState.pitch);
    RunVisibilityPass();
    for (auto _ : state) {
        SortVisibleFaces();
        benchmark::ClobberMemory();
    }
    Counters(state);
}

// The readable 16-round partition sort, for comparison; the gather is timed with it.
void DepthSortByPartitions(benchmark::State& state) {
    if (!Prepare(state)) return;
    ComputeRotationTerms(program.viewState.yaw, program.viewState.pitch);
    RunVisibilityPass();
    for (auto _ : state) {
        SortGatheredFacesByPartitions(GatherVisibleFaces());
        benchmark::ClobberMemory();
    }
    Counters(state);
}

// Set-up, clipping, projection and fill of the sorted faces into a cleared back buffer.
void SetUpAndFill(benchmark::State& state) {
    if (!Prepare(state)) return;
    ComputeRotationTerms(program.viewState.yaw, program.viewState.pitch);
    RunVisibilityPass();
    SortVisibleFaces();
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(program.workingMemory.backBuffer, 0, kScreenBytes);
        program.selectedNuclide = GridPoint{0, 0};
        state.ResumeTiming();
        DrawFaces();
        benchmark::DoNotOptimize(
            program.workingMemory.backBuffer[kCentreRow * kScreenColumns + kCentreColumn]);
    }
    Counters(state);
}

BENCHMARK(FullRedraw)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(VisibilityPass)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(DepthSort)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(DepthSortByPartitions)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetUpAndFill)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nuclide3d

BENCHMARK_MAIN();
