// GoogleTest fixtures shared by the tests: the engine started in a scratch directory with a chart,
// small charts for the renderer, and the label mapper with a frame and texture of its own.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/harness.h"
#include "render/fixed_point.h"
#include "render/label_geometry.h"
#include "render/reference/labels.h"
#include "render/reference/span_list.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"
#include "support/chart_writer.h"
#include "support/engine_start.h"
#include "support/nuclide_band.h"
#include "support/scratch_directory.h"

namespace nuclide3d::testing {

using namespace support;

// A small chart whose palette differs from the graphics mode's default one almost everywhere: a
// dark blue background and fifteen coloured ramps, with a few columns in front of the default
// camera.
inline ChartDescription ColourfulChart() {
    ChartDescription chart;
    chart.neutronScale = 1;
    chart.protonScale = 1;
    chart.defaultX = 12;
    chart.defaultZ = -40;
    chart.defaultY = 30;
    chart.defaultPitch = -60;
    chart.ramps = {{0, 4, 8, 20}};
    for (uint8_t ramp = 1; ramp < 16; ++ramp) {
        chart.ramps.push_back({ramp, static_cast<uint8_t>(ramp * 4 + 3),
                               static_cast<uint8_t>(63 - ramp * 3),
                               static_cast<uint8_t>((ramp * 11) % 64)});
    }
    chart.columns = {{0, -8, 0, 1, 1, 2},
                     {8, -16, 0, 5, chart_file::kNoLink, 3},
                     {0, -4, 8, 9, 3, chart_file::kNoLink},
                     {8, -12, 8, 13, chart_file::kNoLink, chart_file::kNoLink}};
    return chart;
}

constexpr char kTestChartFile[] = "test.bin";

// The engine started through the program's start-up in a scratch working directory, up to its
// frame loop. Every poll of the input takes the next line of the key script; a poll past its end
// ends the run with a ProcessExit, so a script of "" proves that nothing waited for a key.
class EngineTest : public ::testing::Test {
   protected:
    void StartEngine(const std::string& keyScript, const ChartDescription& chart = ColourfulChart(),
                     platform::RunOptions options = {}) {
        StopEngine();
        ASSERT_TRUE(WriteChartFile(kTestChartFile, chart));
        options.keyScript = keyScript;
        platform::RunResult ended;
        started_ = support::StartEngine(kTestChartFile, options, &ended);
        ASSERT_TRUE(started_) << "start-up ended with " << ended.exitCode << ": " << ended.output;
    }

    void StopEngine() {
        if (!started_) return;
        started_ = false;
        support::StopEngine();
    }

    void TearDown() override { StopEngine(); }

    // Runs `action` on the started engine and shuts its machine down: with the exit code when the
    // action ended the program, else with -1.
    template <typename Action>
    platform::RunResult RunToEnd(Action action) {
        int code = -1;
        try {
            action();
        } catch (const platform::ProcessExit& exit) {
            code = exit.code;
        }
        started_ = false;
        return platform::ShutDownMachine(code);
    }

    ScratchDirectory scratch_;

   private:
    bool started_ = false;
};

// A chart with the renderer tests' scales and cells (16 units, shift 8), one ramp entry per ramp
// number and no columns yet; the default view is replaced by each test.
struct SmallChart : ChartDescription {
    SmallChart() {
        neutronScale = 16;
        protonScale = 16;
        cellWidth = 16;
        cellDepth = 16;
        projectionShift = 8;
        ramps.clear();
        for (int ramp = 0; ramp < 16; ++ramp) {
            ramps.push_back({static_cast<uint8_t>(ramp), static_cast<uint8_t>(ramp * 4),
                             static_cast<uint8_t>(63 - ramp * 4), 32});
        }
        columns.clear();
    }

    // A column at grid place (n, z): grid x = n * cellWidth, grid z = z * cellDepth. LinkGrid
    // then links each to its +x and +z neighbours where they exist.
    void AddGridColumn(int n, int z, int16_t height, uint8_t ramp) {
        columns.push_back(ChartColumn{static_cast<int16_t>(n * cellWidth), height,
                                      static_cast<int16_t>(z * cellDepth), ramp});
        grid[{n, z}] = static_cast<uint16_t>(columns.size() - 1);
    }
    void LinkGrid() {
        for (const auto& [place, index] : grid) {
            auto east = grid.find({place.first + 1, place.second});
            auto north = grid.find({place.first, place.second + 1});
            if (east != grid.end()) columns[index].linkX = east->second;
            if (north != grid.end()) columns[index].linkZ = north->second;
        }
    }

    std::map<std::pair<int, int>, uint16_t> grid;
};

// The engine started with a chart, ready for DrawFrame.
class RenderMachine : public EngineTest {
   protected:
    void StartWith(const ChartDescription& chart) { StartEngine("", chart); }

    // Camera offsets in whole units, angles in 1/1024 turn.
    static void Look(int16_t x, int16_t y, int16_t z, int yaw, int pitch) {
        ViewState& view = program.viewState;
        view.x = WholeUnits(x);
        view.y = WholeUnits(y);
        view.z = WholeUnits(z);
        view.yaw = static_cast<uint16_t>(yaw);
        view.pitch = static_cast<uint16_t>(pitch);
    }
    static void Look(const View& v) { Look(v.x, v.y, v.z, v.yaw, v.pitch); }

    static uint8_t Pixel(int column, int row) {
        return program.workingMemory.backBuffer[row * kScreenColumns + column];
    }
    static std::vector<uint8_t> Frame() {
        const uint8_t* frame = program.workingMemory.backBuffer;
        return std::vector<uint8_t>(frame, frame + kScreenBytes);
    }
};

// The label mapper on a frame and texture of its own (with guard bytes behind the texture), a
// chart header with plain scales and an empty pick, and a way to store spans. The program state
// is fresh before and after each test.
class LabelFixture : public ::testing::Test {
   protected:
    static constexpr int kWidth = kScreenColumns;
    static constexpr int kHeight = kScreenRows;
    static constexpr int kGuardBytes = 256;
    static constexpr uint8_t kGuardFill = 0xA5;

    void SetUp() override {
        ResetProgramState();
        program.workingMemory.backBuffer = frame.data();
        program.workingMemory.labelTexture = textureStore.data();
        textureStore.fill(kGuardFill);
        program.chartHeader.neutronScale = 1;
        program.chartHeader.protonScale = 1;
        program.chartHeader.projectionShift = 8;
    }
    void TearDown() override {
        for (int i = kLabelTexels; i < kLabelTexels + kGuardBytes; ++i) {
            ASSERT_EQ(textureStore[i], kGuardFill) << "write past the texture at byte " << i;
        }
        ResetProgramState();
    }

    // Stores entry `entry` of the span list: side A's column, then side B's.
    static void StoreSpan(int entry, uint16_t sideA, uint16_t sideB) {
        StoreSpanWord(entry, kSideA, sideA);
        StoreSpanWord(entry, kSideB, sideB);
    }

    uint8_t& Pixel(int row, int column) { return frame[kWidth * row + column]; }
    uint8_t Texel(int row, int column) const { return textureStore[kLabelSize * row + column]; }

    std::array<uint8_t, kWidth * kHeight> frame{};
    std::array<uint8_t, kLabelTexels + kGuardBytes> textureStore{};
};

}  // namespace nuclide3d::testing
