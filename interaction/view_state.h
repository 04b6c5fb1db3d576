// The camera and display settings every frame depends on.
#pragma once

#include <cstdint>

namespace nuclide3d {

struct ViewState {
    int32_t x;     // 16.16: world origin relative to the camera, along its right axis
    int32_t y;     // 16.16: along the downward axis
    int32_t z;     // 16.16: along the heading
    uint16_t yaw;  // angle, 1/1024 turn
    uint16_t pitch;
    int32_t cruiseSpeed;  // 16.16 added to z once per pass
    uint8_t fast;         // Ctrl held
    uint8_t speedShift;   // exponent of the climb and cruise steps, 0..21
    uint8_t labelsOn;
    uint8_t sideFacesOn;
    uint8_t redrawNeeded;
};

extern ViewState viewState;

// The values the program starts with (positions and angles are set from a view before the first
// frame).
void ResetViewState();

}  // namespace nuclide3d
