// Times one full redraw and each renderer stage alone on a chart laid out like the chart of
// nuclides (about 3000 columns), from three views: the whole chart from above, a low close-up
// with many faces reaching behind the camera, and a grazing view along the chart.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "chart/chart_tables.h"
#include "interaction/view_state.h"
#include "platform/harness.h"
#include "render/depth_sort.h"
#include "render/depth_sort_reference.h"
#include "render/face_setup.h"
#include "render/fixed_point.h"
#include "render/pick.h"
#include "render/redraw.h"
#include "render/visibility_pass.h"
#include "shell/program_area.h"
#include "shell/startup.h"
#include "shell/working_memory.h"
#include "tests/render_chart_layout.h"

namespace nuclide3d {
namespace {

// One machine with the chart loaded, shared by every benchmark.
bool PrepareMachine() {
    static bool ready = false;
    if (ready) return true;
    platform::StartMachine(platform::RunOptions{});
    LoadProgramImage();
    ReserveWorkingMemory();
    PrepareBuffers();
    const std::string path = "/tmp/nuclide3d_bench_chart_" + std::to_string(::getpid()) + ".bin";
    if (!layout::WriteChartFile(path, layout::NuclideBand())) return false;
    LoadChart(path.c_str());
    std::remove(path.c_str());
    spanStorage.guardWord = kGuardMarker;
    ready = true;
    return true;
}

layout::View ViewNumber(int64_t index) {
    switch (index) {
        case 0:
            return layout::WholeChart();
        case 1:
            return layout::LowCloseUp();
        default:
            return layout::Grazing();
    }
}

void Use(const layout::View& v) {
    viewState.x = WholeUnits(v.x);
    viewState.y = WholeUnits(v.y);
    viewState.z = WholeUnits(v.z);
    viewState.yaw = v.yaw;
    viewState.pitch = v.pitch;
    viewState.labelsOn = 1;
    viewState.sideFacesOn = 1;
}

bool Prepare(benchmark::State& state) {
    if (!PrepareMachine()) {
        state.SkipWithError("cannot write the chart file");
        return false;
    }
    const layout::View v = ViewNumber(state.range(0));
    Use(v);
    state.SetLabel(v.name);
    return true;
}

void Counters(benchmark::State& state) {
    state.counters["faces"] = visibleFaceCount;
    state.counters["records"] = recordCount;
}

void FullRedraw(benchmark::State& state) {
    if (!Prepare(state)) return;
    for (auto _ : state) {
        DrawFrame();
        benchmark::DoNotOptimize(workingMemory.backBuffer[32160]);
    }
    Counters(state);
}

void VisibilityPass(benchmark::State& state) {
    if (!Prepare(state)) return;
    ComputeRotationTerms(viewState.yaw, viewState.pitch);
    for (auto _ : state) {
        RunVisibilityPass();
        benchmark::DoNotOptimize(visibleFaceCount);
    }
    Counters(state);
}

void DepthSort(benchmark::State& state) {
    if (!Prepare(state)) return;
    ComputeRotationTerms(viewState.yaw, viewState.pitch);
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
    ComputeRotationTerms(viewState.yaw, viewState.pitch);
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
    ComputeRotationTerms(viewState.yaw, viewState.pitch);
    RunVisibilityPass();
    SortVisibleFaces();
    for (auto _ : state) {
        state.PauseTiming();
        std::memset(workingMemory.backBuffer, 0, 64000);
        selectedNuclide = GridPoint{0, 0};
        state.ResumeTiming();
        DrawFaces();
        benchmark::DoNotOptimize(workingMemory.backBuffer[32160]);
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
