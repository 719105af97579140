#pragma once
// Windows virtual-key codes for the keys of a PC keyboard, from SDL's key
// codes. Takes the SDL_Keycode as a plain int so no SDL header leaks out.

#include <cstdint>

namespace zandolin::platform {

// Enter and keypad Enter 13, Space 32, arrows 37..40, letters and digits their
// upper-case ASCII code, the common control keys their Windows codes, and any
// other key 0xFF: never 0, since 0 means "no key" to the game.
[[nodiscard]] int32_t VirtualKeyFromSdl(int32_t sdlKeycode);

}  // namespace zandolin::platform
