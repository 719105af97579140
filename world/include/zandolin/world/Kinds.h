#pragma once
// The kinds of walls and enemies, as the level files number them.

#include <cstdint>

namespace zandolin {

enum WallKind : uint8_t {
  kSolid = 1,
  kWater = 2,
  kHazard = 3,
  kHeal = 4,
  kBouncer = 5,
  kBreakable = 6,
  kGoal = 7,
  kConveyorLeft = 8,
  kConveyorRight = 9,
  kSpring = 10,
  // The full game's own: a post the ball comes back to after a loss. Passable,
  // and in the classic game a kind like any unknown one.
  kCheckpoint = 11,
  // The full game's hint sign: passable, it shows its hint (the number after
  // the kind on its line) while the ball is near. The classic game knows it
  // no more than any unknown kind.
  kHintSign = 12,
};

enum EnemyKind : uint8_t {
  kHopper = 1,
  kWalker = 2,
  kChaser = 3,
  kDashChaser = 4,
  kFlier = 5,
  kPlatform = 6,
  kCrusher = 7,
};

}  // namespace zandolin
