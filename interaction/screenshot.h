// The screen saved as a 256-colour PCX image without the crosshair.
#pragma once

namespace nuclide3d {

constexpr char kScreenshotFile[] = "kiv3dscr.pcx";

void SaveScreenshot();

}  // namespace nuclide3d
