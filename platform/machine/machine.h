// The emulated machine behind the platform services: video memory, palette DAC, CRT registers and
// the interrupt vectors. Backends read it to show the screen and feed it key events; the engine
// never includes this header.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform::detail {

constexpr int kDacEntries = kPaletteEntries;
constexpr int kDacBytes = kPaletteBytes;

struct Machine {
    uint8_t videoMode;
    uint8_t graphics[kScreenBytes];
    uint8_t text[kTextScreenBytes];
    uint8_t dac[kDacBytes];
    uint16_t dacWritePosition;  // entry * 3 + component
    uint16_t dacReadPosition;
    uint8_t crtRegisters[32];
    uint8_t keyboardData;
    uint16_t faultLocation;
    uint16_t flags;
    InterruptHandler vectors[256];
};

extern Machine machine;

// Latches one scan-code byte at the keyboard data port and runs the keyboard vector, as the
// keyboard controller's interrupt does.
void DeliverKeyboardByte(uint8_t byte);

// Puts the machine in the state it has before any program runs: text mode, the default palette,
// every vector ignored except the divide error, which reports and ends.
void ResetMachine();

// The palette the graphics mode loads when it is entered (the standard VGA default palette).
void LoadDefaultPalette(uint8_t* dac);

}  // namespace platform::detail
