#pragma once
// The numbers the play rules are made of, named once, for the world's own
// rules and for every tool that must judge a stage as play would (the
// solver's distance map, the stage checker). Changing one here changes the
// game: recordings made before then may no longer replay.

#include <cstdint>

#include "zandolin/world/Kinds.h"

namespace zandolin::rules {

// Boxes

// Ball boxes, and enemy boxes against walls, are this much narrower on each
// side than the picture.
inline constexpr int32_t kSideInset = 2;
// The lowest rows of a wall picture are scenery hanging over the tile below,
// and so are those of an enemy picture against the ball.
inline constexpr int32_t kFootRows = 7;
// Hazards and the goal must be entered, not grazed: both their box and the
// ball's are this much smaller on every side.
inline constexpr int32_t kTouchInset = 10;

// The ball

// The most life a ball has; a new ball starts with it and a heal item
// restores it.
inline constexpr double kFullLife = 700.0;
// Added to the ball's vertical step in every play frame on top of its speed,
// so a ball at rest reaches into its floor and lands anew each frame.
inline constexpr double kRestingPush = 1.0;
// A spring the ball lands on sets its vertical speed to minus this.
inline constexpr double kSpringThrow = 5.0;

// The camera follows the ball to put it this many pixels left of the
// window's centre, and level with it.
inline constexpr int32_t kBallLeftOfCentre = 50;

// Between stages

// Added to the new ball's sideways step when a clear brings the next stage;
// a stage started from the title gets none.
inline constexpr double kClearNudge = 0.01;
// The game-over fall: the hop's upward speed, given once, the speed gained
// every frame after, and how far below the camera's top edge the ball must
// be for the fall to end. The depth is a rule of its own, not the height of
// the screen.
inline constexpr double kFallOffHop = 10.0;
inline constexpr double kFallOffGravity = 0.5;
inline constexpr int32_t kFallOffDepth = 600;

// Which walls stop whom

// Walls the ball stands on and is stopped by from the side: a breakable
// block only while the ball is not fast. Water, heal items, hazards, the goal
// and every other kind let it through (hazards throw it back instead).
[[nodiscard]] constexpr bool BlocksBall(int kind) noexcept {
  switch (kind) {
    case kSolid:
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

// Walls that stop enemies: those that stop the ball, and hazards too. To an
// enemy all of them are plain walls.
[[nodiscard]] constexpr bool BlocksEnemies(int kind) noexcept { return BlocksBall(kind) || kind == kHazard; }

}  // namespace zandolin::rules
