#pragma once
// The full game's way back after a loss: checkpoint posts the ball marks by
// touching them, a fall that ends once the ball has left the stage, and the
// ball coming back at the last post touched (or the start) with full life.
// The classic game calls none of this.

#include "zandolin/world/World.h"

namespace zandolin {

// A post stands on one tile: its box is the plain block's picture.
// Touching a post not touched before marks it; touching any post makes it the
// place to come back to.
void TouchCheckpoints(World& g, FrameEvents& events);

// The ball is more than one screen below the stage's lowest wall: nothing can
// bring it back, so it has lost.
[[nodiscard]] bool FellOutOfStage(const World& g);
// Whether a top edge at y lies that far below map's lowest wall; never on a
// stage without walls, where nothing tells a fall from play.
[[nodiscard]] bool BelowTheStage(const Level& map, int64_t y);

// After a loss's fall: a new ball with full life at the last post touched, or
// at the stage's start; the enemies and the broken blocks stay as they are,
// and so do the posts already touched.
void ComeBack(World& g);

}  // namespace zandolin
