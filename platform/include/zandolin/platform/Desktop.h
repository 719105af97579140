#pragma once
// What the frame loop needs from the desktop around the game: the millisecond
// clock and the mouse cursor with the window it is kept inside. Abstract so the
// loop can run against a scripted clock and pointer.

#include <cstdint>

namespace zandolin::platform {

struct ScreenPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

// The window's outer rectangle in screen pixels. The main window is
// borderless, so this is also its client area.
struct ScreenRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

class MillisecondClock {
 public:
  virtual ~MillisecondClock() = default;
  // timeGetTime: milliseconds on a 32-bit counter that wraps; only
  // differences between two readings mean anything.
  [[nodiscard]] virtual uint32_t TimeGetTime() = 0;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  [[nodiscard]] virtual ScreenPoint GetCursorPos() = 0;
  virtual void SetCursorPos(int32_t x, int32_t y) = 0;
  [[nodiscard]] virtual ScreenRect WindowRect() = 0;
  // Whether the game window has keyboard focus.
  [[nodiscard]] virtual bool HasFocus() = 0;
};

}  // namespace zandolin::platform
