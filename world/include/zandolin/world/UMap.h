#pragma once
// The level: its ball, walls and enemies, and the routines that build it and
// move it frame by frame.

#include <vector>

#include "zandolin/world/UBall.h"
#include "zandolin/world/UDefs.h"
#include "zandolin/world/UWall.h"

namespace zandolin {

class TMap {
 public:
  TBall Ball;
  // In file order; the order matters to collision, enemies and drawing. A
  // failed load keeps only the entries it read (such a level is never played).
  std::vector<Twall> Walls;
  std::vector<TEnemy> Enemies;
  double Gravity = 0.0;
};

}  // namespace zandolin
