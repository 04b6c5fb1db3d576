// Installs the keyboard, timer-tick and divide-error handlers, keeping the vectors they replace.
#include "runtime/interrupts.h"

#include "platform/platform.h"
#include "runtime/divide_error.h"
#include "runtime/keyboard.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

// Reads the old vector before setting the new one and returns it, so the caller can save what was
// replaced.
platform::InterruptHandler Replace(platform::Interrupt interrupt,
                                   platform::InterruptHandler handler) {
    const platform::InterruptHandler previous = platform::GetVector(interrupt);
    platform::SetVector(interrupt, handler);
    return previous;
}

}  // namespace

// Empty on purpose: while the program runs, the user timer tick does nothing.
void TimerTickHandler() {}

void InstallHandlers() {
    program.savedVectors.keyboard = Replace(platform::Interrupt::Keyboard, KeyboardHandler);
    program.savedVectors.timerTick = Replace(platform::Interrupt::UserTimerTick, TimerTickHandler);
    program.savedVectors.divideError =
        Replace(platform::Interrupt::DivideError, DivideErrorHandler);
    // Set only after all three old vectors are saved; RestoreHandlers checks it, so a restore
    // before installing or a second restore leaves the vectors untouched.
    program.savedVectors.installed = true;
}

void RestoreHandlers() {
    if (!program.savedVectors.installed) return;
    // Puts the saved vectors back in the reverse order of installation.
    platform::SetVector(platform::Interrupt::DivideError, program.savedVectors.divideError);
    platform::SetVector(platform::Interrupt::UserTimerTick, program.savedVectors.timerTick);
    platform::SetVector(platform::Interrupt::Keyboard, program.savedVectors.keyboard);
    program.savedVectors.installed = false;
}

}  // namespace nuclide3d
