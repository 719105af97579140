#pragma once
// How far the ball is from the goal, the way the ball moves: a guide for the
// search, not a rule of the game. Distances are taken over a grid of ball
// positions that do not overlap a wall, outward from the positions that touch
// a goal, and each position comes in layers by how far the ball can still
// rise from it: standing on a floor it can rise a jump's height (a spring's
// throw on a spring), in water or on a lift it can swim or ride up, and once
// it falls it cannot rise again until it lands. So a ledge too high to jump
// onto is as far as the way around it, and a shaft the ball drops down is a
// way down only.
//
// The model is generous where the rules are hard to foresee (the ball may
// drift sideways at the top of a jump as far as it likes, and moving
// platforms and crushers carry it along their whole track), so it never calls
// a reachable place unreachable for want of a trick it knows. Where it finds
// no way at all (a trick it does not know), a position is guided by the
// distance that ignores gravity, behind every position it can place.

#include <cstdint>
#include <vector>

#include "zandolin/world/Level.h"
#include "zandolin/world/World.h"

namespace zandolin::solver {

class GoalDistance {
 public:
  static constexpr double kUnreachable = 1e9;
  // Positions from which the moves the guide knows lead nowhere are this far
  // and more: behind every position from which they do.
  static constexpr double kNoKnownWay = 1e6;

  // Built from the level as it stands (removed walls count as gone), with the
  // level's gravity and jump power.
  explicit GoalDistance(const World& game);

  [[nodiscard]] bool HasGoal() const { return hasGoal_; }

  // In pixels, for the ball as it is (its place, whether it stands and how
  // fast it rises); kUnreachable when no free path leads from there to a goal.
  [[nodiscard]] double At(const Ball& ball) const;
  // The same for a ball at (x, y) that can still rise `rise` pixels.
  [[nodiscard]] double At(int32_t x, int32_t y, double rise) const;

  // The lowest wall edge (in 64 bits: it may lie beyond the 32-bit range).
  [[nodiscard]] int64_t Bottom() const { return bottom_; }
  // Pixels a ball thrown up at speed v0 rises under the level's gravity.
  [[nodiscard]] double RiseOf(double v0) const;

  // Pixels a side of the grid's cells, and how many cells a standing ball can
  // rise (for tests and the --verbose line).
  [[nodiscard]] int64_t CellSize() const { return cell_; }
  [[nodiscard]] int32_t JumpCells() const { return jumpCells_; }

 private:
  [[nodiscard]] double CellDistance(int64_t i, int64_t j, int32_t k) const;

  double gravity_ = 0.0;
  double maxFall_ = 0.0;
  int64_t cell_ = 16;  // pixels a side
  int64_t x0_ = 0;
  int64_t y0_ = 0;
  int64_t columns_ = 0;
  int64_t rows_ = 0;
  int64_t bottom_ = 0;
  int32_t jumpCells_ = 0;
  int32_t layers_ = 1;  // rise states per cell: 0 to the most any place gives
  bool hasGoal_ = false;
  // In fifths of a cell, per cell and rise; and per cell, ignoring gravity.
  std::vector<uint32_t> reach_;
  std::vector<uint32_t> free_;
};

}  // namespace zandolin::solver
