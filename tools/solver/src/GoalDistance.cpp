#include "GoalDistance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "zandolin/world/Kinds.h"

namespace zandolin::solver {
namespace {

constexpr int64_t kFootRows = 7;
constexpr int64_t kSideInset = 2;
constexpr int64_t kTouchInset = 10;
constexpr int64_t kMarginX = 256;
constexpr int64_t kMarginAbove = 640;
constexpr int64_t kMarginBelow = 64;
// A level spread far apart gets coarser cells rather than a huge grid.
constexpr int64_t kMostCells = int64_t{1} << 21;
// Breakable blocks give way only to a fast ball: passable, at a price.
constexpr double kBreakableCost = 1.5;
// Climbing takes jumps and jumps have a height: a way that goes up is longer
// to the ball than it looks, a way down is as short as it looks.
constexpr double kClimbCost = 3.0;

// Boxes in 64 bits: a level's coordinates may sit anywhere in 32 bits, and
// right and bottom edges beyond them must not wrap here.
struct Box64 {
  int64_t Left;
  int64_t Top;
  int64_t Right;
  int64_t Bottom;
};

[[nodiscard]] bool Overlap(const Box64& a, const Box64& b) {
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
         std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

struct Blocker {
  Box64 Area;
  double Cost;  // 0 for a wall that cannot be passed
};

}  // namespace

GoalDistance::GoalDistance(const Level& map, const PictureSizes& pictures) {
  const int64_t bw = pictures.Ball.Width;
  const int64_t bh = pictures.Ball.Height;
  std::vector<Blocker> blockers;
  std::vector<Box64> goals;
  int64_t left = std::numeric_limits<int64_t>::max();
  int64_t top = left;
  int64_t right = std::numeric_limits<int64_t>::min();
  int64_t bottom = right;
  const std::vector<Wall>& walls = map.Walls();
  for (size_t i = 0; i < walls.size(); ++i) {
    const Wall& w = walls[i];
    if (!PictureSizes::HasWallPicture(w.Kind) || map.WallRemoved(i)) {
      continue;
    }
    const PictureSize size = pictures.Wall[w.Kind];
    const int64_t x = w.X;
    const int64_t y = w.Y;
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + size.Width);
    bottom = std::max(bottom, y + size.Height);
    const Box64 full{x, y, x + size.Width, y + size.Height - kFootRows};
    const Box64 inset{x + kTouchInset, y + kTouchInset, x + size.Width - kTouchInset,
                      y + size.Height - kTouchInset};
    switch (w.Kind) {
      case kGoal:
        goals.push_back(inset);
        break;
      case kHazard:
        blockers.push_back({inset, 0.0});
        break;
      case kBreakable:
        blockers.push_back({full, kBreakableCost});
        break;
      case kWater:
      case kHeal:
        break;
      default:
        blockers.push_back({full, 0.0});
        break;
    }
  }
  bottom_ = bottom;
  if (goals.empty()) {
    return;
  }
  hasGoal_ = true;
  x0_ = left - kMarginX;
  y0_ = top - kMarginAbove;
  const int64_t width = right + kMarginX - x0_;
  const int64_t height = bottom + kMarginBelow - y0_;
  while ((width / cell_ + 1) * (height / cell_ + 1) > kMostCells) {
    cell_ *= 2;
  }
  columns_ = width / cell_ + 1;
  rows_ = height / cell_ + 1;
  const auto cells = static_cast<size_t>(columns_ * rows_);

  // Per cell: the price of passing, < 0 for no way through.
  std::vector<double> cost(cells, 1.0);
  std::vector<char> target(cells, 0);
  for (int64_t j = 0; j < rows_; ++j) {
    for (int64_t i = 0; i < columns_; ++i) {
      const int64_t x = x0_ + i * cell_;
      const int64_t y = y0_ + j * cell_;
      const Box64 ball{x + kSideInset, y, x + bw - kSideInset, y + bh};
      const Box64 touch{x + kTouchInset, y + kTouchInset, x + bw - kTouchInset, y + bh - kTouchInset};
      const auto c = static_cast<size_t>(j * columns_ + i);
      for (const Blocker& b : blockers) {
        if (Overlap(ball, b.Area)) {
          if (b.Cost <= 0.0) {
            cost[c] = -1.0;
            break;
          }
          cost[c] = std::max(cost[c], b.Cost);
        }
      }
      for (const Box64& g : goals) {
        if (Overlap(touch, g)) {
          target[c] = 1;
        }
      }
    }
  }

  distance_.assign(cells, kUnreachable);
  using Entry = std::pair<double, size_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  for (size_t c = 0; c < cells; ++c) {
    if (target[c]) {
      distance_[c] = 0.0;
      open.emplace(0.0, c);
    }
  }
  const auto cellSize = static_cast<double>(cell_);
  while (!open.empty()) {
    const auto [d, c] = open.top();
    open.pop();
    if (d > distance_[c]) {
      continue;
    }
    const auto ci = static_cast<int64_t>(c) % columns_;
    const auto cj = static_cast<int64_t>(c) / columns_;
    for (int64_t dj = -1; dj <= 1; ++dj) {
      for (int64_t di = -1; di <= 1; ++di) {
        const int64_t ni = ci + di;
        const int64_t nj = cj + dj;
        if ((di == 0 && dj == 0) || ni < 0 || nj < 0 || ni >= columns_ || nj >= rows_) {
          continue;
        }
        const auto n = static_cast<size_t>(nj * columns_ + ni);
        if (cost[n] < 0) {
          continue;
        }
        // Searching outward from the goal: a neighbour below is one the ball
        // climbs from.
        const double climb = dj > 0 ? kClimbCost : 1.0;
        const double step = (di != 0 && dj != 0 ? 1.4142 : 1.0) * cellSize * cost[n] * climb;
        if (d + step < distance_[n]) {
          distance_[n] = d + step;
          open.emplace(d + step, n);
        }
      }
    }
  }
}

double GoalDistance::CellDistance(int64_t i, int64_t j) const {
  if (i < 0 || j < 0 || i >= columns_ || j >= rows_) {
    return kUnreachable;
  }
  return distance_[static_cast<size_t>(j * columns_ + i)];
}

double GoalDistance::At(int32_t x, int32_t y) const {
  if (!hasGoal_) {
    return kUnreachable;
  }
  // The nearest free grid position of the four around the ball, plus the way
  // to it.
  const int64_t fx = static_cast<int64_t>(x) - x0_;
  const int64_t fy = static_cast<int64_t>(y) - y0_;
  const int64_t i0 = (fx < 0 ? fx - cell_ + 1 : fx) / cell_;
  const int64_t j0 = (fy < 0 ? fy - cell_ + 1 : fy) / cell_;
  double best = kUnreachable;
  for (int64_t j = j0; j <= j0 + 1; ++j) {
    for (int64_t i = i0; i <= i0 + 1; ++i) {
      const double d = CellDistance(i, j);
      if (d >= kUnreachable) {
        continue;
      }
      const auto dx = static_cast<double>(i * cell_ - fx);
      const auto dy = static_cast<double>(j * cell_ - fy);
      best = std::min(best, d + std::sqrt(dx * dx + dy * dy));
    }
  }
  if (best >= kUnreachable) {
    // Out of the grid or wedged in a wall: guide it by the plain distance
    // to the grid's middle, far behind any reachable position.
    const double dx = static_cast<double>(fx) - static_cast<double>(columns_ * cell_) / 2.0;
    const double dy = static_cast<double>(fy) - static_cast<double>(rows_ * cell_) / 2.0;
    return kUnreachable / 2 + std::sqrt(dx * dx + dy * dy);
  }
  return best;
}

}  // namespace zandolin::solver
