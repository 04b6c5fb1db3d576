// Runs the whole program headless on one fuzz input, in a private scratch directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/chart_writer.h"
#include "support/engine_start.h"

namespace nuclide3d::fuzzing {

inline std::string& ScratchPath() {
    static std::string path;
    return path;
}

inline void RemoveScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(ScratchPath(), ignored);
}

// A fresh directory in TMPDIR (/tmp without it), the working directory of the whole fuzzer run,
// named on standard error and removed with all it holds when the run ends in order (its time or
// its runs are up). A run that crashes leaves it, in a TMPDIR that fuzz/run-fuzzers.sh removes.
inline void EnterScratchDirectory() {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
        "/nuclide3d-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
    ScratchPath() = pattern;
    std::fprintf(stderr, "nuclide3d fuzzer: scratch directory %s\n", pattern.c_str());
    std::atexit(RemoveScratchDirectory);
}

inline void WriteFile(const char* name, const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!support::WriteFileBytes(name, bytes)) std::abort();
}

// Start-up, the first frame, then Esc: any exit code is fine, a crash or a sanitizer report is not.
inline void RunOnce() {
    const platform::RunResult result = support::RunHeadless("Esc\n");
    if (result.exitCode != 0 && result.exitCode != 255) std::abort();
}

}  // namespace nuclide3d::fuzzing
