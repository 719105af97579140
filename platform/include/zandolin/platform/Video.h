#pragma once
// The drawing device: an 800 x 600 back buffer that frames are drawn into and
// presented from, on the window's renderer or, headless, on an offscreen
// software target. Both take the same code path.
//
// What the player sees is not the back buffer but the window: the last
// presented picture, text written onto the window after that present, and
// the form's controls (the life bar) over everything.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/formats/TexturePixels.h"
#include "zandolin/platform/VideoLog.h"

namespace zandolin::platform {

class MainWindow;
class DeviceTexture;

// The device speaks the texel code's formats and limits.
using formats::DeviceCaps;
using formats::PixelFormat;

// How a fullscreen window is filled: the largest whole multiple of the
// picture on black, or the largest 4:3 picture, sharp or smoothed. Sharp
// bilinear fills any window too, which may then be of any size: each pixel
// a square of the nearest whole size, smoothed to the final size.
enum class PictureFit : uint8_t { Whole, Sharp, Smooth, SharpBilinear };

class Video {
 public:
  // TestCooperativeLevel results.
  static constexpr int32_t kOk = 0;
  static constexpr int32_t kDeviceLost = static_cast<int32_t>(0x88760868U);
  static constexpr int32_t kDeviceNotReset = static_cast<int32_t>(0x88760869U);

  // The window's picture is made exactly as the offscreen target makes it and
  // then enlarged onto the window: by the graphics card or in software, as
  // the window was made for (MainWindow's Enlarger).
  [[nodiscard]] static std::unique_ptr<Video> CreateForWindow(MainWindow& window, std::string& error);
  [[nodiscard]] static std::unique_ptr<Video> CreateForWindow(MainWindow& window, PictureFit fit,
                                                              std::string& error);
  // Offscreen software target of the given size; needs no display.
  [[nodiscard]] static std::unique_ptr<Video> CreateOffscreen(int width, int height, std::string& error);
  [[nodiscard]] static std::unique_ptr<Video> CreateOffscreen(int width, int height, const DeviceCaps& caps,
                                                              std::string& error);

  ~Video();
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  [[nodiscard]] const DeviceCaps& Caps() const;
  // The device's debug log; textures write their loading and failures here.
  [[nodiscard]] DeviceLog& Log();

  // The frame protocol. A lost device (the renderer reported its targets or
  // itself reset) answers kDeviceNotReset until ResetDevice has run, which
  // rebuilds the targets and uploads every texture again from its kept
  // pixels. A failed reset returns false with the reason.
  [[nodiscard]] int32_t TestCooperativeLevel() const;
  [[nodiscard]] bool ResetDevice(std::string& error);
  void BeginScene();
  void EndScene();
  // The back buffer becomes the window's picture; text written on the
  // window before is gone. The back buffer is discarded: until the next
  // Clear its content is undefined.
  void Present();

  // Text onto the window over the presented picture, as the form's canvas
  // writes it: the form's font at pointSize (96 DPI), window-text black on
  // the form's aqua, top-left corner at client pixel (x, y). It stays until
  // the next Present. Without any usable font nothing is written.
  void TextOut(int x, int y, std::string_view utf8, int pointSize);
  // The full game's own writing onto the window, like TextOut but smoothed,
  // in any colour (ARGB) and over what is there rather than on a box. The
  // width it took in pixels, 0 when nothing could be written.
  int WriteText(int x, int y, std::string_view utf8, int pointSize, uint32_t argb);
  // How wide WriteText would write utf8, in pixels; 0 without a font.
  [[nodiscard]] int TextWidth(std::string_view utf8, int pointSize);
  // A box onto the window over the presented picture, blended by the
  // colour's alpha; it stays until the next Present.
  void FillBox(int x, int y, int width, int height, uint32_t argb);

  // The life bar control Life (red box, left 40, top 8, height 33).
  void SetLifeBar(bool visible, int32_t width);
  // Puts the window picture with its controls on the screen.
  void ShowWindow();
  // Puts the last window picture on the screen again, at the window's size
  // as it now is (after fullscreen was switched, or the window was exposed).
  void RefreshWindow();
  // The picture pixel under a pixel of the window, as the picture is
  // enlarged and placed there now; false outside the picture.
  [[nodiscard]] bool PictureAt(int windowX, int windowY, int& x, int& y);
  // What enlarges the picture onto the window: "software" or the renderer.
  [[nodiscard]] std::string EnlargedBy() const;

  // The window picture with its controls, ARGB, row by row.
  [[nodiscard]] bool ReadWindow(std::vector<uint32_t>& argb, std::string& error);
  // The same, written as PNG; false with error on failure.
  [[nodiscard]] bool SaveScreenshot(const std::string& path, std::string& error);

  struct Impl;

 private:
  explicit Video(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  friend Impl& VideoImpl(Video& video);
};

}  // namespace zandolin::platform
