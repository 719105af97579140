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

// Every enemy of g.CurrentLevel in turn, as UpdateEnemy.
void UpdateEnemies(World& g, FrameEvents& events);

}  // namespace zandolin
