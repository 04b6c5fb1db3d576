// What the line beside the picture shows: the readout of the nuclide under the crosshair, the help,
// or the search line with what the user types to go to a nuclide; and the flight there.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "runtime/frame_state.h"
#include "runtime/nuclide_tables.h"

namespace nuclide3d {

// What the status line shows now; kNothing until the first frame.
enum class StatusShown : uint8_t { Nothing, Pick, Help, Search };

struct ReadoutState {
    StatusShown shown = StatusShown::Nothing;
    GridPoint shownPick = {};  // the pick the readout was composed for
    // The isomer the search went to: the readout names it while the pick is its nuclide, from the
    // arrival (isomerReached) until the pick leaves that nuclide.
    uint16_t isomer = kNoIsomer;
    bool isomerReached = false;
    char line[platform::kStatusLineBytes] = {};
};

constexpr int kSearchTextBytes = 24;  // characters a search line holds

// Why the last Enter went nowhere; cleared by the next edit.
enum class SearchProblem : uint8_t {
    None,
    NotAName,
    NotInChart,
    NeedsMassNumber,
    NoNumbers,
    NoSuchIsomer,
};

struct SearchState {
    bool open = false;
    bool capsLock = false;
    uint8_t length = 0;
    char text[kSearchTextBytes] = {};
    SearchProblem problem = SearchProblem::None;
    char problemName[kSearchTextBytes] = {};  // the nuclide or isomer the problem is about
};

// The camera on its way to a nuclide: world positions and angles at the start and at the arrival,
// reached in `frames` steps.
struct Flight {
    uint8_t frames = 0;  // 0: no flight
    uint8_t step = 0;
    int32_t from[3] = {};  // the camera's world position, 16.16
    int32_t to[3] = {};
    uint16_t fromYaw = 0;
    int16_t turn = 0;
    uint16_t fromPitch = 0;
    int16_t tilt = 0;
};

}  // namespace nuclide3d
