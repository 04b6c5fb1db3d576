// The loaded chart: its header, the geometry of every column (ChartTable) and the faces each
// column contributes (FaceTable), indexed alike by record index.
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

// Face kinds within a nuclide.
constexpr uint8_t kTopFace = 1;
constexpr uint8_t kWallX = 2;
constexpr uint8_t kWallZ = 3;

constexpr uint16_t kChartCapacity = 5254;  // records the program's own area can hold
constexpr uint16_t kRampCapacity = 202;    // ramp entries the span storage can hold
constexpr uint16_t kNoLink = 0xFFFF;
constexpr int kHeaderBytes = 23;
constexpr int kRampEntryBytes = 4;
constexpr int kEntryBytes = 7;
constexpr int kLinkBytes = 4;
constexpr uint8_t kLargestProjectionShift = 14;

extern ChartHeader chartHeader;
extern NuclideRecord chartTable[kChartCapacity];
extern FaceState* faceTable;  // in the face block
extern uint16_t recordCount;

// Loads the chart file into the tables; ends the program when it cannot be opened or is not a
// chart the viewer can show.
void LoadChart(const char* fileName);

}  // namespace nuclide3d
