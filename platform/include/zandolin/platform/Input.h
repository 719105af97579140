#pragma once
// Input as the window hands it over, before the shell decides what reaches
// the game: keys with their place on the keyboard, and gamepads.

#include <cstdint>

#include "zandolin/formats/KeyEvent.h"
#include "zandolin/formats/KeyTable.h"

namespace zandolin::platform {

// Keys the shell keeps for itself (by what the key types, not where it is).
enum class ComfortKey : uint8_t {
  None,
  Fullscreen,  // F11, or Enter with Alt held
  Mute,        // M
  VolumeDown,  // - and the keypad's minus
  VolumeUp,    // = and the keypad's plus
};

struct WindowKey {
  formats::KeyEvent Event;
  // USB HID usage of the key's place on the keyboard (SDL's scancode).
  int32_t Scancode = 0;
  ComfortKey Comfort = ComfortKey::None;
};

// What a gamepad has: the key table's pad controls (KeyTable.h).
using formats::PadControl;

struct PadEvent {
  enum class Kind : uint8_t { Button, Axis, Removed };
  Kind What = Kind::Button;
  int32_t Pad = 0;  // stays the same while the pad is plugged in
  PadControl Control = PadControl::Other;
  bool Pressed = false;  // buttons
  int32_t Value = 0;     // axes: -32768 to 32767
};

}  // namespace zandolin::platform
