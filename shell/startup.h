// The program's entry: command line, handlers, processor test, memory, chart, display, palette,
// then the frame loop.
#pragma once

namespace nuclide3d {

// Runs the whole program; it always ends through ExitWithMessage.
[[noreturn]] void ProgramEntry();

// Puts every table and setting back to its state at program load (a process runs it once; tests
// running several programs in one process rely on it).
void LoadProgramImage();

}  // namespace nuclide3d
