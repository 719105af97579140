#pragma once
// Motion helpers the ball's and the enemies' rules share inside the world.
// The numbers they play by are in zandolin/world/Rules.h.

#include <cmath>
#include <cstdint>

#include "zandolin/world/Rules.h"
#include "zandolin/world/World.h"

namespace zandolin::rules {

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
