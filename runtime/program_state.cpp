// The program's state and its reset, and the data file's text pool and isomer table beside it.
#include "runtime/program_state.h"

namespace nuclide3d {

ProgramState program;
char nuclideText[kNuclideTextBytes];
IsomerDetail nuclideIsomers[kIsomerCapacity];

void ResetProgramState() {
    program = ProgramState{};
}

}  // namespace nuclide3d
