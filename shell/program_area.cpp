// The program's own fixed area.
#include "shell/program_area.h"

namespace nuclide3d {

char nameField[kNameFieldBytes];
SpanStorage spanStorage;
bool guardArmed;

}  // namespace nuclide3d
