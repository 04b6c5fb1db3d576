// The program's entry: the command line, then start-up (handlers, processor test, memory, chart,
// display, palette), then the frame loop.
#pragma once

namespace nuclide3d {

// Runs the whole program; it always ends through ExitWithMessage.
[[noreturn]] void ProgramEntry();

// Start-up from the handlers to the armed guard word, with the chart file given: everything the
// frame loop needs. The program state must be fresh (ResetProgramState) and the name, if it lies
// in the name field, already copied there. Ends the program on any failure. Tests, benchmarks
// and fuzzers start the engine through it, as ProgramEntry does.
void StartProgram(const char* chartFile);

}  // namespace nuclide3d
