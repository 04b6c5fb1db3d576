// Runs the whole program headless on one fuzz input, in a private scratch directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/chart_writer.h"
#include "support/engine_start.h"

namespace nuclide3d::fuzzing {

inline void EnterScratchDirectory() {
    char pattern[] = "/tmp/nuclide3d-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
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
