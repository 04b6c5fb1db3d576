// The label mapper on its worst case: one labelled face seen from close by that covers every
// pixel of the screen, so each pixel costs its two divisions.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_engine.h"
#include "render/label_geometry.h"
#include "render/reference/labels.h"
#include "render/reference/span_list.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

constexpr int32_t kUnit = 16384;
// Fe-56 on the nuclide band, whose scales are 16: grid x = 16 N, grid z = 16 Z.
constexpr GridPoint kIron{30 * 16, 26 * 16};

// Seen from straight above, or tilted so that the depth changes from row to row.
const LabelFace kFaces[] = {
    {0x20, kIron, {-2 * kUnit, -2 * kUnit, 2 * kUnit}, {4 * kUnit, 0, 0}, {0, 4 * kUnit, 0}},
    {0x20, kIron, {-2 * kUnit, -kUnit, 3 * kUnit}, {4 * kUnit, 0, 0}, {0, 2 * kUnit, -2 * kUnit}},
};

void BM_LabelCoversTheScreen(benchmark::State& state) {
    if (!bench::EngineOn(bench::BenchChart::Band3000)) {
        state.SkipWithError("cannot start the engine on the chart");
        return;
    }
    uint8_t* frame = program.workingMemory.backBuffer;
    for (int row = 0; row < kScreenRows; ++row) {
        StoreSpanWord(row, kSideA, 0);
        StoreSpanWord(row, kSideB, kLastColumn);
    }
    const LabelFace& face = kFaces[state.range(0)];
    for (auto _ : state) {
        std::memset(frame, 0, kScreenBytes);
        program.selectedNuclide = {0, 0};
        DrawLabelPolygon(face, 0, kLastRow);
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_LabelCoversTheScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuclide3d
