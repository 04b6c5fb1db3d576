// The program's state and its reset.
#include "runtime/program_state.h"

namespace nuclide3d {

ProgramState program;

void ResetProgramState() {
    program = ProgramState{};
}

}  // namespace nuclide3d
