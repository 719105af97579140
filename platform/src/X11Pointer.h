#pragma once
// The pointer's position on an X display, asked of the X server itself.

#include <SDL.h>

namespace zandolin::platform {

// The pointer's screen position when window lives on an X display; false
// otherwise (another video driver), and the caller asks SDL instead.
[[nodiscard]] bool QueryX11Pointer(SDL_Window* window, int& x, int& y);

}  // namespace zandolin::platform
