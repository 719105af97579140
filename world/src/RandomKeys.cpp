#include "zandolin/world/RandomKeys.h"

#include <algorithm>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/world/World.h"

namespace zandolin {

namespace {

using formats::KeyAction;
using formats::KeyEvent;

using formats::GameKey;
using formats::KeyRow;
using formats::kKeyTable;

// The game keys the player steers with, by slot: the roll, the jump, the
// dash and Enter.
constexpr std::array<GameKey, 5> kSlotKeys{GameKey::Left, GameKey::Right, GameKey::Jump, GameKey::Dash,
                                           GameKey::Start};

constexpr bool SteersWith(GameKey key) {
  return std::find(kSlotKeys.begin(), kSlotKeys.end(), key) != kSlotKeys.end();
}

constexpr bool MayPressAll() {
  return std::all_of(kSlotKeys.begin(), kSlotKeys.end(),
                     [](GameKey key) { return formats::Row(key).RandomPlayer; });
}
static_assert(MayPressAll(), "the random player steers with keys the key table lets it press");

// Keys that take no part in play still move the latch: Down, A, Escape,
// Shift. Down and Escape are the full game's menu keys, pressed here as
// before they were, so a seed plays the same keys as it always did.
constexpr std::array<int32_t, 4> kUnknownKeys{40, 65, 27, 16};

// Looked up row by row rather than through FindKeyCode's pointer: a
// sanitized build's compiler will not compare that pointer with null in a
// constant expression.
constexpr bool TakesNoPartInPlay(int32_t code) {
  for (const KeyRow& row : kKeyTable) {
    if (row.Code == code) {
      return row.FullGameOnly;
    }
  }
  return true;
}

constexpr bool IsFurtherKey(const KeyRow& row) {
  return row.RandomPlayer && !SteersWith(row.Key) && !row.FullGameOnly;
}

// Pressed now and then besides the steering: the unknown keys, then the
// table's further keys the random player may press.
constexpr auto kIdleKeys = [] {
  constexpr size_t kCount = [] {
    size_t n = 0;
    for (const int32_t code : kUnknownKeys) {
      n += TakesNoPartInPlay(code) ? 1 : 0;
    }
    for (const KeyRow& row : kKeyTable) {
      n += IsFurtherKey(row) ? 1 : 0;
    }
    return n;
  }();
  std::array<int32_t, kCount> keys{};
  size_t n = 0;
  for (const int32_t code : kUnknownKeys) {
    if (TakesNoPartInPlay(code)) {
      keys[n++] = code;
    }
  }
  for (const KeyRow& row : kKeyTable) {
    if (IsFurtherKey(row)) {
      keys[n++] = row.Code;
    }
  }
  return keys;
}();
static_assert(!kIdleKeys.empty());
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
    case GameState::Menu:
      // The full game's menu, opened by a stray Esc: Esc again goes back,
      // so the random player keeps playing rather than quitting.
      if (heldFor_[kOther] == 0 && random_.OneIn(4)) {
        Press(kOther, formats::KeyCode(GameKey::Menu), 1, out);
      }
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

int32_t RandomKeys::SlotCode(Slot slot) {
  static_assert(kSlotKeys.size() == kOther, "one game key for each steering slot");
  return formats::KeyCode(kSlotKeys[slot]);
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
    // Every draw is a statement of its own: the order of the operands of +
    // and of a call's arguments is the compiler's, and the random player
    // must press the same keys whichever compiler built it. The order is
    // the one the pinned runs were made with.
    const int32_t moves = random_.Below(count);
    movesLeft_ = moves + (random_.OneIn(4) ? count : 0);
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
    const int32_t frames = random_.Between(1, 3);
    const int32_t key = random_.OneIn(2) ? SlotCode(kUp) : kIdleKeys[random_.Below(kIdleKeyCount)];
    Press(kOther, key, frames, out);
  } else if (movesLeft_ > 0) {
    --movesLeft_;
    const Slot slot = movesRight_ ? kRight : kLeft;
    Press(slot, SlotCode(slot), random_.Between(1, 3), out);
  } else {
    Press(kEnter, SlotCode(kEnter), random_.Between(1, 3), out);
  }
}

void RandomKeys::OnPlay(std::vector<KeyEvent>& out) {
  // Rolling, mostly to the right where the stages lead; sometimes both
  // arrows at once.
  if (heldFor_[kLeft] == 0 && heldFor_[kRight] == 0 && random_.OneIn(6)) {
    const Slot slot = random_.Below(5) < 3 ? kRight : kLeft;
    Press(slot, SlotCode(slot), random_.Between(4, 90), out);
    if (random_.OneIn(20)) {
      const Slot other = slot == kRight ? kLeft : kRight;
      Press(other, SlotCode(other), random_.Between(2, 30), out);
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
    Press(kUp, SlotCode(kUp), frames, out);
  }
  if (heldFor_[kSpace] == 0 && random_.OneIn(45)) {
    Press(kSpace, SlotCode(kSpace), random_.Between(5, 60), out);
  }
  if (heldFor_[kEnter] == 0 && random_.OneIn(400)) {
    Press(kEnter, SlotCode(kEnter), random_.Between(1, 3), out);
  }
  if (heldFor_[kOther] == 0 && random_.OneIn(400)) {
    const int32_t frames = random_.Between(1, 5);
    Press(kOther, kIdleKeys[random_.Below(kIdleKeyCount)], frames, out);
  }
}

void RandomKeys::OnPause(std::vector<KeyEvent>& out) {
  if (heldFor_[kEnter] == 0 && random_.OneIn(12)) {
    Press(kEnter, SlotCode(kEnter), random_.Between(1, 3), out);
  }
}

}  // namespace zandolin
