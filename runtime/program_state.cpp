// The program's state and its reset, and the text pool beside it.
#include "runtime/program_state.h"

namespace nuclide3d {

ProgramState program;
char nuclideText[kNuclideTextBytes];

void ResetProgramState() {
    program = ProgramState{};
}

}  // namespace nuclide3d
