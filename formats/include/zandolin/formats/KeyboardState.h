#pragma once
// GetKeyState for the keys the game steers with: which keys are down as of the
// last key event handled. Kept from the events themselves rather than asked of
// the live keyboard, so a frame sees exactly the events handled before it and
// a replayed session sees only its replayed keys.

#include <bitset>
#include <cstdint>

#include "zandolin/formats/KeyEvent.h"

namespace zandolin::formats {

class KeyboardState {
 public:
  void Handle(const KeyEvent& event) {
    if (!InRange(event.Key)) {
      return;
    }
    down_.set(static_cast<size_t>(event.Key), event.Action != KeyAction::Up);
  }

  [[nodiscard]] bool IsDown(int32_t key) const {
    return InRange(key) && down_.test(static_cast<size_t>(key));
  }

 private:
  // Virtual-key codes are 16-bit.
  static constexpr int32_t kCodes = 0x10000;
  [[nodiscard]] static bool InRange(int32_t key) { return key > 0 && key < kCodes; }
  std::bitset<kCodes> down_;
};

}  // namespace zandolin::formats
