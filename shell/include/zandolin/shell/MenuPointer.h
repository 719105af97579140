#pragma once
// The mouse in the full game's pause menu. The menu is the world's, and what
// it chooses (a restart, the title) must replay exactly, so the mouse
// changes it only through keys the recording holds: hovering a line presses
// Up or Down until the menu stands on it, a click there presses Enter.
//
// The world sees a key only when it is down across a frame, so each press
// goes down in one frame and up in the next.

#include <cstdint>
#include <optional>
#include <vector>

#include "zandolin/formats/KeyEvent.h"
#include "zandolin/world/World.h"

namespace zandolin::shell {

class MenuPointer {
 public:
  // The pointer moved onto line of the menu (nothing: off every line).
  void Hover(std::optional<int32_t> line);
  // A button went down over line; off every line it does nothing.
  void Click(std::optional<int32_t> line);
  // The player pressed a key of their own for the next frame: the keyboard
  // wins, and what the pointer was on its way to do is dropped, so no press
  // of the pointer's hides the player's in the same frame.
  void KeyPressed();
  // The keys for the frame about to run, given the world as the frame finds it.
  [[nodiscard]] std::vector<formats::KeyEvent> ForFrame(const World& g);

 private:
  std::optional<int32_t> target_;
  bool choose_ = false;
  bool yield_ = false;
  int32_t held_ = 0;  // the virtual key pressed last frame, 0: none
};

}  // namespace zandolin::shell
