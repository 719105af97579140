/*
 * Writes 32-bit ARGB pixels to a PNG and reads a picture file back into the same tightly packed
 * layout, using SDL surfaces and SDL_image. Both directions answer false with a reason in error
 * when a step fails. A saved picture loses its alpha.
 */
#include "zandolin/platform/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace zandolin::platform {

bool SavePng(const std::string& path, const std::vector<uint32_t>& argb, int width, int height,
             std::string& error) {
  if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    error = "no picture to write";
    return false;
  }
  std::vector<uint32_t> opaque(argb);
  // Alpha is forced to full on a copy, so 0x00123456 is saved as 0xFF123456 while the caller's
  // pixels stay as they were.
  for (uint32_t& p : opaque) {
    p |= 0xFF000000U;
  }
  // The surface borrows the memory of opaque instead of copying it, so opaque must live until
  // SDL_FreeSurface.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(opaque.data(), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) {
    error = std::string("cannot make the picture: ") + SDL_GetError();
    return false;
  }
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    error = std::string("cannot write it: ") + IMG_GetError();
    return false;
  }
  return true;
}

bool LoadPng(const std::string& path, std::vector<uint32_t>& argb, int& width, int& height,
             std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) {
    error = std::string("cannot read it: ") + IMG_GetError();
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (s == nullptr) {
    error = std::string("cannot convert it: ") + SDL_GetError();
    return false;
  }
  // The outputs are first touched here, so a failed load leaves them unchanged.
  width = s->w;
  height = s->h;
  argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    // Rows are copied one at a time because the surface's pitch may exceed width * 4.
    std::memcpy(argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                static_cast<size_t>(width) * 4);
  }
  SDL_FreeSurface(s);
  return true;
}

}  // namespace zandolin::platform
