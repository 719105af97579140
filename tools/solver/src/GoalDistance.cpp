#include "GoalDistance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "zandolin/world/Collision.h"
#include "zandolin/world/Kinds.h"

namespace zandolin::solver {
namespace {

constexpr int32_t kFootRows = 7;
constexpr int32_t kSideInset = 2;
constexpr int32_t kTouchInset = 10;
constexpr int32_t kMarginX = 256;
constexpr int32_t kMarginAbove = 640;
constexpr int32_t kMarginBelow = 64;
// Breakable blocks give way only to a fast ball: passable, at a price.
constexpr double kBreakableCost = 1.5;
// Climbing takes jumps and jumps have a height: a way that goes up is longer
// to the ball than it looks, a way down is as short as it looks.
constexpr double kClimbCost = 3.0;

struct Blocker {
  Box Area;
  double Cost;  // 0 for a wall that cannot be passed
};

}  // namespace

GoalDistance::GoalDistance(const TMap& map, const PictureSizes& pictures) {
  const int32_t bw = pictures.Ball.Width;
  const int32_t bh = pictures.Ball.Height;
  std::vector<Blocker> blockers;
  std::vector<Box> goals;
  int32_t left = std::numeric_limits<int32_t>::max();
  int32_t top = left;
  int32_t right = std::numeric_limits<int32_t>::min();
  int32_t bottom = right;
  for (const Twall& w : map.Walls) {
    if (w.Removed || !PictureSizes::HasWallPicture(w.Kind)) {
      continue;
    }
    const PictureSize size = pictures.Wall[w.Kind];
    left = std::min(left, w.X);
    top = std::min(top, w.Y);
    right = std::max(right, w.X + size.Width);
    bottom = std::max(bottom, w.Y + size.Height);
    const Box full{w.X, w.Y, w.X + size.Width, w.Y + size.Height - kFootRows};
    const Box inset{w.X + kTouchInset, w.Y + kTouchInset, w.X + size.Width - kTouchInset,
                    w.Y + size.Height - kTouchInset};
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
  if (goals.empty() || left > right) {
    bottom_ = bottom;
    return;
  }
  hasGoal_ = true;
  bottom_ = bottom;
  x0_ = left - kMarginX;
  y0_ = top - kMarginAbove;
  columns_ = (right + kMarginX - x0_) / kCell + 1;
  rows_ = (bottom + kMarginBelow - y0_) / kCell + 1;
  const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);

  // Per cell: 0 free, < 0 blocked, > 0 the price of passing.
  std::vector<double> cost(cells, 1.0);
  std::vector<char> target(cells, 0);
  for (int32_t j = 0; j < rows_; ++j) {
    for (int32_t i = 0; i < columns_; ++i) {
      const int32_t x = x0_ + i * kCell;
      const int32_t y = y0_ + j * kCell;
      const Box ball{x + kSideInset, y, x + bw - kSideInset, y + bh};
      const Box touch{x + kTouchInset, y + kTouchInset, x + bw - kTouchInset, y + bh - kTouchInset};
      const size_t c = static_cast<size_t>(j) * static_cast<size_t>(columns_) + static_cast<size_t>(i);
      for (const Blocker& b : blockers) {
        if (RectsOverlap(ball, b.Area)) {
          cost[c] = b.Cost <= 0.0 ? -1.0 : std::max(cost[c], b.Cost);
          if (cost[c] < 0) {
            break;
          }
        }
      }
      for (const Box& g : goals) {
        if (RectsOverlap(touch, g)) {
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
  while (!open.empty()) {
    const auto [d, c] = open.top();
    open.pop();
    if (d > distance_[c]) {
      continue;
    }
    const auto ci = static_cast<int32_t>(c % static_cast<size_t>(columns_));
    const auto cj = static_cast<int32_t>(c / static_cast<size_t>(columns_));
    for (int32_t dj = -1; dj <= 1; ++dj) {
      for (int32_t di = -1; di <= 1; ++di) {
        const int32_t ni = ci + di;
        const int32_t nj = cj + dj;
        if ((di == 0 && dj == 0) || ni < 0 || nj < 0 || ni >= columns_ || nj >= rows_) {
          continue;
        }
        const size_t n = static_cast<size_t>(nj) * static_cast<size_t>(columns_) + static_cast<size_t>(ni);
        if (cost[n] < 0) {
          continue;
        }
        // Searching outward from the goal: a neighbour below is one the ball
        // climbs from.
        const double climb = dj > 0 ? kClimbCost : 1.0;
        const double step = (di != 0 && dj != 0 ? 1.4142 : 1.0) * kCell * cost[n] * climb;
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
  return distance_[static_cast<size_t>(j) * static_cast<size_t>(columns_) + static_cast<size_t>(i)];
}

double GoalDistance::At(int32_t x, int32_t y) const {
  if (!hasGoal_) {
    return kUnreachable;
  }
  // The nearest free grid position of the four around the ball, plus the way
  // to it.
  const int64_t i0 = (static_cast<int64_t>(x) - x0_) / kCell - ((static_cast<int64_t>(x) < x0_) ? 1 : 0);
  const int64_t j0 = (static_cast<int64_t>(y) - y0_) / kCell - ((static_cast<int64_t>(y) < y0_) ? 1 : 0);
  double best = kUnreachable;
  for (int64_t j = j0; j <= j0 + 1; ++j) {
    for (int64_t i = i0; i <= i0 + 1; ++i) {
      const double d = CellDistance(i, j);
      if (d >= kUnreachable) {
        continue;
      }
      const double dx = static_cast<double>(x0_ + i * kCell - x);
      const double dy = static_cast<double>(y0_ + j * kCell - y);
      best = std::min(best, d + std::sqrt(dx * dx + dy * dy));
    }
  }
  if (best >= kUnreachable) {
    // Out of the grid or wedged in a wall: guide it by the plain distance
    // to the grid's middle, far behind any reachable position.
    const double dx = static_cast<double>(x) - (x0_ + columns_ * kCell / 2.0);
    const double dy = static_cast<double>(y) - (y0_ + rows_ * kCell / 2.0);
    return kUnreachable / 2 + std::sqrt(dx * dx + dy * dy);
  }
  return best;
}

}  // namespace zandolin::solver
