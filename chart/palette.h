// The palette: sixteen ramps of sixteen shades from the chart's base colours, and the background.
#pragma once

#include <cstdint>

namespace nuclide3d {

struct ColourRamp {
    uint8_t rampNumber;  // 0 marks the background entry
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// Palette index = ramp * 16 + shade.
constexpr int kShadesPerRamp = 16;
constexpr uint8_t kTopShade = 0;
constexpr uint8_t kWallXShade = 2;
constexpr uint8_t kWallZShade = 4;
constexpr uint8_t kInkShade = 15;

constexpr uint8_t PaletteIndex(uint8_t ramp, uint8_t shade) {
    return static_cast<uint8_t>(ramp * kShadesPerRamp + shade);
}

// The ramp table as the loader left it in the span storage.
ColourRamp RampTableEntry(uint16_t index);

void ProgramPalette();

}  // namespace nuclide3d
