// Runs the whole program headless on one fuzz input, in a private scratch directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/harness.h"
#include "shell/startup.h"

namespace nuclide3d::fuzzing {

inline void EnterScratchDirectory() {
    char pattern[] = "/tmp/nuclide3d-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
}

inline void WriteFile(const char* name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Start-up, the first frame, then Esc: any exit code is fine, a crash or a sanitizer report is not.
inline void RunOnce() {
    platform::RunOptions options;
    options.keyScript = "Esc\n";
    const platform::RunResult result = platform::RunProgram(options, ProgramEntry);
    if (result.exitCode != 0 && result.exitCode != 255) std::abort();
}

}  // namespace nuclide3d::fuzzing
