#pragma once
// A key going down, repeating or going up, by Windows virtual-key code.

#include <cstdint>

namespace zandolin::formats {

enum class KeyAction : uint8_t {
  Down,    // the key went down
  Repeat,  // the keyboard's auto-repeat of a key that is held
  Up,
};

// The virtual-key codes of the keys the game is played with.
inline constexpr int32_t kKeyEnter = 13;
inline constexpr int32_t kKeySpace = 32;
inline constexpr int32_t kKeyLeft = 37;
inline constexpr int32_t kKeyUp = 38;
inline constexpr int32_t kKeyRight = 39;

struct KeyEvent {
  KeyAction Action = KeyAction::Down;
  int32_t Key = 0;  // virtual-key code, never 0
};

}  // namespace zandolin::formats
