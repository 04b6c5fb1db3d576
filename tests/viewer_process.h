// The real executable run as a calling program runs it, from the current directory, with a time
// bound: a run that hangs is killed and shows as exit code 124 instead of hanging the tests.
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/scratch_directory.h"

namespace nuclide3d::testing {

struct ViewerRun {
    std::string environment;  // "NAME=value ..." set for the run (and "-u NAME" to unset one)
    std::string arguments;    // shell words
    std::string input;        // a shell command whose output is the viewer's standard input
    int endAfterSeconds = 0;  // if not 0: SIGTERM after this long, the viewer's own code kept
    std::string limits;  // shell commands run first, such as "ulimit -f 1" (in 512-byte blocks)
};

struct ViewerOutcome {
    int exitCode;        // 124: killed at the time bound
    std::string output;  // standard output
    std::string errors;  // standard error
    double seconds;
};

constexpr int kHangSeconds = 30;  // a run still going after this long hangs

inline ViewerOutcome RunViewer(const ViewerRun& run) {
    const std::string bound =
        run.endAfterSeconds > 0
            ? "timeout --preserve-status -s TERM " + std::to_string(run.endAfterSeconds)
            : "timeout -k 5 " + std::to_string(kHangSeconds);
    const std::string input = run.input.empty() ? "" : run.input + " | ";
    const std::string limits = run.limits.empty() ? "" : run.limits + "; ";
    const std::string command = limits + input + bound + " env " + run.environment + " " +
                                NUCLIDE3D_EXECUTABLE + " " + run.arguments + " 2>viewer-errors.txt";
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = ::pclose(pipe);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::string errors = support::ReadBytes("viewer-errors.txt");
    std::remove("viewer-errors.txt");
    return ViewerOutcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, output, errors,
                         took.count()};
}

}  // namespace nuclide3d::testing
