#pragma once
// For the rest of platform/ only: the SDL renderer behind a Video and the
// SDL texture behind a DeviceTexture.

#include <SDL.h>
#include <SDL_ttf.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "WindowDisplay.h"
#include "zandolin/platform/Texture.h"
#include "zandolin/platform/Video.h"

namespace zandolin::platform {

struct Video::Impl {
  Impl() = default;
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The renderer's one target. Its pixels are aimed at whichever of our own
  // pictures below is being drawn, so the game's own code can work on the
  // back buffer's pixels between the renderer's draws.
  SDL_Surface* Offscreen = nullptr;  // owned; the picture, headless or not
  void* OwnPixels = nullptr;         // Offscreen's own, where the window's picture is composed
  std::vector<uint32_t> BackBuffer;  // the frame being drawn, ARGB row by row
  std::vector<uint32_t> Canvas;      // the window's picture: last present plus text
  // With a window: what puts the picture on it, enlarged.
  std::unique_ptr<WindowDisplay> Display;
  MainWindow* Window = nullptr;
  PictureFit Fit = PictureFit::Whole;
  bool Composed = false;
  SDL_Renderer* Renderer = nullptr;  // owned
  int W = 0;
  int H = 0;
  DeviceCaps Caps;
  DeviceLog Log;
  bool EventsReady = false;
  // Set from the event watch when the renderer reports lost targets, or the
  // whole device lost and made anew (then every texture must be made again).
  std::atomic<bool> Lost{false};
  std::atomic<bool> DeviceRecreated{false};
  std::vector<DeviceTexture*> Textures;

  bool LifeVisible = true;
  int32_t LifeWidth = 691;

  bool TtfReady = false;
  bool FontLooked = false;
  std::string FontFile;
  TTF_Font* Font = nullptr;
  int FontPoints = 0;
  SDL_Texture* Label = nullptr;
  std::string LabelText;
  int LabelW = 0;
  int LabelH = 0;
  // WriteText's fonts by size and its words already made, by size, colour
  // and text: a card writes the same few lines every frame.
  std::map<int, TTF_Font*> Fonts;
  struct Words {
    SDL_Texture* Texture = nullptr;
    int W = 0;
    int H = 0;
  };
  std::map<std::tuple<int, uint32_t, std::string>, Words> WordCache;

  [[nodiscard]] TTF_Font* FontOfSize(int pointSize);
  void ForgetWords();
  [[nodiscard]] bool CreateTargets(std::string& error);
  void DestroyTargets();
  // The renderer draws into pixels (W x H, the offscreen's rows) from now
  // on, once what was queued for the pictures before has been drawn.
  void Aim(void* pixels);
  void AimAtBackBuffer() { Aim(BackBuffer.data()); }
  // The canvas with the controls over it into pixels.
  void Compose(void* pixels);
  [[nodiscard]] bool EnsureFont(int pointSize);
};

Video::Impl& VideoImpl(Video& video);

struct DeviceTexture::Surface {
  Surface() = default;
  ~Surface() {
    if (Texture != nullptr) {
      SDL_DestroyTexture(Texture);
    }
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  SDL_Texture* Texture = nullptr;
  bool Smooth = false;
};

}  // namespace zandolin::platform
