#pragma once
// Rule constants and helpers the ball and the enemies share.

#include <cmath>
#include <cstdint>

#include "zandolin/world/World.h"

namespace zandolin::rules {

// Ball boxes, and enemy boxes against walls, are this much narrower on each
// side than the picture.
inline constexpr int32_t kSideInset = 2;
// The lowest rows of a wall picture are scenery hanging over the tile below,
// and so are those of an enemy picture against the ball.
inline constexpr int32_t kFootRows = 7;
// The most life a ball has; a new ball starts with it and a heal item
// restores it.
inline constexpr double kFullLife = 700.0;

// A fast ball breaks blocks and knocks out walkers and hoppers. Exactly
// MaxSpeed is not fast.
[[nodiscard]] inline bool IsFast(const World& g, const Ball& b) noexcept {
  return std::fabs(b.SpeedX) > static_cast<double>(g.MaxSpeed);
}

enum class VerticalStop : uint8_t {
  None,     // no vertical step: nothing to stop
  Landed,   // it was moving down
  Blocked,  // it was moving up, into the underside
};

// A wall stops a vertical step: the step is cleared, and so is any speed
// toward the wall. Ball, walkers, fliers and crushers all stop this way.
[[nodiscard]] inline VerticalStop StopVertically(double& stepY, double& speedY) noexcept {
  if (stepY > 0) {
    if (speedY > 0) {
      speedY = 0;
    }
    stepY = 0;
    return VerticalStop::Landed;
  }
  if (stepY < 0) {
    if (speedY < 0) {
      speedY = 0;
    }
    stepY = 0;
    return VerticalStop::Blocked;
  }
  return VerticalStop::None;
}

}  // namespace zandolin::rules

namespace zandolin {

// The field drawn outside a play frame (pause, game-over fall) shows the
// enemies facing by their steps as they stand.
inline void FaceByStep(Level& map) noexcept {
  for (Enemy& e : map.Enemies) {
    e.FacesLeft = e.StepX < 0;
  }
}

}  // namespace zandolin
