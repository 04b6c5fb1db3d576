// The help text shown full-screen in text mode; any key returns to the unchanged view.
#pragma once

namespace nuclide3d {

constexpr char kEnglishHelpFile[] = "kivo3den.hlp";
constexpr char kFrenchHelpFile[] = "kivo3dfr.hlp";

void ShowHelp(const char* fileName);

}  // namespace nuclide3d
