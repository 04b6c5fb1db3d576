// The loaded chart as the program keeps it: its header, the geometry of every column (the chart
// table) and the faces each column contributes (the face table), indexed alike by record index.
#pragma once

#include <cstdint>

namespace nuclide3d {

struct ChartHeader {
    int16_t neutronScale;     // grid x to N: positive divides, negative multiplies, zero faults
    int16_t protonScale;      // grid z to Z, the same rule
    int16_t cellWidth;        // extent of every column along x (a saved view may replace it)
    int16_t cellDepth;        // extent along z (likewise)
    uint8_t projectionShift;  // focal length as a power of two
    int16_t defaultX;
    int16_t defaultZ;
    int16_t defaultY;
    int16_t defaultPitch;
    int16_t defaultYaw;
    uint16_t rampCount;
};

struct NuclideRecord {
    int16_t x;
    int16_t height;  // a smaller value is a higher top
    int16_t z;
    int16_t heightX;  // height of the +x neighbour; never read without HasWallX
    int16_t heightZ;  // height of the +z neighbour; never read without HasWallZ
};

struct FaceState {
    uint16_t topDistance;
    uint16_t wallXDistance;
    uint16_t wallZDistance;
    uint8_t wallZRamp;
    uint8_t wallXRamp;
    uint8_t topRamp;
    uint8_t flags;
};
static_assert(sizeof(NuclideRecord) == 10 && sizeof(FaceState) == 10);

// FaceState flags.
constexpr uint8_t HasWallX = 0x10;
constexpr uint8_t HasWallZ = 0x08;
constexpr uint8_t TopVisible = 0x04;
constexpr uint8_t WallXVisible = 0x02;
constexpr uint8_t WallZVisible = 0x01;

constexpr uint16_t kChartCapacity = 5254;  // records the program's own area can hold

}  // namespace nuclide3d
