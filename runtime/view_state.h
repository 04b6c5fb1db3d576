// The camera and display settings every frame depends on, with the values the program starts
// with (positions and angles are set from a view before the first frame).
#pragma once

#include <cstdint>

namespace nuclide3d {

constexpr uint8_t kInitialSpeedShift = 12;

struct ViewState {
    int32_t x = 0;     // 16.16: world origin relative to the camera, along its right axis
    int32_t y = 0;     // 16.16: along the downward axis
    int32_t z = 0;     // 16.16: along the heading
    uint16_t yaw = 0;  // angle, 1/1024 turn
    uint16_t pitch = 0;
    int32_t cruiseSpeed = 0;                  // 16.16 added to z once per pass
    uint8_t fast = 0;                         // Ctrl held
    uint8_t speedShift = kInitialSpeedShift;  // exponent of the climb and cruise steps, 0..21
    uint8_t labelsOn = 1;
    uint8_t sideFacesOn = 1;
    uint8_t redrawNeeded = 1;  // the first pass draws
};

}  // namespace nuclide3d
