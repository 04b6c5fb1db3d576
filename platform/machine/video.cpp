// Video: the mode sets, the graphics and text screens, the palette DAC, the CRT registers and
// the vertical retrace.
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/session.h"

namespace platform {

using detail::CurrentSession;
using detail::machine;

// The outgoing screen is kept before videoMode changes, because KeepLastGraphicsScreen checks the
// current mode.
void SetVideoMode(uint8_t mode) {
    detail::KeepLastGraphicsScreen();
    ++CurrentSession().result.videoModeSets;
    machine.videoMode = mode;
    if (mode == kGraphicsMode) {
        std::memset(machine.graphics, 0, sizeof machine.graphics);
        detail::LoadDefaultPalette(machine.dac);
        CurrentSession().result.graphicsEntered = true;
    } else {
        // A blank text screen: spaces in light grey on black, cursor on.
        for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
            machine.text[cell * 2] = 0x20;
            machine.text[cell * 2 + 1] = 0x07;
        }
        machine.crtRegisters[0x0A] = 0x06;
        machine.crtRegisters[0x0B] = 0x07;
    }
    CurrentSession().backend->VideoModeSet(mode);
}

uint8_t* GraphicsScreen() {
    return machine.graphics;
}

uint8_t* TextScreen() {
    return machine.text;
}

void DacSetWriteIndex(uint8_t index) {
    // Each entry is three bytes, so index 5 starts at byte 15.
    machine.dacWritePosition = static_cast<uint16_t>(index * 3);
}

void DacSetReadIndex(uint8_t index) {
    machine.dacReadPosition = static_cast<uint16_t>(index * 3);
}

void DacWriteData(uint8_t value) {
    // Only six bits are kept (0xFF stores 0x3F), and the position wraps modulo kDacBytes, so a
    // write past the DAC's last byte lands on its first.
    machine.dac[machine.dacWritePosition] = value & 0x3F;
    machine.dacWritePosition =
        static_cast<uint16_t>((machine.dacWritePosition + 1) % detail::kDacBytes);
}

uint8_t DacReadData() {
    const uint8_t value = machine.dac[machine.dacReadPosition];
    machine.dacReadPosition =
        static_cast<uint16_t>((machine.dacReadPosition + 1) % detail::kDacBytes);
    return value;
}

void CrtWriteRegister(uint8_t index, uint8_t value) {
    // The index is masked to five bits, so 0x2A writes register 0x0A.
    machine.crtRegisters[index & 0x1F] = value;
}

void WaitVerticalRetrace() {
    // Each wait counts as one presented frame in the run's result.
    ++CurrentSession().result.framesPresented;
    CurrentSession().backend->WaitVerticalRetrace();
}

}  // namespace platform
