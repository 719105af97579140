#pragma once
// Decides what of the keyboard and the gamepads reaches the game. Comfort
// keys (fullscreen, mute, volume) stop here. A key bound in the settings and
// a pad's buttons and stick become the game's own keys, so they go through
// the same key handlers and latch and are recorded as keys.
//
// When more than one key or pad holds the same game key, letting one of them
// go does not let the game key go while a bound key or a pad still holds it;
// keys of the keyboard on their own behave exactly as they always have.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "zandolin/platform/Input.h"
#include "zandolin/shell/Settings.h"

namespace zandolin::shell {

// Stick travel, of 32767, beyond which it presses a direction, and within
// which a pressed direction is let go again.
inline constexpr int32_t kStickPress = 16000;
inline constexpr int32_t kStickRelease = 12000;
// A volume key held down steps the volume again at most this often, in
// milliseconds, however fast the keyboard repeats: 0 to 100 in about a
// second and a half, slow enough to stop where the player means to.
inline constexpr uint32_t kVolumeRepeatMs = 150;

class InputRouter {
 public:
  std::function<void(const formats::KeyEvent&)> ToGame;
  std::function<void(platform::ComfortKey)> OnComfort;
  // True while the full game's menu is up: a pad's A then chooses and its B
  // goes back, as Enter and Esc do, instead of jumping and rolling faster.
  std::function<bool()> InMenu;

  explicit InputRouter(const Settings& settings);
  // The bindings changed (the options screen): keys bound from now on.
  void Rebind(const Settings& settings);

  void HandleKey(const platform::WindowKey& key);
  void HandlePad(const platform::PadEvent& event);
  // Every game key a pad holds goes up (the window lost the focus, and the
  // pads are not heard until it comes back).
  void ReleasePads();
  // Whether the last game key pressed came from a pad, so hints name its
  // buttons instead of keys.
  [[nodiscard]] bool PadUsedLast() const { return padUsedLast_; }

 private:
  enum class Source : uint8_t { Keyboard, BoundKey, Pad };
  struct Holder {
    Source From = Source::Keyboard;
    int32_t Pad = 0;
    int32_t Code = 0;  // scancode, or the pad control (a stick's direction for the stick)
    bool operator==(const Holder&) const = default;
  };
  struct StickState {
    int32_t Pad = 0;
    bool Left = false;
    bool Right = false;
  };

  void Press(const Holder& holder, int32_t vk, formats::KeyAction action);
  void Release(const Holder& holder);
  void ReleaseIf(const std::function<bool(const Holder&)>& which);
  // The game key a pad control presses, or 0.
  [[nodiscard]] int32_t PadKey(platform::PadControl c) const;
  StickState& Stick(int32_t pad);

  std::array<int32_t, 512> bound_{};                           // scancode -> virtual key, 0 unbound
  std::array<int32_t, formats::kPadControlCount> padBound_{};  // the same for pad buttons
  // Held game keys: who holds which virtual key.
  std::vector<std::pair<Holder, int32_t>> held_;
  std::vector<int32_t> swallowed_;  // scancodes of comfort keys that are down
  std::vector<StickState> sticks_;
  bool padUsedLast_ = false;
  uint32_t lastVolumeStep_ = 0;  // WindowKey::Time of the last volume step
};

// Whether frames run: not while the window is away from the focus, when the
// player wants that. Frames run until the first loss of the focus, since a
// window may never be told it has it (a bare X server).
class FocusPause {
 public:
  explicit FocusPause(bool enabled) : enabled_(enabled) {}
  [[nodiscard]] bool Paused() const { return paused_; }
  // The player changed the setting; it holds from the next change of focus.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // The window gained or lost the focus. True when this stops or starts
  // the frames.
  bool FocusChanged(bool focused);

 private:
  bool enabled_;
  bool paused_ = false;
};

}  // namespace zandolin::shell
