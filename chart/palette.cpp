// Programs the palette: the background at index 0 and, for each ramp, sixteen shades from one
// sixteenth of the way toward the target colour to the target itself.
#include "chart/palette.h"

#include <cstring>

#include "chart/chart_file.h"
#include "platform/platform.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

// Copies ramp entries out of the span storage and programs the DAC. Index 0 gets the background
// entry, and each other ramp gets sixteen RGB triples from palette index rampNumber * 16, walked
// in 8.8 fixed point toward white for a black base and toward black otherwise.
static_assert(sizeof(ColourRamp) == chart_file::kRampEntryBytes);

constexpr uint8_t kComponentMask = 0x3F;
constexpr uint8_t kWhite = 63;

}  // namespace

ColourRamp RampTableEntry(uint16_t index) {
    ColourRamp ramp;
    std::memcpy(&ramp, program.spanStorage.bytes + index * sizeof(ColourRamp), sizeof ramp);
    return ramp;
}

void ProgramPalette() {
    ColourRamp background{0, 0, 0, 0};
    for (uint16_t i = 0; i < program.chartHeader.rampCount; ++i) {
        const ColourRamp ramp = RampTableEntry(i);
        // The first entry numbered 0 wins; with none, the background stays black.
        if (ramp.rampNumber == 0) {
            background = ramp;
            break;
        }
    }
    platform::DacSetWriteIndex(0);
    platform::DacWriteData(background.red);
    platform::DacWriteData(background.green);
    platform::DacWriteData(background.blue);

    for (uint16_t i = 0; i < program.chartHeader.rampCount; ++i) {
        const ColourRamp ramp = RampTableEntry(i);
        if (ramp.rampNumber == 0) continue;
        const uint8_t base[3] = {ramp.red, ramp.green, ramp.blue};
        // Only the low six bits, the DAC's 0 to 63 range, decide whether the base counts as black.
        const bool blackBase = ((ramp.red | ramp.green | ramp.blue) & kComponentMask) == 0;
        const int target = blackBase ? kWhite : 0;
        int16_t step[3];
        uint16_t accumulator[3];
        for (int c = 0; c < 3; ++c) {
            // Sixteen steps of (target - base) * 16 / 256 land exactly on the target: base 32
            // gives step -512 from 8192, so the shades run 30, 28 … 0.
            step[c] = static_cast<int16_t>((target - base[c]) * kShadesPerRamp);
            accumulator[c] = static_cast<uint16_t>(base[c] * 256);
        }
        platform::DacSetWriteIndex(static_cast<uint8_t>(ramp.rampNumber * kShadesPerRamp));
        for (int shade = 0; shade < kShadesPerRamp; ++shade) {
            for (int c = 0; c < 3; ++c) {
                accumulator[c] = static_cast<uint16_t>(accumulator[c] + step[c]);
                platform::DacWriteData(static_cast<uint8_t>(accumulator[c] >> 8));
            }
        }
    }
}

}  // namespace nuclide3d
