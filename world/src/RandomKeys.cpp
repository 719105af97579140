#include "zandolin/world/RandomKeys.h"

#include <algorithm>

#include "zandolin/world/World.h"

namespace zandolin {

namespace {

using formats::KeyAction;
using formats::KeyEvent;

// Keys that do nothing in the game but still move the latch: Down, A, Escape,
// Shift.
constexpr std::array<int32_t, 4> kIdleKeys{40, 65, 27, 16};
constexpr auto kIdleKeyCount = static_cast<int32_t>(kIdleKeys.size());

}  // namespace

uint64_t SplitMix64::Next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  uint64_t z = state_;
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31U);
}

int32_t SplitMix64::Below(int32_t n) {
  return static_cast<int32_t>(Next() % static_cast<uint64_t>(std::max(n, 1)));
}

std::vector<KeyEvent> RandomKeys::ForFrame(const GameView& view) {
  std::vector<KeyEvent> out;
  // Keys already down: now and then the keyboard's auto-repeat, and the
  // release once their time is up.
  for (int s = 0; s < kSlots; ++s) {
    if (heldFor_[s] == 0) {
      continue;
    }
    if (--heldFor_[s] == 0) {
      out.push_back({KeyAction::Up, heldKey_[s]});
    } else if (s != kOther && random_.OneIn(10)) {
      out.push_back({KeyAction::Repeat, heldKey_[s]});
    }
  }

  if (view.State != GameState::Title) {
    planned_ = false;
  }
  switch (view.State) {
    case GameState::Title:
      OnTitle(view, out);
      break;
    case GameState::Play:
      OnPlay(out);
      break;
    case GameState::Pause:
      OnPause(out);
      break;
    default:
      // The clear frame and the game-over fall take no input.
      break;
  }
  return out;
}

void RandomKeys::Press(Slot slot, int32_t key, int32_t frames, std::vector<KeyEvent>& out) {
  heldFor_[slot] = frames;
  heldKey_[slot] = key;
  out.push_back({KeyAction::Down, key});
}

bool RandomKeys::AnyHeld() const {
  return std::any_of(heldFor_.begin(), heldFor_.end(), [](int32_t n) { return n > 0; });
}

void RandomKeys::OnTitle(const GameView& view, std::vector<KeyEvent>& out) {
  if (!planned_) {
    // k presses one way from the shown stage reach every stage equally
    // often; now and then a whole extra round goes through the wrap.
    planned_ = true;
    const int32_t count = std::max(view.StageCount, 1);
    movesLeft_ = random_.Below(count) + (random_.OneIn(4) ? count : 0);
    movesRight_ = !random_.OneIn(3);
    titleWait_ = random_.Between(1, 10);
  }
  // One press at a time, each after a frame with no key down, so every
  // press is a fresh one.
  if (AnyHeld()) {
    return;
  }
  if (titleWait_ > 0) {
    --titleWait_;
    return;
  }
  titleWait_ = random_.Between(1, 4);
  if (random_.OneIn(8)) {
    Press(kOther, random_.OneIn(2) ? kSlotKeys[kUp] : kIdleKeys[random_.Below(kIdleKeyCount)],
          random_.Between(1, 3), out);
  } else if (movesLeft_ > 0) {
    --movesLeft_;
    const Slot slot = movesRight_ ? kRight : kLeft;
    Press(slot, kSlotKeys[slot], random_.Between(1, 3), out);
  } else {
    Press(kEnter, kSlotKeys[kEnter], random_.Between(1, 3), out);
  }
}

void RandomKeys::OnPlay(std::vector<KeyEvent>& out) {
  // Rolling, mostly to the right where the stages lead; sometimes both
  // arrows at once.
  if (heldFor_[kLeft] == 0 && heldFor_[kRight] == 0 && random_.OneIn(6)) {
    const Slot slot = random_.Below(5) < 3 ? kRight : kLeft;
    Press(slot, kSlotKeys[slot], random_.Between(4, 90), out);
    if (random_.OneIn(20)) {
      const Slot other = slot == kRight ? kLeft : kRight;
      Press(other, kSlotKeys[other], random_.Between(2, 30), out);
    }
  }
  // Jumps: a short tap, a longer tap, or a hold for the full jump.
  if (heldFor_[kUp] == 0 && random_.OneIn(18)) {
    int32_t frames = 0;
    switch (random_.Below(3)) {
      case 0:
        frames = random_.Between(1, 3);
        break;
      case 1:
        frames = random_.Between(4, 7);
        break;
      default:
        frames = random_.Between(8, 30);
        break;
    }
    Press(kUp, kSlotKeys[kUp], frames, out);
  }
  if (heldFor_[kSpace] == 0 && random_.OneIn(45)) {
    Press(kSpace, kSlotKeys[kSpace], random_.Between(5, 60), out);
  }
  if (heldFor_[kEnter] == 0 && random_.OneIn(400)) {
    Press(kEnter, kSlotKeys[kEnter], random_.Between(1, 3), out);
  }
  if (heldFor_[kOther] == 0 && random_.OneIn(400)) {
    Press(kOther, kIdleKeys[random_.Below(kIdleKeyCount)], random_.Between(1, 5), out);
  }
}

void RandomKeys::OnPause(std::vector<KeyEvent>& out) {
  if (heldFor_[kEnter] == 0 && random_.OneIn(12)) {
    Press(kEnter, kSlotKeys[kEnter], random_.Between(1, 3), out);
  }
}

}  // namespace zandolin
