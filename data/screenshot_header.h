// The fixed 128-byte header of the screenshot image (a 320 x 200, 8-bit, run-length PCX).
#pragma once

#include <cstdint>

namespace nuclide3d {

constexpr int kScreenshotHeaderBytes = 128;
extern const uint8_t ScreenshotHeader[kScreenshotHeaderBytes];

}  // namespace nuclide3d
