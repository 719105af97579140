#pragma once
// Boxes and the ball's pass over the walls.

#include <cstdint>

#include "zandolin/world/World.h"

namespace zandolin {

// Left, top, right, bottom in world pixels; right and bottom are exclusive,
// so a box with Right <= Left or Bottom <= Top covers nothing.
struct Box {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// True when the boxes share at least one pixel. Touching edges do not count
// and an empty box overlaps nothing, not even itself.
[[nodiscard]] constexpr bool RectsOverlap(const Box& a, const Box& b) noexcept {
  const int32_t left = a.Left > b.Left ? a.Left : b.Left;
  const int32_t right = a.Right < b.Right ? a.Right : b.Right;
  const int32_t top = a.Top > b.Top ? a.Top : b.Top;
  const int32_t bottom = a.Bottom < b.Bottom ? a.Bottom : b.Bottom;
  return left < right && top < bottom;
}

// The collision pass of the play frame: the ball of g.CurrentLevel against every
// wall in array order. It moves nothing; it changes the ball's steps, speeds,
// life and flags, which walls are removed, the map's Gravity and GameState.
// keys.Up is the swim key.
void CollideBall(World& g, const KeyInput& keys, FrameEvents& events);

}  // namespace zandolin
