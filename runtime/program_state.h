// The program's mutable state, all of it in one record that exists for the whole run: start-up
// puts it back to its load values with one statement, so nothing can be forgotten (tests that run
// several programs in one process rely on that). The machine model's state - the emulated memory,
// the interrupt vectors, the palette DAC - lives behind the platform, apart from this.
#pragma once

#include <cstdint>

#include "runtime/chart_tables.h"
#include "runtime/divide_error.h"
#include "runtime/frame_state.h"
#include "runtime/interrupts.h"
#include "runtime/keyboard.h"
#include "runtime/nuclide_tables.h"
#include "runtime/program_area.h"
#include "runtime/readout_state.h"
#include "runtime/redraw_tables.h"
#include "runtime/view_state.h"
#include "runtime/working_memory.h"

namespace nuclide3d {

struct ProgramState {
    // Start-up, the handlers and the exit.
    char nameField[kNameFieldBytes] = {};
    bool machineTakenOver = false;  // past the command line: an exit restores vectors and display
    SavedVectors savedVectors = {};
    uint8_t keyStateTable[kKeyCount] = {};  // PressPending and KeyHeld of each scan code
    TypedKeys typedKeys = {};
    FaultRecord faultRecord = {};
    SpanStorage spanStorage = {};
    bool guardArmed = false;
    WorkingMemory workingMemory = {};

    // The chart.
    ChartHeader chartHeader = {};
    NuclideRecord chartTable[kChartCapacity] = {};
    FaceState* faceTable = nullptr;  // in the face block
    uint16_t recordCount = 0;

    // The view and the frame being drawn.
    ViewState viewState = {};
    RotationTerms rotationTerms = {};
    uint16_t visibleFaceCount = 0;  // faces the last visibility pass marked
    FaceBeingDrawn faceBeingDrawn = {};
    GridPoint selectedNuclide = {};  // (0, 0) when nothing was picked in the last drawn frame
    RedrawTables redrawTables = {};

    // The chart's nuclides by N and Z with their data, the line beside the picture, and going to
    // a nuclide by its name.
    NuclideTables nuclides = {};
    ReadoutState readout = {};
    SearchState search = {};
    Flight flight = {};
};

extern ProgramState program;

// Puts the whole program state back to its values at program load.
void ResetProgramState();

}  // namespace nuclide3d
