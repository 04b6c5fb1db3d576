// Small charts built in memory and loaded through the real loader, and a machine to draw them on,
// for the renderer's tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_tables.h"
#include "chart/palette.h"
#include "interaction/selection_output.h"
#include "interaction/view_state.h"
#include "platform/harness.h"
#include "render/fixed_point.h"
#include "render/redraw.h"
#include "shell/program_area.h"
#include "shell/startup.h"
#include "shell/working_memory.h"
#include "test_support.h"

namespace nuclide3d::testing {

struct Column {
    int16_t x;
    int16_t height;
    int16_t z;
    uint8_t ramp;
    uint16_t linkX = kNoLink;
    uint16_t linkZ = kNoLink;
};

struct SmallChart {
    int16_t neutronScale = 16;
    int16_t protonScale = 16;
    int16_t cellWidth = 16;
    int16_t cellDepth = 16;
    uint8_t projectionShift = 8;
    std::vector<Column> columns;

    // Columns on a grid (grid x = n * cellWidth, grid z = z * cellDepth), each linked to its +x
    // and +z neighbours when they exist.
    void AddGridColumn(int n, int z, int16_t height, uint8_t ramp) {
        columns.push_back(Column{static_cast<int16_t>(n * cellWidth), height,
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

    // The chart file: one ramp entry per ramp number, and a default view the tests replace.
    std::vector<uint8_t> FileBytes() const {
        ChartDescription file;
        file.neutronScale = neutronScale;
        file.protonScale = protonScale;
        file.cellWidth = cellWidth;
        file.cellDepth = cellDepth;
        file.projectionShift = projectionShift;
        file.ramps.clear();
        for (int ramp = 0; ramp < 16; ++ramp) {
            file.ramps.push_back({static_cast<uint8_t>(ramp), static_cast<uint8_t>(ramp * 4),
                                  static_cast<uint8_t>(63 - ramp * 4), 32});
        }
        file.entries.clear();
        for (const Column& c : columns) {
            file.entries.push_back(ChartEntry{c.x, c.height, c.z, c.ramp, c.linkX, c.linkZ});
        }
        const std::string bytes = ChartBytes(file);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    std::map<std::pair<int, int>, uint16_t> grid;
};

// A machine with the working memory reserved and the chart loaded, ready for DrawFrame.
class RenderMachine : public ::testing::Test {
   protected:
    void StartWith(const SmallChart& chart) { StartWithBytes(chart.FileBytes()); }

    void StartWithBytes(const std::vector<uint8_t>& bytes) {
        platform::RunOptions options;
        platform::StartMachine(options);
        started_ = true;
        LoadProgramImage();
        ReserveWorkingMemory();
        PrepareBuffers();
        const std::string path =
            ::testing::TempDir() + "render_chart_" + std::to_string(::getpid()) + ".bin";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        LoadChart(path.c_str());
        std::remove(path.c_str());
        ProgramPalette();
        spanStorage.guardWord = kGuardMarker;
        guardArmed = true;
    }

    void TearDown() override {
        if (started_) platform::ShutDownMachine(0);
    }

    // Camera offsets in whole units, angles in 1/1024 turn.
    static void Look(int16_t x, int16_t y, int16_t z, int yaw, int pitch) {
        viewState.x = WholeUnits(x);
        viewState.y = WholeUnits(y);
        viewState.z = WholeUnits(z);
        viewState.yaw = static_cast<uint16_t>(yaw);
        viewState.pitch = static_cast<uint16_t>(pitch);
    }

    static uint8_t Pixel(int column, int row) {
        return workingMemory.backBuffer[row * 320 + column];
    }
    static std::vector<uint8_t> Frame() {
        return std::vector<uint8_t>(workingMemory.backBuffer, workingMemory.backBuffer + 64000);
    }

   private:
    bool started_ = false;
};

}  // namespace nuclide3d::testing
