// Interrupt vectors and what the handlers read: the keyboard data port, the fault location; the
// divide error raised on purpose, and the poll that delivers key events and the timer tick.
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/session.h"

namespace platform {

using detail::CurrentSession;
using detail::machine;

InterruptHandler GetVector(Interrupt interrupt) {
    return machine.vectors[static_cast<int>(interrupt)];
}

void SetVector(Interrupt interrupt, InterruptHandler handler) {
    machine.vectors[static_cast<int>(interrupt)] = handler;
}

uint8_t ReadKeyboardData() {
    return machine.keyboardData;
}

void EndOfInterrupt() {}

uint16_t FaultLocation() {
    return machine.faultLocation;
}

void RaiseDivideError(uint16_t location) {
    machine.faultLocation = location;
    machine.vectors[static_cast<int>(Interrupt::DivideError)]();
    // A divide-error handler that returns would restart the division forever; end instead.
    Terminate(255);
}

const char* PollInput() {
    machine.vectors[static_cast<int>(Interrupt::UserTimerTick)]();
    return CurrentSession().backend->Poll();
}

}  // namespace platform
