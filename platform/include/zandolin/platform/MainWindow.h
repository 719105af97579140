#pragma once
// The game's one window: borderless, centred on the screen, showing the 800 x
// 600 picture enlarged by a whole number, or filling the screen. A headless
// window has no display at all: nothing is shown, message boxes go to
// standard error, and there is no input besides what the caller feeds in.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "zandolin/formats/KeyEvent.h"
#include "zandolin/platform/Desktop.h"
#include "zandolin/platform/Input.h"

struct SDL_Window;

namespace zandolin::platform {

inline constexpr const char* kApplicationTitle = "Zandolin";

// Who makes the final enlargement of the picture on the screen.
enum class Enlarger : uint8_t {
  Auto,  // the graphics card where its driver is a real one, else software
  Software,
  Accelerated,  // the graphics card through OpenGL, whatever its driver
};

struct WindowSetup {
  int32_t Scale = 1;  // the window is Scale times 800 x 600; 0: the largest that fits
  bool Fullscreen = false;
  Enlarger Enlarge = Enlarger::Software;
  // How many of this player's game windows came before this one: each moves
  // the window along, so a second game never sits exactly on the first.
  int32_t Place = 0;
  // With Scale 0: the largest 4:3 size that fits the desktop with a margin,
  // whole multiple or not (for a sharp-bilinear picture), instead of the
  // largest whole multiple.
  bool FillDesktop = false;
};

class MainWindow : public Desktop {
 public:
  struct Handlers {
    std::function<void(const formats::KeyEvent&)> OnKey;
    // The system's close command (window manager, Alt+F4, SIGINT).
    std::function<void()> OnCloseRequest;
    // When set, keys come here, with their place and comfort role, instead
    // of to OnKey.
    std::function<void(const WindowKey&)> OnWindowKey;
    std::function<void(const PadEvent&)> OnPad;
    // The window gained (true) or lost the keyboard focus.
    std::function<void(bool)> OnFocus;
    // The window's content was lost (exposed, resized) and must be shown again.
    std::function<void()> OnExposed;
    // A mouse button went down at this window pixel.
    std::function<void(int32_t x, int32_t y)> OnMouseDown;
    // The pointer moved to this window pixel.
    std::function<void(int32_t x, int32_t y)> OnMouseMove;
    // A pad was plugged in while the game ran (true) or one of ours was
    // lost (false), with the name the pad gives itself.
    std::function<void(bool connected, const std::string& name)> OnPadPlugged;
  };

  // Creates the window hidden; Show makes it visible. On failure returns null
  // with error set.
  [[nodiscard]] static std::unique_ptr<MainWindow> Create(bool headless, std::string& error);
  [[nodiscard]] static std::unique_ptr<MainWindow> Create(bool headless, const WindowSetup& setup,
                                                          std::string& error);

  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  [[nodiscard]] bool Headless() const;
  [[nodiscard]] int32_t ClientWidth() const;
  [[nodiscard]] int32_t ClientHeight() const;

  void Show();
  [[nodiscard]] bool Shown() const;
  // The multiple of 800 x 600 the window has when it is not fullscreen.
  [[nodiscard]] int32_t Scale() const;
  [[nodiscard]] bool Fullscreen() const;
  // Between the window and desktop fullscreen; false with error when the
  // system refused.
  [[nodiscard]] bool SetFullscreen(bool fullscreen, std::string& error);
  // Who is to enlarge the picture: Software when the window could not be
  // made for the graphics card, or there is no card to ask.
  [[nodiscard]] Enlarger Enlarge() const;

  // From here on gamepads plugged in (and those already there) send PadEvents.
  // mappingsFile, when it exists, adds game-controller mappings for pads SDL
  // does not know (as SDL_GAMECONTROLLERCONFIG does). Returns what the log
  // should say.
  std::string OpenGamepads(const std::string& mappingsFile);
  void SetCaption(const std::string& caption);
  [[nodiscard]] const std::string& Caption() const;

  // The system's modal box with an OK button, captioned with the application
  // title; returns when it is dismissed. Headless (or with no display to
  // show it on) the text goes to standard error. The game draws its own
  // messages in its window instead (shell/src/MessageScreen.h), since a
  // system box may have no Japanese font.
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
