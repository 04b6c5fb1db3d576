// ExitWithMessage: restore the vectors, back to text mode, print, release memory, terminate.
#include "runtime/exit.h"

#include "platform/platform.h"
#include "runtime/interrupts.h"
#include "runtime/messages.h"
#include "runtime/program_state.h"
#include "runtime/working_memory.h"

namespace nuclide3d {

void ExitWithMessage(const char* message, uint8_t exitCode) {
    if (program.guardArmed && program.spanStorage.guardWord != kGuardMarker) {
        message = messages::kGuardBroken;
    }
    // An exit while the command line is read leaves the vectors and the display alone.
    if (program.machineTakenOver) {
        RestoreHandlers();
        platform::SetVideoMode(platform::kTextMode);
    }
    platform::PrintString(message);
    ReleaseWorkingMemory();
    platform::Terminate(exitCode);
}

}  // namespace nuclide3d
