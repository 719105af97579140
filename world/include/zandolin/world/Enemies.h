#pragma once
// One frame of one enemy.

#include "zandolin/world/Kinds.h"
#include "zandolin/world/Wall.h"
#include "zandolin/world/World.h"

namespace zandolin {

// Moves enemy e of g.CurrentLevel by one frame: its movement rule, its fall, its
// contact with the ball (hurt, defeat, carry, knock down, block, crush), its
// walls, and finally its position. A removed enemy is left alone.
//
// The movement rule is guarded: a rule that would leave a step, speed or
// heading that is not a finite number stops there, keeps what it had already
// set, and reports events.EnemyError; the update goes on with the fall.
void UpdateEnemy(World& g, Enemy& e, FrameEvents& events);

// Walls that stop enemies: solid, hazard, bouncer, breakable block, both
// conveyors and the spring. To an enemy all of them are plain walls.
[[nodiscard]] constexpr bool BlocksEnemies(int kind) noexcept {
  switch (kind) {
    case kSolid:
    case kHazard:
    case kBouncer:
    case kBreakable:
    case kConveyorLeft:
    case kConveyorRight:
    case kSpring:
      return true;
    default:
      return false;
  }
}

}  // namespace zandolin
