#pragma once
// Input as the window hands it over, before the shell decides what reaches
// the game: keys with their place on the keyboard, and gamepads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// How help and the documents name the comfort keys and what they do; the
// keys themselves are told apart where the window reads them.
struct ComfortKeyRow {
  ComfortKey Key = ComfortKey::None;
  std::string_view Label;
  std::string_view Help;
};
inline constexpr std::array kComfortKeyTable{
    ComfortKeyRow{ComfortKey::Fullscreen, "F11, Alt+Enter", "switch between the window and fullscreen"},
    ComfortKeyRow{ComfortKey::Mute, "M", "mute and unmute the effects and the music"},
    ComfortKeyRow{ComfortKey::VolumeDown, "- (and the keypad's minus)", "volume down by a tenth"},
    ComfortKeyRow{ComfortKey::VolumeUp, "= (and the keypad's plus)", "volume up by a tenth"},
};
static_assert(
    [] {
      for (size_t i = 0; i < kComfortKeyTable.size(); ++i) {
        if (kComfortKeyTable[i].Key != static_cast<ComfortKey>(i + 1)) {
          return false;
        }
      }
      return kComfortKeyTable.size() == static_cast<size_t>(ComfortKey::VolumeUp);
    }(),
    "every comfort key but None has its row, in the enum's order");

struct WindowKey {
  formats::KeyEvent Event;
  // USB HID usage of the key's place on the keyboard (SDL's scancode).
  int32_t Scancode = 0;
  ComfortKey Comfort = ComfortKey::None;
  // When it happened, in milliseconds of a clock that only goes forward.
  uint32_t Time = 0;
};

// What a gamepad has: the key table's pad controls (KeyTable.h).
using formats::PadControl;

// Trigger travel, of 32767, beyond which a trigger is pressed as a button,
// and within which a pressed one is let go: a little hysteresis, so a
// finger resting near the point does not chatter.
inline constexpr int32_t kTriggerPress = 16000;
inline constexpr int32_t kTriggerRelease = 12000;
// Whether a trigger is down now, from whether it was and its travel.
[[nodiscard]] constexpr bool TriggerDown(bool wasDown, int32_t travel) {
  return wasDown ? travel > kTriggerRelease : travel >= kTriggerPress;
}

struct PadEvent {
  enum class Kind : uint8_t { Button, Axis, Removed };
  Kind What = Kind::Button;
  int32_t Pad = 0;  // stays the same while the pad is plugged in
  PadControl Control = PadControl::Other;
  bool Pressed = false;  // buttons
  int32_t Value = 0;     // axes: -32768 to 32767
};

}  // namespace zandolin::platform
