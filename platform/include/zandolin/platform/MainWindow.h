#pragma once
// The game's one window: borderless, 800 x 600, centred on the screen. A
// headless window has no display at all: nothing is shown, message boxes go
// to standard error, and there is no input besides what the caller feeds in.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "zandolin/platform/Desktop.h"
#include "zandolin/formats/KeyEvent.h"

struct SDL_Window;

namespace zandolin::platform {

inline constexpr const char* kApplicationTitle = "Zandolin";

class MainWindow : public Desktop {
 public:
  struct Handlers {
    std::function<void(const formats::KeyEvent&)> OnKey;
    // The system's close command (window manager, Alt+F4, SIGINT).
    std::function<void()> OnCloseRequest;
  };

  // Creates the window hidden; Show makes it visible. On failure returns null
  // with error set.
  [[nodiscard]] static std::unique_ptr<MainWindow> Create(bool headless, std::string& error);

  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  [[nodiscard]] bool Headless() const;
  [[nodiscard]] int32_t ClientWidth() const;
  [[nodiscard]] int32_t ClientHeight() const;

  void Show();
  [[nodiscard]] bool Shown() const;
  void SetCaption(const std::string& caption);
  [[nodiscard]] const std::string& Caption() const;

  // Modal box with an OK button, captioned with the application title; returns
  // when it is dismissed. Headless (or with no display to show it on) the
  // text goes to standard error.
  void ShowMessage(const std::string& text);

  // Handles every input event that is waiting, in order, without blocking.
  void PumpEvents(const Handlers& handlers);
  // Blocks until an input event is waiting or timeoutMs has passed.
  void WaitForEvent(int32_t timeoutMs);

  ScreenPoint GetCursorPos() override;
  void SetCursorPos(int32_t x, int32_t y) override;
  ScreenRect WindowRect() override;
  bool HasFocus() override;

  struct Impl;

 private:
  explicit MainWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  friend SDL_Window* NativeWindow(MainWindow& window);
};

// The real millisecond clock: a monotonic counter in milliseconds, cut to 32
// bits like timeGetTime.
class SystemClock final : public MillisecondClock {
 public:
  uint32_t TimeGetTime() override;
};

}  // namespace zandolin::platform
