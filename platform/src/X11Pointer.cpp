#include "X11Pointer.h"

#include <SDL_syswm.h>

namespace zandolin::platform {

// SDL answers the global pointer position from a cache that only XInput2
// raw motion refreshes; pointers moved by other means (XTEST, another
// client's warp) leave it stale, and the cursor would never be pulled back.
// One round trip a frame to the server is cheap.
bool QueryX11Pointer(SDL_Window* window, int& x, int& y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  Display* display = info.info.x11.display;
  Window root = 0;
  Window child = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned int mask = 0;
  return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY,
                       &mask) != False;
}

}  // namespace zandolin::platform
