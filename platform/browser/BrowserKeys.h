#pragma once
// The page's keys: the browser names each key by its place on the keyboard
// (KeyboardEvent.code), and the game wants the USB HID usage of that place
// (as settings.ini binds keys) and the Windows virtual-key code it types.

#include <cstdint>
#include <optional>
#include <string_view>

#include "zandolin/platform/Input.h"

namespace zandolin::platform {

struct PageKey {
  int32_t Scancode = 0;    // USB HID usage
  int32_t VirtualKey = 0;  // 0xFF for keys Windows has no name for, never 0
};

// The key at the browser's place name; none for a place the game does not
// know (the browser keeps such keys).
[[nodiscard]] std::optional<PageKey> PageKeyOf(std::string_view code);

// The shell's own keys, by what the key types (key) and where it is (code).
[[nodiscard]] ComfortKey ComfortOfPageKey(std::string_view key, std::string_view code, bool alt);

}  // namespace zandolin::platform
