// Installs the keyboard, timer-tick and divide-error handlers, keeping the vectors they replace.
#include "shell/interrupts.h"

#include "platform/platform.h"
#include "shell/divide_error.h"
#include "shell/keyboard.h"

namespace nuclide3d {
namespace {

// The three handlers InstallHandlers replaced, kept so RestoreHandlers can put them back;
// `installed` makes a restore before any install, or a second restore, do nothing.
struct SavedVectors {
    platform::InterruptHandler keyboard;
    platform::InterruptHandler timerTick;
    platform::InterruptHandler divideError;
    bool installed;
};

SavedVectors savedVectors;

// Reads the vector's current handler before setting the new one, so the caller gets back what was
// there.
platform::InterruptHandler Replace(platform::Interrupt interrupt,
                                   platform::InterruptHandler handler) {
    const platform::InterruptHandler previous = platform::GetVector(interrupt);
    platform::SetVector(interrupt, handler);
    return previous;
}

}  // namespace

void TimerTickHandler() {}

void InstallHandlers() {
    savedVectors.keyboard = Replace(platform::Interrupt::Keyboard, KeyboardHandler);
    savedVectors.timerTick = Replace(platform::Interrupt::UserTimerTick, TimerTickHandler);
    savedVectors.divideError = Replace(platform::Interrupt::DivideError, DivideErrorHandler);
    savedVectors.installed = true;
}

void RestoreHandlers() {
    if (!savedVectors.installed) return;
    // Puts the vectors back in the reverse order of their installation.
    platform::SetVector(platform::Interrupt::DivideError, savedVectors.divideError);
    platform::SetVector(platform::Interrupt::UserTimerTick, savedVectors.timerTick);
    platform::SetVector(platform::Interrupt::Keyboard, savedVectors.keyboard);
    // Cleared so a later exit path that calls this again leaves the vectors alone.
    savedVectors.installed = false;
}

}  // namespace nuclide3d
