// Taking over the keyboard, timer-tick and divide-error vectors for the run, and giving them back.
#pragma once

namespace nuclide3d {

void InstallHandlers();
void RestoreHandlers();
// The user timer tick does nothing while the program runs.
void TimerTickHandler();

}  // namespace nuclide3d
