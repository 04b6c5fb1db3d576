// Shared test helpers: tiny chart files, a scratch working directory, and an engine started the
// way the program starts itself, on a headless machine driven by a key script.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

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

namespace nuclide3d::test {

// ---- Chart files --------------------------------------------------------------------------------

struct ChartColumn {
    int16_t x = 0;
    int16_t height = 0;
    int16_t z = 0;
    uint8_t ramp = 1;
    uint16_t linkX = kNoLink;
    uint16_t linkZ = kNoLink;
};

struct ChartSpec {
    int16_t neutronScale = 1;
    int16_t protonScale = 1;
    int16_t cellWidth = 8;
    int16_t cellDepth = 8;
    uint8_t projectionShift = 8;
    int16_t defaultX = 0;
    int16_t defaultZ = 0;
    int16_t defaultY = 0;
    int16_t defaultPitch = 0;
    int16_t defaultYaw = 0;
    std::vector<ColourRamp> ramps;
    std::vector<ChartColumn> columns;
};

inline void PutWord(std::vector<uint8_t>& out, uint16_t word) {
    out.push_back(static_cast<uint8_t>(word & 0xFF));
    out.push_back(static_cast<uint8_t>(word >> 8));
}

// The chart file's bytes: header, ramp table, entries, then links.
inline std::vector<uint8_t> ChartBytes(const ChartSpec& spec) {
    std::vector<uint8_t> out;
    PutWord(out, static_cast<uint16_t>(spec.neutronScale));
    PutWord(out, static_cast<uint16_t>(spec.protonScale));
    PutWord(out, 0);
    PutWord(out, static_cast<uint16_t>(spec.cellWidth));
    PutWord(out, static_cast<uint16_t>(spec.cellDepth));
    out.push_back(spec.projectionShift);
    PutWord(out, static_cast<uint16_t>(spec.defaultX));
    PutWord(out, static_cast<uint16_t>(spec.defaultZ));
    PutWord(out, static_cast<uint16_t>(spec.defaultY));
    PutWord(out, static_cast<uint16_t>(spec.defaultPitch));
    PutWord(out, static_cast<uint16_t>(spec.defaultYaw));
    PutWord(out, static_cast<uint16_t>(spec.ramps.size()));
    for (const ColourRamp& ramp : spec.ramps) {
        out.insert(out.end(), {ramp.rampNumber, ramp.red, ramp.green, ramp.blue});
    }
    for (const ChartColumn& column : spec.columns) {
        PutWord(out, static_cast<uint16_t>(column.x));
        PutWord(out, static_cast<uint16_t>(column.height));
        PutWord(out, static_cast<uint16_t>(column.z));
        out.push_back(column.ramp);
    }
    for (const ChartColumn& column : spec.columns) {
        PutWord(out, column.linkX);
        PutWord(out, column.linkZ);
    }
    return out;
}

// A small chart whose palette differs from the graphics mode's default one almost everywhere: a
// dark blue background and fifteen coloured ramps, with a few columns in front of the default
// camera.
inline ChartSpec ColourfulChart() {
    ChartSpec spec;
    spec.defaultX = 12;
    spec.defaultZ = -40;
    spec.defaultY = 30;
    spec.defaultPitch = -60;
    spec.ramps.push_back(ColourRamp{0, 4, 8, 20});
    for (uint8_t ramp = 1; ramp < 16; ++ramp) {
        spec.ramps.push_back(ColourRamp{ramp, static_cast<uint8_t>(ramp * 4 + 3),
                                        static_cast<uint8_t>(63 - ramp * 3),
                                        static_cast<uint8_t>((ramp * 11) % 64)});
    }
    spec.columns = {{0, -8, 0, 1, 1, 2}, {8, -16, 0, 5, kNoLink, 3}, {0, -4, 8, 9, 3, kNoLink},
                    {8, -12, 8, 13, kNoLink, kNoLink}};
    return spec;
}

// ---- Files --------------------------------------------------------------------------------------

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh empty directory that is the working directory for the test's lifetime (the program
// reads and writes its files in the current directory).
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "nuclide3d-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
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
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// ---- The engine on a headless machine -----------------------------------------------------------

constexpr char kTestChartFile[] = "test.bin";

// Runs start-up up to the frame loop in the scratch directory: handlers, working memory, the chart,
// the graphics mode and its palette. Every poll of the input takes the next line of the key
// script; a poll past its end ends the "program" with a ProcessExit.
class EngineTest : public ::testing::Test {
protected:
    void StartEngine(const std::string& keyScript, const ChartSpec& chart = ColourfulChart()) {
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

}  // namespace nuclide3d::test
