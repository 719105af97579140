#pragma once
// For the rest of platform/ only: the SDL window behind a MainWindow.

#include <SDL.h>

#include "zandolin/platform/MainWindow.h"

namespace zandolin::platform {

// The SDL window, or null for a headless window.
[[nodiscard]] SDL_Window* NativeWindow(MainWindow& window);

}  // namespace zandolin::platform
