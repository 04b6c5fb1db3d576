// The readout: the line beside the picture that names the nuclide under the crosshair, as Space
// would choose it, composed anew only when the pick changed; and the line while the help shows.
#pragma once

#include <cstdint>

#include "interaction/text_line.h"
#include "runtime/program_state.h"

namespace nuclide3d {

// After a drawn frame: shows the readout of the pick, unless it is the one shown already or the
// search line is showing.
void ShowReadout();
// Shows the readout of the pick again, whatever the line showed before.
void ShowReadoutAgain();
// Names the help on the line while it is on the screen.
void ShowHelpLine(bool french);

// The readout of a pick: "no nuclide under the crosshair"; the grid position when a scale word
// is 0; else the nuclide's name, Z and N, and the short detail the data file gives of it; of the
// isomer the search named, while the pick is its nuclide.
void ComposeReadout(GridPoint pick, TextLine& out);
// The record of the column a pick names, or kNoRecord.
uint16_t RecordOfPick(GridPoint pick);
// The isomer the search went to when `record` is its nuclide, else kNoIsomer: what the readout,
// and a panel naming the same nuclide, show in place of the ground state.
uint16_t IsomerNamedFor(uint16_t record);
// A nuclide in the usual notation, mass number then symbol ("56Fe", "1n"), with the data file's
// symbol where it gives one, and the mark of an isomer's state when it is not 0 ("180mTa",
// "178m2Hf"); "Z 130, N 200" for a proton number without a symbol.
void AppendNuclideName(int16_t n, int16_t z, TextLine& out, uint8_t isomer = 0);
// An element's symbol ("Sn"), or "Z 130" for a proton number without one.
void AppendElementName(int16_t z, TextLine& out);

}  // namespace nuclide3d
