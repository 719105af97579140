// Key codes as the game sees them, from SDL's.

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/platform/VirtualKeys.h"

namespace zandolin::platform {
namespace {

struct KeyCase {
  SDL_Keycode Sdl;
  int32_t Vk;
};

class VirtualKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyTest, MapsToTheWindowsCode) { EXPECT_EQ(VirtualKeyFromSdl(GetParam().Sdl), GetParam().Vk); }

// Several keys may share a code, as both Enter keys give 13. SDL names letters by their lower case
// character, Windows by the capital, so 97 must become 65.
INSTANTIATE_TEST_SUITE_P(Keys, VirtualKeyTest,
                         ::testing::Values(KeyCase{SDLK_RETURN, 13}, KeyCase{SDLK_KP_ENTER, 13},
                                           KeyCase{SDLK_SPACE, 32}, KeyCase{SDLK_LEFT, 37},
                                           KeyCase{SDLK_UP, 38}, KeyCase{SDLK_RIGHT, 39},
                                           KeyCase{SDLK_DOWN, 40}, KeyCase{SDLK_a, 'A'}, KeyCase{SDLK_z, 'Z'},
                                           KeyCase{SDLK_0, '0'}, KeyCase{SDLK_9, '9'},
                                           KeyCase{SDLK_ESCAPE, 27}, KeyCase{SDLK_F1, 0x70},
                                           KeyCase{SDLK_F12, 0x7B}, KeyCase{SDLK_KP_5, 0x65},
                                           KeyCase{SDLK_LSHIFT, 0x10}));

TEST(VirtualKeyTest, EveryOtherKeyHasSomeCodeOtherThanZero) {
  // SDLK_UNKNOWN is itself 0 and must still not map to 0. 0x40000999 has SDL's scancode bit set,
  // but 0x999 lies beyond its last scancode.
  for (const SDL_Keycode k : std::initializer_list<SDL_Keycode>{
           SDLK_MENU, SDLK_VOLUMEUP, SDLK_AUDIOPLAY, SDLK_F24, SDLK_APPLICATION, SDLK_UNKNOWN, 0x40000999}) {
    EXPECT_NE(VirtualKeyFromSdl(k), 0) << k;
  }
}

// A game key no key of the keyboard types could only be pressed by a
// binding or a pad.
TEST(VirtualKeyTest, EveryGameKeyHasAKeyThatTypesIt) {
  std::set<int32_t> typed;
  // Two sweeps are needed: SDL codes for character keys are the characters themselves, below 128
  // here, while keys such as the arrows carry a scancode with a high bit set, which the second
  // loop builds.
  for (SDL_Keycode k = 0; k < 128; ++k) {
    typed.insert(VirtualKeyFromSdl(k));
  }
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    typed.insert(VirtualKeyFromSdl(SDL_SCANCODE_TO_KEYCODE(s)));
  }
  // A set holds a code at most once, so a count of 1 means that some key gives it.
  for (const formats::KeyRow& row : formats::kKeyTable) {
    EXPECT_TRUE(typed.count(row.Code) == 1) << row.Label;
  }
}

}  // namespace
}  // namespace zandolin::platform
