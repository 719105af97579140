#pragma once
// The drawing device: an 800 x 600 back buffer that frames are drawn into and
// presented from, on the window's renderer or, headless, on an offscreen
// software target. Both take the same code path.

#include <cstdint>
#include <memory>
#include <string>

namespace zandolin::platform {

class MainWindow;

class Video {
 public:
  // Renderer for the window's client area.
  [[nodiscard]] static std::unique_ptr<Video> CreateForWindow(MainWindow& window, std::string& error);
  // Offscreen software target of the given size; needs no display.
  [[nodiscard]] static std::unique_ptr<Video> CreateOffscreen(int width, int height, std::string& error);

  virtual ~Video() = default;
  [[nodiscard]] virtual int Width() const = 0;
  [[nodiscard]] virtual int Height() const = 0;

  // The picture the player sees: the last presented back buffer, with the
  // form's controls over it. Written as PNG; false with error on failure.
  [[nodiscard]] virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
};

}  // namespace zandolin::platform
