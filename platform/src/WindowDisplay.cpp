/*
 * Puts the finished picture on an SDL window, enlarged either by an OpenGL renderer or by the
 * processor on the window's surface. Create settles which: from then on a null renderer_ means
 * software. Present finds the target rectangle with PictureRect and passes the picture to one of
 * the two; when nothing needs enlarging, the caller can draw straight into DirectSurface's pixels
 * and finish with PresentDirect. The nearest-pixel path remembers the picture it last showed and
 * rewrites changed rows alone, and whole_ overrides that whenever the window's contents can no
 * longer be relied on.
 */
#include "WindowDisplay.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zandolin::platform {

namespace {

// OpenGL's GL_RENDERER: the driver's own name for what draws.
constexpr unsigned kGlRenderer = 0x1F01;

// Rasterisers that run on the processor: with one of these, OpenGL only adds
// work to what our own enlargement does.
bool SoftwareRasteriser(const std::string& name) {
  // A match anywhere in the name counts, because drivers add details such as versions around it.
  // Case matters.
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"}) {
    if (name.find(soft) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Needs a current OpenGL context, which the renderer made in Create provides. An empty result
// means the driver gave no name.
std::string GlRendererName() {
  using GetString = const unsigned char* (*)(unsigned);
  // Asked for at run time, so the program need not link against an OpenGL library.
  auto* getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) {
    return {};
  }
  const unsigned char* name = getString(kGlRenderer);
  return name != nullptr ? reinterpret_cast<const char*>(name) : std::string();
}

// Same byte layout as the picture (xRGB in 32 bits), so rows copy as they are.
bool SameLayout(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000U && f->Gmask == 0x0000FF00U &&
         f->Bmask == 0x000000FFU;
}

}  // namespace

// Centres the picture at the largest whole factor that fits, or at the largest size of its shape
// if fill is set or the window is smaller than the picture. Picture sides must not be zero. For
// 640 x 480 in 1920 x 1080 the factor is min(3, 2) = 2, giving 1280 x 960 at (320, 60); with fill
// it is 1440 x 1080 at (240, 0).
SDL_Rect PictureRect(int w, int h, int pictureW, int pictureH, bool fill) {
  const int whole = std::min(w / pictureW, h / pictureH);
  int rw = pictureW * whole;
  int rh = pictureH * whole;
  if (fill || whole == 0) {
    // The largest rectangle of the picture's shape; sides in 64-bit, since
    // a screen's width times a picture's height can pass 2^31 only in
    // theory, but cheaply so.
    if (static_cast<int64_t>(w) * pictureH <= static_cast<int64_t>(h) * pictureW) {
      // Here w / pictureW is the smaller ratio, or they are equal, so the width sets the size.
      // Comparing cross products avoids the rounding of a division.
      rw = w;
      rh = static_cast<int>(static_cast<int64_t>(w) * pictureH / pictureW);
    } else {
      rh = h;
      rw = static_cast<int>(static_cast<int64_t>(h) * pictureW / pictureH);
    }
  }
  return {(w - rw) / 2, (h - rh) / 2, rw, rh};
}

// Does not return null: when OpenGL is unwanted or cannot be had, the object comes back without a
// renderer and enlarges in software.
std::unique_ptr<WindowDisplay> WindowDisplay::Create(SDL_Window* window, bool accelerate,
                                                     bool evenOnSoftwareDriver, DeviceLog& log) {
  std::unique_ptr<WindowDisplay> d(new WindowDisplay());
  d->window_ = window;
  if (!accelerate) {
    log.Write("the picture is enlarged in software");
    return d;
  }
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    // Six characters are compared, so names that go on after opengl, such as opengles2, are
    // accepted too.
    if (SDL_GetRenderDriverInfo(i, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
      continue;
    }
    // The driver is asked for by its index, which keeps SDL from picking one of another kind.
    d->renderer_ = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (d->renderer_ != nullptr) {
      d->name_ = info.name;
      break;
    }
  }
  if (d->renderer_ == nullptr) {
    log.Write(std::string("no OpenGL renderer (") + SDL_GetError() +
              "), the picture is enlarged in software");
    return d;
  }
  const std::string driver = GlRendererName();
  log.Write("OpenGL renderer " + d->name_ + " on " + (driver.empty() ? "an unnamed driver" : driver));
  // A driver without a name is treated like one that rasterises on the processor.
  if (!evenOnSoftwareDriver && (driver.empty() || SoftwareRasteriser(driver))) {
    log.Write("that driver rasterises in software, so the picture is enlarged in software");
    // SDL does not let a window's surface be used beside a renderer on the same window, so this
    // one must be gone before the software path asks for the surface.
    SDL_DestroyRenderer(d->renderer_);
    d->renderer_ = nullptr;
    d->name_ = "software";
    return d;
  }
  d->name_ += " (" + driver + ")";
  return d;
}

// Destroying a renderer frees its textures as well, so they go first, while their pointers are
// still valid.
WindowDisplay::~WindowDisplay() {
  if (enlarged_ != nullptr) {
    SDL_DestroyTexture(enlarged_);
  }
  if (texture_ != nullptr) {
    SDL_DestroyTexture(texture_);
  }
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
  }
}

// Matters to the software paths, which would otherwise skip unchanged rows; the OpenGL path draws
// the whole window each time.
void WindowDisplay::Invalidate() { whole_ = true; }

// The renderer itself stays. PresentAccelerated makes the textures again when it finds them null.
void WindowDisplay::Reset() {
  if (texture_ != nullptr) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (enlarged_ != nullptr) {
    SDL_DestroyTexture(enlarged_);
    enlarged_ = nullptr;
  }
}

// Null sends the caller to Present instead. The surface is asked for on each call, since SDL
// replaces it when the window changes size.
SDL_Surface* WindowDisplay::DirectSurface(const SDL_Surface* picture, bool fill) {
  if (renderer_ != nullptr || fill) {
    return nullptr;
  }
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  // All of these must match because the caller swaps nothing but the pixel pointer, and its
  // renderer goes on with its own size, pitch and layout.
  if (screen == nullptr || screen->w != picture->w || screen->h != picture->h ||
      screen->pitch != picture->pitch || !SameLayout(screen->format) || SDL_MUSTLOCK(screen)) {
    return nullptr;
  }
  return screen;
}

void WindowDisplay::PresentDirect() {
  // The next enlarged picture must clear around itself again.
  lastW_ = 0;
  whole_ = true;
  (void)SDL_UpdateWindowSurface(window_);
}

void WindowDisplay::Present(SDL_Surface* picture, PictureFit fit, bool fill) {
  const bool sharpBilinear = fit == PictureFit::SharpBilinear;
  // Smoothing counts only when the window is to be filled.
  const bool smooth = fill && fit == PictureFit::Smooth;
  const bool anySize = FillsAnySize(fit, fill);
  if (renderer_ != nullptr) {
    PresentAccelerated(picture, anySize, smooth, sharpBilinear);
  } else {
    PresentSoftware(picture, anySize, smooth, sharpBilinear);
  }
}

void WindowDisplay::PresentAccelerated(SDL_Surface* picture, bool anySize, bool smooth, bool sharpBilinear) {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    return;
  }
  const SDL_Rect to = PictureRect(w, h, picture->w, picture->h, anySize);
  // Made on first use and after Reset. It is not remade for another picture size, so the picture
  // must keep its size.
  if (texture_ == nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture->w,
                                 picture->h);
    if (texture_ == nullptr) {
      return;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  SDL_SetTextureScaleMode(texture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_UpdateTexture(texture_, nullptr, picture->pixels, picture->pitch);
  SDL_Texture* shown = texture_;
  const int factor = SharpBilinear::WholeFactor(picture->h, to.h);
  // Sharp-bilinear takes two steps: nearest pixel up to a whole factor, then linear scaling to the
  // final size, which limits the blending to the edges of the enlarged pixels. At an exact
  // multiple one nearest copy does the same, so the extra texture is skipped.
  if (sharpBilinear && to.w != picture->w * factor && SDL_RenderTargetSupported(renderer_) == SDL_TRUE) {
    if (enlarged_ != nullptr && enlargedFactor_ != factor) {
      SDL_DestroyTexture(enlarged_);
      enlarged_ = nullptr;
    }
    if (enlarged_ == nullptr) {
      enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    picture->w * factor, picture->h * factor);
      enlargedFactor_ = factor;
      if (enlarged_ != nullptr) {
        SDL_SetTextureBlendMode(enlarged_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
      }
    }
    // If the texture cannot be made or drawn to, shown stays texture_ and the picture still
    // appears, with nearest pixels.
    if (enlarged_ != nullptr && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      shown = enlarged_;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // A renderer's back buffer is undefined after a present, so the border is cleared every frame
  // here, unlike in software.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, shown, nullptr, &to);
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::PresentSoftware(SDL_Surface* picture, bool anySize, bool smooth, bool sharpBilinear) {
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  if (screen == nullptr || screen->w <= 0 || screen->h <= 0) {
    return;
  }
  const SDL_Rect to = PictureRect(screen->w, screen->h, picture->w, picture->h, anySize);
  // Black around the picture, once for every new size; the window surface
  // keeps what was written to it.
  if (screen->w != lastW_ || screen->h != lastH_ || std::memcmp(&to, &lastRect_, sizeof to) != 0) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    // The fill wiped the picture as well as the border, so unchanged rows have to be written again
    // too.
    whole_ = true;
    lastW_ = screen->w;
    lastH_ = screen->h;
    lastRect_ = to;
  }
  if (!SameLayout(screen->format)) {
    // An unusual screen (16-bit colour): SDL converts, slowly but right.
    SDL_Rect target = to;
    (void)SDL_BlitScaled(picture, nullptr, screen, &target);
    (void)SDL_UpdateWindowSurface(window_);
    return;
  }
  // At a whole multiple, such as 640 to 1280, there are no split pixels to blend, and the
  // nearest-pixel code below does the job.
  if (sharpBilinear && to.w % picture->w != 0) {
    PresentSharpBilinear(picture, screen, to);
    return;
  }
  if (smooth) {
    // The same pixels seen as the screen's format, which the smoothing
    // stretch insists on; the layouts are one.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(picture->pixels, picture->w, picture->h, 32,
                                                           picture->pitch, screen->format->format);
    if (view != nullptr) {
      (void)SDL_SoftStretchLinear(view, nullptr, screen, &to);
      // Frees the header alone; the pixels still belong to picture.
      SDL_FreeSurface(view);
    }
    (void)SDL_UpdateWindowSurface(window_);
    return;
  }

  // The source column for each target column, kept until the width changes. For 640 stretched to
  // 1440 the table begins 0, 0, 0, 1, 1, 2.
  if (static_cast<int>(columns_.size()) != to.w) {
    columns_.resize(static_cast<size_t>(to.w));
    for (int x = 0; x < to.w; ++x) {
      columns_[static_cast<size_t>(x)] =
          static_cast<int>(static_cast<int64_t>(x) * picture->w / std::max(1, to.w));
    }
  }
  const size_t pictureRow = static_cast<size_t>(picture->w);
  // True on first use and after PresentSharpBilinear has emptied the record. The zeros were never
  // on the window, so whole_ keeps them from being taken for shown rows.
  if (shown_.size() != pictureRow * static_cast<size_t>(picture->h)) {
    shown_.assign(pictureRow * static_cast<size_t>(picture->h), 0);
    whole_ = true;
  }
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) {
    return;
  }
  // Nearest pixel: each source row is widened once and then copied for the
  // rest of the rows it covers. Rows the same as in the picture shown last
  // are left as they are on the window: the title and the pause then cost
  // next to nothing, however large the window.
  const bool everything = whole_;
  // Lowered after the lock has succeeded, so a failed lock leaves the request standing for the
  // next present.
  whole_ = false;
  auto* base = static_cast<uint8_t*>(screen->pixels);
  const size_t rowBytes = static_cast<size_t>(to.w) * 4;
  int previous = -1;
  bool previousChanged = false;
  uint8_t* previousRow = nullptr;
  int firstChanged = -1;
  int lastChanged = -1;
  for (int y = 0; y < to.h; ++y) {
    // This never falls as y grows, so target rows sharing a source row are neighbours and
    // comparing with previous is enough. For 480 rows on 1080, y = 0, 1 and 2 give row 0 and y = 3
    // gives row 1.
    const int sy = static_cast<int>(static_cast<int64_t>(y) * picture->h / to.h);
    uint8_t* row = base + static_cast<ptrdiff_t>(to.y + y) * screen->pitch + static_cast<ptrdiff_t>(to.x) * 4;
    if (sy == previous) {
      if (previousChanged) {
        // Taken from the window row just finished, which is already widened.
        std::memcpy(row, previousRow, rowBytes);
        lastChanged = y;
      }
      continue;
    }
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                        static_cast<ptrdiff_t>(sy) * picture->pitch);
    uint32_t* shownRow = shown_.data() + static_cast<size_t>(sy) * pictureRow;
    previous = sy;
    previousRow = row;
    previousChanged = everything || std::memcmp(src, shownRow, pictureRow * 4) != 0;
    if (!previousChanged) {
      continue;
    }
    // The record is updated along with the window, so the next comparison is with what is really
    // shown.
    std::memcpy(shownRow, src, pictureRow * 4);
    // Factors 1, 2 and 3 give what the table would, without a lookup for each pixel.
    if (to.w == picture->w) {
      std::memcpy(row, src, rowBytes);
    } else if (to.w == picture->w * 2) {
      auto* dst = reinterpret_cast<uint32_t*>(row);
      for (int x = 0; x < picture->w; ++x, dst += 2) {
        dst[0] = dst[1] = src[x];
      }
    } else if (to.w == picture->w * 3) {
      auto* dst = reinterpret_cast<uint32_t*>(row);
      for (int x = 0; x < picture->w; ++x, dst += 3) {
        dst[0] = dst[1] = dst[2] = src[x];
      }
    } else {
      auto* dst = reinterpret_cast<uint32_t*>(row);
      for (int x = 0; x < to.w; ++x) {
        dst[x] = src[columns_[static_cast<size_t>(x)]];
      }
    }
    if (firstChanged < 0) {
      firstChanged = y;
    }
    lastChanged = y;
  }
  if (SDL_MUSTLOCK(screen)) {
    SDL_UnlockSurface(screen);
  }
  if (everything) {
    // The whole window is sent, not just the picture, because the border may have been repainted.
    const SDL_Rect all{0, 0, screen->w, screen->h};
    (void)SDL_UpdateWindowSurfaceRects(window_, &all, 1);
  } else if (firstChanged >= 0) {
    // One band from the first to the last changed row: if rows 10 and 20 changed it is 11 rows
    // high, and the unchanged rows between are sent along.
    const SDL_Rect band{to.x, to.y + firstChanged, to.w, lastChanged - firstChanged + 1};
    (void)SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  }
}

void WindowDisplay::PresentSharpBilinear(SDL_Surface* picture, SDL_Surface* screen, const SDL_Rect& to) {
  // Prepare is repeated only when the target rectangle changes, which again relies on the picture
  // keeping its size.
  if (std::memcmp(&to, &sharpRect_, sizeof to) != 0) {
    sharpBilinear_.Prepare(picture->w, picture->h, to.w, to.h);
    sharpRect_ = to;
  }
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) {
    return;
  }
  const bool everything = whole_;
  whole_ = false;
  // The nearest-pixel path keeps its own record of what is shown.
  shown_.clear();
  auto* corner = static_cast<uint8_t*>(screen->pixels) + static_cast<ptrdiff_t>(to.y) * screen->pitch +
                 static_cast<ptrdiff_t>(to.x) * 4;
  // Draw is given the rectangle's top left corner, so the rows it reports count from there and
  // to.y is added back below. First greater than Last means there is nothing to send.
  const SharpBilinear::Rows rows =
      sharpBilinear_.Draw(picture->pixels, static_cast<size_t>(picture->pitch), corner,
                          static_cast<size_t>(screen->pitch), everything);
  if (SDL_MUSTLOCK(screen)) {
    SDL_UnlockSurface(screen);
  }
  if (everything) {
    const SDL_Rect all{0, 0, screen->w, screen->h};
    (void)SDL_UpdateWindowSurfaceRects(window_, &all, 1);
  } else if (rows.First <= rows.Last) {
    const SDL_Rect band{to.x, to.y + rows.First, to.w, rows.Last - rows.First + 1};
    (void)SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  }
}

}  // namespace zandolin::platform
