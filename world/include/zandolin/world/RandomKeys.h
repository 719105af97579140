#pragma once
// A seeded, reproducible stream of key events that plays the game the way a
// restless player would: it picks stages on the title screen, starts them,
// rolls, jumps with short and long holds, dashes, pauses and resumes. Used to
// soak the game and to measure how far a careless player gets into a stage;
// the same seed gives the same events on every machine, and --record writes
// them out as a replay. It is a player, not a rule: it sits beside the core,
// free of SDL, so the headless runner and the tools play the same way.

#include <array>
#include <cstdint>
#include <vector>

#include "zandolin/formats/KeyEvent.h"
#include "zandolin/world/World.h"

namespace zandolin {

// splitmix64: small, fast, and its output is fixed by its definition, unlike
// the standard library's distributions, which differ between versions.
class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // 0 to n - 1; n must be at least 1. The bias of the remainder is far below
  // anything a soak could notice.
  int32_t Below(int32_t n);
  // True once in n calls on average.
  bool OneIn(int32_t n) { return Below(n) == 0; }
  // lo to hi, both included.
  int32_t Between(int32_t lo, int32_t hi) { return lo + Below(hi - lo + 1); }

 private:
  uint64_t state_;
};

// What the player sees of the game before a frame: the state left by the
// previous frame and the stage numbers.
struct GameView {
  GameState State = GameState::Title;
  int32_t StageNo = 1;
  int32_t StageCount = 1;
};

class RandomKeys {
 public:
  explicit RandomKeys(uint64_t seed) : random_(seed) {}

  // The key events to deliver before the next frame, in order.
  [[nodiscard]] std::vector<formats::KeyEvent> ForFrame(const GameView& view);

 private:
  // The keys the player uses, with how many more frames each stays down.
  enum Slot : uint8_t { kLeft, kRight, kUp, kSpace, kEnter, kOther, kSlots };
  // The key of a slot before kOther.
  static int32_t SlotCode(Slot slot);

  void Press(Slot slot, int32_t key, int32_t frames, std::vector<formats::KeyEvent>& out);
  [[nodiscard]] bool AnyHeld() const;
  void OnTitle(const GameView& view, std::vector<formats::KeyEvent>& out);
  void OnPlay(std::vector<formats::KeyEvent>& out);
  void OnPause(std::vector<formats::KeyEvent>& out);

  SplitMix64 random_;
  std::array<int32_t, kSlots> heldFor_{};  // 0: up
  std::array<int32_t, kSlots> heldKey_{};
  // Title plan: stage changes still to make, their direction, and the
  // frames to wait before the next press (the latch needs a frame with no
  // key down between two presses).
  bool planned_ = false;
  int32_t movesLeft_ = 0;
  bool movesRight_ = true;
  int32_t titleWait_ = 0;
};

}  // namespace zandolin
