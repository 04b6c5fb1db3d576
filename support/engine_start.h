// The engine started in this process as the program starts it, for tests, benchmarks and
// fuzzers: a fresh machine, a fresh program state, and start-up with a chart file, up to the
// frame loop; and the whole program run headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/harness.h"

namespace nuclide3d::support {

// Builds a fresh machine from the options, resets the program state and runs start-up with the
// chart file. Returns true when the program is ready for its frame loop; false when start-up
// ended it, with the machine shut down and what it left in *ended.
bool StartEngine(const std::string& chartFile, const platform::RunOptions& options = {},
                 platform::RunResult* ended = nullptr);
// Shuts the machine of a started engine down.
platform::RunResult StopEngine();

// Runs the whole program headless in this process, in the current directory.
platform::RunResult RunHeadless(const std::string& keyScript,
                                std::vector<std::string> arguments = {},
                                uint16_t memoryParagraphs = platform::kDefaultMemoryParagraphs);

}  // namespace nuclide3d::support
