#pragma once
// A key going down, repeating or going up, by Windows virtual-key code.

#include <cstdint>

namespace zandolin::formats {

enum class KeyAction : uint8_t {
  Down,    // the key went down
  Repeat,  // the keyboard's auto-repeat of a key that is held
  Up,
};

struct KeyEvent {
  KeyAction Action = KeyAction::Down;
  int32_t Key = 0;  // virtual-key code, never 0 (the game's own: KeyTable.h)
};

}  // namespace zandolin::formats
