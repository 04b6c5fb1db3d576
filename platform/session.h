// The session: one run of a program on a fresh machine, from StartMachine to ShutDownMachine, with
// its options, its backend, its memory and what it leaves for the caller.
#pragma once

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/machine/memory_model.h"

namespace platform::detail {

struct Session {
    RunOptions options;
    std::vector<const char*> argumentPointers;
    std::unique_ptr<Backend> backend;
    MemoryModel memory;
    RunResult result;
    bool running = false;
};

Session& CurrentSession();

// Removes the temporaries of replacements the run began and neither committed nor abandoned, and
// lets go of a group of replacements still held.
void AbandonOpenReplacements();

// Whether replacements are written as unnamed files where the file system makes them (the
// default), or always under a temporary name, as on file systems that do not: for tests of both.
void UseUnnamedTemporaries(bool use);

// Keeps the graphics screen and the palette in the run's result, while the graphics mode is on.
void KeepLastGraphicsScreen();

}  // namespace platform::detail
