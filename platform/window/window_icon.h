// The window's icon: the viewer's picture of the default chart, the same as the desktop icons.
#pragma once

struct SDL_Window;

namespace platform::detail {

// Gives the window its icon; a window that cannot take it simply goes without.
void ShowWindowIcon(SDL_Window* window);

}  // namespace platform::detail
