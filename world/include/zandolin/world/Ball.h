#pragma once

#include <cstdint>

namespace zandolin {

// The player's ball; exactly one per level.
class Ball {
 public:
  int32_t X = 0;
  int32_t Y = 0;
  int32_t JumpTimer = 0;
  int32_t HurtTimer = 0;
  double StepX = 0.0;
  double StepY = 0.0;
  double SpeedX = 0.0;
  double SpeedY = 0.0;
  double Angle = 0.0;
  double Life = 700.0;  // full life; see kFullLife
  bool OnGround = false;
  bool DeathStarted = false;
};

}  // namespace zandolin
