#pragma once
// How far the ball is from the goal, going around walls: a guide for the
// search, not a rule of the game. Distances are taken over a grid of ball
// positions that do not overlap a wall, from the positions that touch a goal,
// ignoring gravity (so a ledge too high to jump onto still looks near).

#include <cstdint>
#include <vector>

#include "zandolin/world/Level.h"
#include "zandolin/world/World.h"

namespace zandolin::solver {

class GoalDistance {
 public:
  static constexpr double kUnreachable = 1e9;

  // Built from the level as it stands (removed walls count as gone).
  GoalDistance(const Level& map, const PictureSizes& pictures);

  [[nodiscard]] bool HasGoal() const { return hasGoal_; }

  // In pixels, for a ball whose top-left corner is at (x, y); kUnreachable
  // when no free path leads from there to a goal.
  [[nodiscard]] double At(int32_t x, int32_t y) const;

  // The lowest wall edge (in 64 bits: it may lie beyond the 32-bit range).
  [[nodiscard]] int64_t Bottom() const { return bottom_; }

 private:
  [[nodiscard]] double CellDistance(int64_t i, int64_t j) const;

  int64_t cell_ = 16;  // pixels a side
  int64_t x0_ = 0;
  int64_t y0_ = 0;
  int64_t columns_ = 0;
  int64_t rows_ = 0;
  int64_t bottom_ = 0;
  bool hasGoal_ = false;
  std::vector<double> distance_;
};

}  // namespace zandolin::solver
