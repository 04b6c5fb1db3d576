// The label mapper on its worst case: one labelled face seen from close by that covers every
// pixel of the screen, so each pixel costs its two divisions.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "chart/chart_tables.h"
#include "render/label_mapper.h"
#include "shell/program_area.h"
#include "shell/working_memory.h"

namespace nuclide3d {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int32_t kUnit = 16384;

// Seen from straight above, or tilted so that the depth changes from row to row.
const LabelFace kFaces[] = {
    {0x20, {30, 26}, {-2 * kUnit, -2 * kUnit, 2 * kUnit}, {4 * kUnit, 0, 0}, {0, 4 * kUnit, 0}},
    {0x20,
     {30, 26},
     {-2 * kUnit, -kUnit, 3 * kUnit},
     {4 * kUnit, 0, 0},
     {0, 2 * kUnit, -2 * kUnit}},
};

void BM_LabelCoversTheScreen(benchmark::State& state) {
    static std::array<uint8_t, kWidth * kHeight> frame;
    static std::array<uint8_t, kLabelTexels> texture;
    const WorkingMemory saved = workingMemory;
    workingMemory.backBuffer = frame.data();
    workingMemory.labelTexture = texture.data();
    chartHeader.neutronScale = 1;
    chartHeader.protonScale = 1;
    chartHeader.projectionShift = 8;
    for (int row = 0; row < kHeight; ++row) {
        const uint16_t left = 0;
        const uint16_t right = kWidth - 1;
        std::memcpy(spanStorage.bytes + 4 * row, &left, 2);
        std::memcpy(spanStorage.bytes + 4 * row + 2, &right, 2);
    }
    const LabelFace& face = kFaces[state.range(0)];
    for (auto _ : state) {
        frame.fill(0);
        selectedNuclide = {0, 0};
        DrawLabelPolygon(face, 0, kHeight - 1);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    workingMemory = saved;
}
BENCHMARK(BM_LabelCoversTheScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuclide3d
