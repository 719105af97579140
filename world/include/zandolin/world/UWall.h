#pragma once

#include <cstdint>

namespace zandolin {

// One wall, tile or item.
class Twall {
 public:
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Kind = 0;
  bool Removed = false;
};

// One enemy. Shares the wall's four fields; X and Y change as it moves.
class TEnemy : public Twall {
 public:
  int32_t Dir = 0;
  int32_t Mode = -1;
  double StepX = 0.0;
  double StepY = 0.0;
  double SpeedY = 0.0;
  double Heading = 0.0;
  bool Landed = false;
};

}  // namespace zandolin
