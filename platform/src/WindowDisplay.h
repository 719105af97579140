#pragma once
// For the rest of platform/ only: puts the finished 800 x 600 picture on the
// window, enlarged. The picture itself is always made by the software
// renderer; only this last step may go to the graphics card.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zandolin/platform/SharpBilinear.h"
#include "zandolin/platform/Video.h"

namespace zandolin::platform {

class WindowDisplay {
 public:
  // accelerate: try OpenGL; Auto keeps it only when the driver is a real one.
  [[nodiscard]] static std::unique_ptr<WindowDisplay> Create(SDL_Window* window, bool accelerate,
                                                             bool evenOnSoftwareDriver, DeviceLog& log);
  ~WindowDisplay();
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // picture: 800 x 600, 32-bit xRGB. fill: whether the picture may take any
  // 4:3 size (fullscreen fit) rather than whole multiples.
  void Present(SDL_Surface* picture, PictureFit fit, bool fill);
  // The window's own pixels when the picture would only be copied onto them
  // as it is (software, not enlarged, same layout and row length), so it can
  // be made there directly; null otherwise. PresentDirect then shows it.
  [[nodiscard]] SDL_Surface* DirectSurface(const SDL_Surface* picture, bool fill);
  void PresentDirect();
  // The window lost what it showed: the next Present puts all of it back.
  void Invalidate();
  // After the device was made anew, its texture is gone.
  void Reset();
  [[nodiscard]] const std::string& Name() const { return name_; }

 private:
  WindowDisplay() = default;
  void PresentSoftware(SDL_Surface* picture, bool anySize, bool smooth, bool sharpBilinear);
  void PresentAccelerated(SDL_Surface* picture, bool anySize, bool smooth, bool sharpBilinear);
  // The sharp-bilinear enlargement onto the window's own pixels.
  void PresentSharpBilinear(SDL_Surface* picture, SDL_Surface* screen, const SDL_Rect& to);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // owned; null on the software path
  SDL_Texture* texture_ = nullptr;
  // Sharp bilinear on the graphics card: the picture enlarged by a whole
  // factor, nearest pixel, then smoothed onto the window.
  SDL_Texture* enlarged_ = nullptr;
  int enlargedFactor_ = 0;
  SharpBilinear sharpBilinear_;
  SDL_Rect sharpRect_{0, 0, 0, 0};
  std::string name_ = "software";
  // Source column of every column of the enlarged picture, for its width.
  std::vector<int> columns_;
  // The picture as the window shows it now, to find the rows that changed.
  std::vector<uint32_t> shown_;
  bool whole_ = true;
  SDL_Rect lastRect_{0, 0, 0, 0};
  int lastW_ = 0;
  int lastH_ = 0;
};

// Where the picture goes in an area of w x h: the largest whole multiple,
// or (fill) the largest 4:3 rectangle, centred.
[[nodiscard]] SDL_Rect PictureRect(int w, int h, int pictureW, int pictureH, bool fill);
// Whether a fit fills its area at any size rather than by whole multiples:
// sharp bilinear always, as it is the fit that sizes windows freely; the
// other fits but Whole only in fullscreen. Where the picture is drawn and
// where the mouse finds it must agree on this.
[[nodiscard]] constexpr bool FillsAnySize(PictureFit fit, bool fullscreen) {
  return fit == PictureFit::SharpBilinear || (fullscreen && fit != PictureFit::Whole);
}

}  // namespace zandolin::platform
