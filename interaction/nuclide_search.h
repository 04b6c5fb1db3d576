// Going to a nuclide by its name: "/" or F3 opens the search line, the keys then type into it
// instead of acting as commands, Enter flies to the nuclide, Esc closes the line, Backspace edits.
// A calling program can start the viewer at a nuclide with NUCLIDE3D_GOTO.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interaction/nuclide_names.h"
#include "runtime/program_state.h"

namespace nuclide3d {

// Opens the search when "/" or F3 was pressed. The keys typed after it in the same pass go to the
// search line at once, not to the commands; the presses of those typed before it stay for the
// commands. True when it opened.
bool OpenSearchOnKey();
// While the search is open, once per pass: the typed keys in their order, then every waiting
// press taken, so that no key typed into the line acts as a command later.
void TakeSearchKeys();
// NUCLIDE3D_GOTO: the camera starts above the nuclide it names (the readout naming the isomer it
// names), or the setting is ignored with a note on standard error.
void GoToRequestedNuclide();

// How a name resolves in the chart: the record of its nuclide, and for an isomer's name the isomer
// (kNoIsomer for a nuclide's).
enum class NameFound : uint8_t {
    Found,
    NotAName,
    NotInChart,
    NeedsMassNumber,
    NoNumbers,
    NoSuchIsomer,
};
NameFound ResolveName(const NameQuery& query, uint16_t* record, uint16_t* isomer = nullptr);

}  // namespace nuclide3d
