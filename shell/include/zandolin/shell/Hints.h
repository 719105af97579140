#pragma once
// The full game's hint line: each control's hint the first time the world
// says it is due, for a few seconds, and a sign's hint while the ball is
// near it. Keys are named as the key table names them, or by the pad's
// buttons when the pad was used last. Shows nothing when hints are off.

#include <bitset>
#include <cstdint>
#include <string>

#include "zandolin/world/Game.h"
#include "zandolin/world/World.h"

namespace zandolin::shell {

// How long a control's hint stays up: 4 s.
inline constexpr int32_t kHintShownFrames = 120;

// The words of hint number (a Hint's), naming keys for the keyboard or
// the pad; empty for a number that is no hint.
[[nodiscard]] std::string HintText(int32_t number, bool pad);

class HintBoard {
 public:
  // After every frame, with what it reported.
  void AfterFrame(const World& g, const FrameResult& frame, bool hintsOn, bool padUsedLast);
  // The line to show now; empty: none.
  [[nodiscard]] const std::string& Line() const { return line_; }

 private:
  std::bitset<kHintCount + 1> shown_;
  Hint showing_ = Hint::None;
  int32_t framesLeft_ = 0;
  std::string line_;
};

}  // namespace zandolin::shell
