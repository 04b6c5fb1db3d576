// The screen as the program draws it: the 320 x 200 frame of the graphics mode, its last row and
// column, and the centre where the crosshair sits, the projection is centred and the pick is made.
#pragma once

#include "platform/platform.h"

namespace nuclide3d {

constexpr int kScreenColumns = platform::kScreenWidth;
constexpr int kScreenRows = platform::kScreenHeight;
constexpr int kScreenBytes = platform::kScreenBytes;
constexpr int kLastColumn = kScreenColumns - 1;
constexpr int kLastRow = kScreenRows - 1;
constexpr int kCentreColumn = kScreenColumns / 2;  // 160
constexpr int kCentreRow = kScreenRows / 2;        // 100

}  // namespace nuclide3d
