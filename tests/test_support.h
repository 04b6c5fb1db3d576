// Shared fixtures: charts written from a description, a scratch working directory, and runs of
// the program on a headless machine.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/harness.h"
#include "shell/startup.h"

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
inline platform::RunResult RunHeadless(const std::string& keyScript,
                                       std::vector<std::string> arguments = {},
                                       uint16_t memoryParagraphs = platform::kDefaultMemoryParagraphs) {
    platform::RunOptions options;
    options.arguments = std::move(arguments);
    options.keyScript = keyScript;
    options.memoryParagraphs = memoryParagraphs;
    return platform::RunProgram(options, ProgramEntry);
}

}  // namespace nuclide3d::testing
