// ExitWithMessage: restore the vectors, back to text mode, print, release memory, terminate.
#include "shell/exit.h"

#include "platform/platform.h"
#include "shell/interrupts.h"
#include "shell/messages.h"
#include "shell/program_area.h"
#include "shell/working_memory.h"

namespace nuclide3d {

bool machineTakenOver;

void ExitWithMessage(const char* message, uint8_t exitCode) {
    if (guardArmed && spanStorage.guardWord != kGuardMarker) message = messages::kGuardBroken;
    // An exit while the command line is read leaves the vectors and the display alone.
    if (machineTakenOver) {
        RestoreHandlers();
        platform::SetVideoMode(platform::kTextMode);
    }
    platform::PrintString(message);
    ReleaseWorkingMemory();
    platform::Terminate(exitCode);
}

}  // namespace nuclide3d
