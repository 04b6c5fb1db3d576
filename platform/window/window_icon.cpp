// The window's icon: 64 x 64 RGBA pixels made with the desktop icons by scripts/make-icons.sh
// (packaging/icons) and built into the executable, so the window needs no file to show it.
#include "platform/window/window_icon.h"

#include <SDL.h>

#include <cstdint>

namespace platform::detail {
namespace {

constexpr int kIconSize = 64;
constexpr int kBytesPerPixel = 4;
constexpr uint8_t kIconPixels[] = {
#include "window_icon.inc"
};
static_assert(sizeof kIconPixels == kIconSize * kIconSize * kBytesPerPixel,
              "packaging/icons/nuclide3d-64x64.rgba must hold 64 x 64 RGBA pixels");

}  // namespace

void ShowWindowIcon(SDL_Window* window) {
    // SDL copies the pixels when it sets the icon; the surface only lends them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(kIconPixels), kIconSize, kIconSize, kBytesPerPixel * 8,
        kIconSize * kBytesPerPixel, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace platform::detail
