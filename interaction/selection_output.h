// The default and saved views, and the selection handed back to a calling program.
#pragma once

#include "interaction/saved_view_file.h"

namespace nuclide3d {

void SetDefaultView();
void LoadSavedView();
// Writes the selection and the view and ends the program, or beeps and returns when nothing is
// selected.
void ShootSelection();

}  // namespace nuclide3d
