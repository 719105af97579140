#pragma once
// When the full game's hints are due: read from the world after a play
// frame's rules, changing nothing, so a replay says the same hints again.

#include "zandolin/world/World.h"

namespace zandolin {

// A stage's pause hint comes this many play frames in (20 s).
inline constexpr int32_t kPauseHintFrames = 600;
// A sign shows its hint while the ball is this close to it, in pixels.
inline constexpr int32_t kSignReach = 48;

// The control hint the play frame just run makes due, the first of the list
// when several are; keys are the frame's steering keys. Call before the
// frame's Up count is updated: a hop is told by the count it jumped with.
[[nodiscard]] Hint ControlHintDue(const World& g, const KeyInput& keys, const FrameEvents& events);

// The hint of the first sign the ball is near, 0 for none.
[[nodiscard]] int32_t SignHintNear(const World& g);

}  // namespace zandolin
