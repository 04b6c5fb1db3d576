// Taking over the keyboard, timer-tick and divide-error vectors for the run, and giving them back.
#pragma once

#include "platform/platform.h"

namespace nuclide3d {

// The vectors found at start-up, kept until the exit restores them.
struct SavedVectors {
    platform::InterruptHandler keyboard;
    platform::InterruptHandler timerTick;
    platform::InterruptHandler divideError;
    bool installed;
};

void InstallHandlers();
void RestoreHandlers();
// The user timer tick does nothing while the program runs.
void TimerTickHandler();

}  // namespace nuclide3d
