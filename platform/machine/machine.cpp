// The emulated machine: its memory-mapped screens, palette DAC, registers and interrupt vectors,
// reset for each run with the vectors a machine has before any program takes them.
#include "platform/machine/machine.h"

#include <cstring>

#include "platform/platform.h"

namespace platform::detail {

Machine machine;

namespace {

void DefaultDivideError() {
    // What the machine does when no program has taken the vector: report and end.
    PrintString("Divide overflow\r\n$");
    Terminate(255);
}

void IgnoreInterrupt() {}

}  // namespace

void ResetMachine() {
    std::memset(&machine, 0, sizeof machine);
    machine.videoMode = kTextMode;
    machine.flags = 0x0002;
    for (InterruptHandler& vector : machine.vectors) vector = IgnoreInterrupt;
    machine.vectors[static_cast<int>(Interrupt::DivideError)] = DefaultDivideError;
    LoadDefaultPalette(machine.dac);
}

void DeliverKeyboardByte(uint8_t byte) {
    machine.keyboardData = byte;
    machine.vectors[static_cast<int>(Interrupt::Keyboard)]();
}

}  // namespace platform::detail
