/*
 * Turns the browser's place names into the scancode and virtual-key pair the game reads, and picks
 * out the keys the shell answers itself. PageKeyOf works out four regular families by arithmetic
 * and looks the rest up in a fixed table. ComfortOfPageKey goes mainly by what the key types, so
 * mute and volume follow the keyboard's layout. Neither keeps any state, so they can be called in
 * any order.
 */
#include "BrowserKeys.h"

#include <array>
#include <optional>

namespace zandolin::platform {

namespace {

// Windows' code for keys it has no name for.
constexpr int32_t kOther = 0xFF;

struct KeyRow {
  std::string_view Code;
  int32_t Scancode;
  int32_t VirtualKey;
};

// The rows the letters, digits, function keys and keypad digits do not
// make by rule.
constexpr std::array kKeyRows{
    KeyRow{"Enter", 40, 13},
    KeyRow{"NumpadEnter", 88, 13},
    KeyRow{"Escape", 41, 0x1B},
    KeyRow{"Backspace", 42, 0x08},
    KeyRow{"Tab", 43, 0x09},
    KeyRow{"Space", 44, 32},
    KeyRow{"Minus", 45, kOther},
    KeyRow{"Equal", 46, kOther},
    KeyRow{"BracketLeft", 47, kOther},
    KeyRow{"BracketRight", 48, kOther},
    KeyRow{"Backslash", 49, kOther},
    KeyRow{"Semicolon", 51, kOther},
    KeyRow{"Quote", 52, kOther},
    KeyRow{"Backquote", 53, kOther},
    KeyRow{"Comma", 54, kOther},
    KeyRow{"Period", 55, kOther},
    KeyRow{"Slash", 56, kOther},
    KeyRow{"CapsLock", 57, 0x14},
    KeyRow{"PrintScreen", 70, kOther},
    KeyRow{"ScrollLock", 71, kOther},
    KeyRow{"Pause", 72, 0x13},
    KeyRow{"Insert", 73, 0x2D},
    KeyRow{"Home", 74, 0x24},
    KeyRow{"PageUp", 75, 0x21},
    KeyRow{"Delete", 76, 0x2E},
    KeyRow{"End", 77, 0x23},
    KeyRow{"PageDown", 78, 0x22},
    KeyRow{"ArrowRight", 79, 39},
    KeyRow{"ArrowLeft", 80, 37},
    KeyRow{"ArrowDown", 81, 40},
    KeyRow{"ArrowUp", 82, 38},
    KeyRow{"NumLock", 83, kOther},
    KeyRow{"NumpadDivide", 84, 0x6F},
    KeyRow{"NumpadMultiply", 85, 0x6A},
    KeyRow{"NumpadSubtract", 86, 0x6D},
    KeyRow{"NumpadAdd", 87, 0x6B},
    KeyRow{"NumpadDecimal", 99, 0x6E},
    KeyRow{"IntlBackslash", 100, kOther},
    KeyRow{"ContextMenu", 101, kOther},
    KeyRow{"ControlLeft", 224, 0x11},
    KeyRow{"ShiftLeft", 225, 0x10},
    KeyRow{"AltLeft", 226, 0x12},
    KeyRow{"MetaLeft", 227, kOther},
    KeyRow{"ControlRight", 228, 0x11},
    KeyRow{"ShiftRight", 229, 0x10},
    KeyRow{"AltRight", 230, 0x12},
    KeyRow{"MetaRight", 231, kOther},
};

}  // namespace

std::optional<PageKey> PageKeyOf(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    // HID usages run in alphabet order, so KeyA gives 4 and KeyZ gives 29. The virtual key is the
    // capital letter's own character code.
    return PageKey{4 + (code[3] - 'A'), code[3]};
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    // HID places 0 after 9: Digit1 gives 30, Digit9 gives 38 and Digit0 gives 39.
    return PageKey{code[5] == '0' ? 39 : 30 + (code[5] - '1'), code[5]};
  }
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') {
    // The scancode puts 0 last (Numpad1 is 89, Numpad0 is 98) but the virtual key puts it first,
    // at 0x60.
    return PageKey{code[6] == '0' ? 98 : 89 + (code[6] - '1'), 0x60 + (code[6] - '0')};
  }
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (const char c : code.substr(1)) {
      if (c < '0' || c > '9') {
        return std::nullopt;
      }
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) {
      // F1 gives 58 and 0x70, F12 gives 69 and 0x7B.
      return PageKey{57 + n, 0x70 + n - 1};
    }
    return std::nullopt;
  }
  for (const KeyRow& row : kKeyRows) {
    if (row.Code == code) {
      return PageKey{row.Scancode, row.VirtualKey};
    }
  }
  return std::nullopt;
}

ComfortKey ComfortOfPageKey(std::string_view key, std::string_view code, bool alt) {
  // Tested before Alt is turned away below, since Alt+Enter is itself a shell key.
  if (code == "F11" || (alt && (code == "Enter" || code == "NumpadEnter"))) {
    return ComfortKey::Fullscreen;
  }
  if (alt) {
    return ComfortKey::None;
  }
  if (key == "m" || key == "M") {
    return ComfortKey::Mute;
  }
  if (key == "-" || code == "NumpadSubtract") {
    return ComfortKey::VolumeDown;
  }
  // The unshifted "=" counts too, so a layout with plus above it needs no Shift.
  if (key == "=" || key == "+" || code == "NumpadAdd") {
    return ComfortKey::VolumeUp;
  }
  return ComfortKey::None;
}

}  // namespace zandolin::platform
