// Starting the engine in this process through the program's own start-up.
#include "support/engine_start.h"

#include "runtime/program_state.h"
#include "shell/startup.h"

namespace nuclide3d::support {

// The machine is built before the state is reset, and the state is reset before StartProgram, as
// StartProgram requires a fresh program state.
bool StartEngine(const std::string& chartFile, const platform::RunOptions& options,
                 platform::RunResult* ended) {
    platform::StartMachine(options);
    ResetProgramState();
    try {
        StartProgram(chartFile.c_str());
    } catch (const platform::ProcessExit& exit) {
        const platform::RunResult result = platform::ShutDownMachine(exit.code);
        if (ended != nullptr) *ended = result;
        return false;
    }
    return true;
}

// Always shuts down with exit code 0, whatever the engine did.
platform::RunResult StopEngine() {
    return platform::ShutDownMachine(0);
}

platform::RunResult RunHeadless(const std::string& keyScript, std::vector<std::string> arguments,
                                uint16_t memoryParagraphs) {
    platform::RunOptions options;
    options.arguments = std::move(arguments);
    options.keyScript = keyScript;
    options.memoryParagraphs = memoryParagraphs;
    // Runs ProgramEntry itself, so the command line and frame loop run too.
    return platform::RunProgram(options, ProgramEntry);
}

}  // namespace nuclide3d::support
