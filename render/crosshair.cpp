// The crosshair: a vertical and a horizontal bar of 20 pixels through the screen centre,
// inverted, so that toggling it twice restores the image.
#include "render/crosshair.h"

#include "runtime/screen.h"

namespace nuclide3d {
namespace {

constexpr int kCrosshairHalf = 10;  // each bar is 20 pixels long

void Invert(uint8_t* image, int row, int column) {
    uint8_t& pixel = image[row * kScreenColumns + column];
    pixel = static_cast<uint8_t>(~pixel);
}

}  // namespace

void ToggleCrosshair(uint8_t* image) {
    // kept: the centre pixel belongs to both bars and is inverted twice, so it keeps the scene's
    // colour.
    for (int row = kCentreRow - kCrosshairHalf; row < kCentreRow + kCrosshairHalf; ++row) {
        Invert(image, row, kCentreColumn);
    }
    for (int column = kCentreColumn - kCrosshairHalf; column < kCentreColumn + kCrosshairHalf;
         ++column) {
        Invert(image, kCentreRow, column);
    }
}

}  // namespace nuclide3d
