// Shared fixtures: charts written from a description, a scratch working directory, runs of the
// program on a headless machine, and the engine started in-process up to its frame loop.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/chart_tables.h"
#include "chart/palette.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "shell/exit.h"
#include "shell/interrupts.h"
#include "shell/startup.h"
#include "shell/working_memory.h"

namespace nuclide3d::testing {

struct ChartEntry {
    int16_t x;
    int16_t height;
    int16_t z;
    uint8_t ramp;
    uint16_t linkX = 0xFFFF;
    uint16_t linkZ = 0xFFFF;
};

struct ChartDescription {
    int16_t neutronScale = 10;
    int16_t protonScale = 10;
    int16_t cellWidth = 8;
    int16_t cellDepth = 8;
    uint8_t projectionShift = 8;
    int16_t defaultX = 0;
    int16_t defaultZ = 0;
    int16_t defaultY = 0;
    int16_t defaultPitch = 0;
    int16_t defaultYaw = 0;
    std::vector<std::array<uint8_t, 4>> ramps = {{0, 0, 0, 0}, {1, 63, 0, 0}};
    std::vector<ChartEntry> entries = {{0, 0, 0, 1}};
    size_t trailingBytes = 0;
    int rampCountOverride = -1;  // write another rampCount than the table holds
};

inline void PutWord(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline std::string ChartBytes(const ChartDescription& d) {
    std::string out;
    PutWord(out, d.neutronScale);
    PutWord(out, d.protonScale);
    PutWord(out, 0);
    PutWord(out, d.cellWidth);
    PutWord(out, d.cellDepth);
    out.push_back(static_cast<char>(d.projectionShift));
    PutWord(out, d.defaultX);
    PutWord(out, d.defaultZ);
    PutWord(out, d.defaultY);
    PutWord(out, d.defaultPitch);
    PutWord(out, d.defaultYaw);
    PutWord(out, d.rampCountOverride >= 0 ? d.rampCountOverride : static_cast<int>(d.ramps.size()));
    for (const auto& ramp : d.ramps) out.append(ramp.begin(), ramp.end());
    for (const ChartEntry& e : d.entries) {
        PutWord(out, e.x);
        PutWord(out, e.height);
        PutWord(out, e.z);
        out.push_back(static_cast<char>(e.ramp));
    }
    for (const ChartEntry& e : d.entries) {
        PutWord(out, e.linkX);
        PutWord(out, e.linkZ);
    }
    out.append(d.trailingBytes, '\x5A');
    return out;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh directory that is the working directory while the object lives.
class ScratchDirectory {
   public:
    ScratchDirectory() {
        char pattern[] = "/tmp/nuclide3d-test-XXXXXX";
        path_ = ::mkdtemp(pattern);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

   private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Runs the whole program headless in this process, in the current directory.
inline platform::RunResult RunHeadless(
    const std::string& keyScript, std::vector<std::string> arguments = {},
    uint16_t memoryParagraphs = platform::kDefaultMemoryParagraphs) {
    platform::RunOptions options;
    options.arguments = std::move(arguments);
    options.keyScript = keyScript;
    options.memoryParagraphs = memoryParagraphs;
    return platform::RunProgram(options, ProgramEntry);
}

}  // namespace nuclide3d::testing

// ---- The engine started in-process --------------------------------------------------------------

namespace nuclide3d::testing {

inline std::vector<uint8_t> ReadByteVector(const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline void WriteByteVector(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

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
    chart.entries = {{0, -8, 0, 1, 1, 2},
                     {8, -16, 0, 5, 0xFFFF, 3},
                     {0, -4, 8, 9, 3, 0xFFFF},
                     {8, -12, 8, 13, 0xFFFF, 0xFFFF}};
    return chart;
}

constexpr char kTestChartFile[] = "test.bin";

// Start-up up to the frame loop, in a scratch working directory: handlers, working memory, the
// chart, the graphics mode and its palette. Every poll of the input takes the next line of the key
// script; a poll past its end ends the run with a ProcessExit, so a script of "" proves that
// nothing waited for a key.
class EngineTest : public ::testing::Test {
   protected:
    void StartEngine(const std::string& keyScript,
                     const ChartDescription& chart = ColourfulChart()) {
        WriteBytes(kTestChartFile, ChartBytes(chart));
        platform::RunOptions options;
        options.keyScript = keyScript;
        platform::StartMachine(options);
        started_ = true;
        LoadProgramImage();
        machineTakenOver = true;
        InstallHandlers();
        ReserveWorkingMemory();
        PrepareBuffers();
        LoadChart(kTestChartFile);
        platform::SetVideoMode(platform::kGraphicsMode);
        ProgramPalette();
    }

    void StopEngine() {
        if (!started_) return;
        started_ = false;
        RestoreHandlers();
        platform::ShutDownMachine(0);
    }

    void TearDown() override { StopEngine(); }

    ScratchDirectory scratch_;

   private:
    bool started_ = false;
};

}  // namespace nuclide3d::testing
