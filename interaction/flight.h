// Going to a column: the view that shows it under the crosshair, straight from above with its
// label upright, and the flight there over a few frames.
#pragma once

#include <cstdint>

#include "runtime/program_state.h"

namespace nuclide3d {

// The arrival: straight above the centre of the column's top, looking down with yaw 0 (N grows
// to the right, Z up the screen, so labels read upright), high enough for the top to span about
// kArrivalRows rows. Nothing else covers the centre from there, so Space picks that column.
constexpr int32_t kArrivalRows = 56;
constexpr int16_t kLeastHeightAbove = 4;  // world units: well clear of the near plane
constexpr uint16_t kArrivalYaw = 0;
constexpr uint16_t kArrivalPitch = static_cast<uint16_t>(-256);  // straight down
constexpr uint8_t kFlightFrames = 24;
constexpr int32_t kLongestFlight = 4096;  // world units; a longer way is taken at once

struct CameraView {
    int32_t x, y, z;  // the view state's offsets, 16.16
    uint16_t yaw, pitch;
};
CameraView ArrivalAbove(uint16_t record);

// Puts the camera at the arrival at once (a calling program's start, a long way).
void PlaceCameraAbove(uint16_t record);
// Sets off toward the arrival, the first step at the next AdvanceFlight; the cruise stops.
void StartFlight(uint16_t record);
bool FlightInProgress();
// Takes the rest of the way at once.
void LandFlight();
// One step of the flight, once per pass of the frame loop; the last step arrives exactly.
void AdvanceFlight();

}  // namespace nuclide3d
