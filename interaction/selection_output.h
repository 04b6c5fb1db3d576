// The default and saved views, and the selection handed back to a calling program.
#pragma once

#include <cstdint>

namespace nuclide3d {

constexpr char kSavedViewFile[] = "config.kiv";
constexpr char kSelectionFile[] = "config.nz";
constexpr int kSavedViewBytes = 16;
constexpr int kSelectionBytes = 4;

void SetDefaultView();
void LoadSavedView();
// Writes the selection and the view and ends the program, or beeps and returns when nothing is
// selected.
void ShootSelection();

}  // namespace nuclide3d
