#include "GoalDistance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "zandolin/world/Kinds.h"
#include "zandolin/world/Rules.h"

namespace zandolin::solver {
namespace {

// The ball's box against walls, the inset of hazards and the goal, a
// spring's throw and the push down a resting ball gets every frame, in 64
// bits as this map measures.
constexpr int64_t kFootRows = rules::kFootRows;
constexpr int64_t kSideInset = rules::kSideInset;
constexpr int64_t kTouchInset = rules::kTouchInset;
using rules::BlocksEnemies;
using rules::kRestingPush;
using rules::kSpringThrow;

constexpr int64_t kMarginX = 256;
constexpr int64_t kMarginAbove = 640;
constexpr int64_t kMarginBelow = 64;
// A level spread far apart gets coarser cells rather than a huge grid: the
// grid stays within a few dozen megabytes whatever the level.
constexpr int64_t kMostCells = int64_t{1} << 21;
constexpr int64_t kMostStates = int64_t{1} << 24;
// The most rise layers a cell keeps: a jump higher than this many cells is
// as good as unlimited to the guide.
constexpr int32_t kMostLayers = 33;
// Costs in fifths of a cell: straight and diagonal moves; a breakable block
// gives way only to a fast ball, so passing one costs half as much again.
constexpr uint32_t kStraight = 5;
constexpr uint32_t kDiagonal = 7;
// Ignoring gravity, climbing takes jumps and jumps have a height: a way up is
// longer to the ball than it looks.
constexpr uint32_t kClimbCost = 3;

constexpr uint32_t kInfinite = std::numeric_limits<uint32_t>::max();

enum CellFlag : uint8_t {
  kBlocked = 1,      // no ball fits here: a wall or a hazard's inside
  kGround = 2,       // a wall the ball lands on overlaps it (a floor for the cell above)
  kSpringBit = 4,    // a spring overlaps it
  kWaterBit = 8,     // the ball swims here
  kTarget = 16,      // the ball touches a goal here
  kSlow = 32,        // a breakable block overlaps it
  kCarried = 64,     // a moving platform or a crusher can carry the ball here
  kEnemyWall = 128,  // a platform of its size would be turned here
};

// Boxes in 64 bits: a level's coordinates may sit anywhere in 32 bits, and
// right and bottom edges beyond them must not wrap here.
struct Box64 {
  int64_t Left;
  int64_t Top;
  int64_t Right;
  int64_t Bottom;
};

[[nodiscard]] int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A bucket queue: costs are small whole numbers, so the cells come out in
// order of distance without a heap.
class Buckets {
 public:
  void Push(uint32_t d, uint32_t s) {
    buckets_[d % kCount].push_back(s);
    ++size_;
  }
  // Calls visit(d, s) for every entry in order of d; visit may push.
  template <typename Visit>
  void Drain(Visit visit) {
    for (uint32_t d = 0; size_ > 0; ++d) {
      std::vector<uint32_t>& b = buckets_[d % kCount];
      while (!b.empty()) {
        const uint32_t s = b.back();
        b.pop_back();
        --size_;
        visit(d, s);
      }
    }
  }

 private:
  static constexpr uint32_t kCount = 64;  // more than the dearest move
  std::array<std::vector<uint32_t>, kCount> buckets_;
  size_t size_ = 0;
};

}  // namespace

double GoalDistance::RiseOf(double v0) const {
  double v = -v0;
  double y = 0.0;
  double top = 0.0;
  for (int frame = 0; frame < 4000 && v + kRestingPush < 0; ++frame) {
    v = std::min(v + gravity_, maxFall_);
    y += v + kRestingPush;
    top = std::min(top, y);
  }
  return -top;
}

GoalDistance::GoalDistance(const World& game) {
  const Level& map = *game.CurrentLevel;
  const PictureSizes& pictures = game.Pictures;
  gravity_ = game.LevelGravity;
  maxFall_ = game.MaxFall;
  const int64_t bw = pictures.Ball.Width;
  const int64_t bh = pictures.Ball.Height;
  int64_t left = std::numeric_limits<int64_t>::max();
  int64_t top = left;
  int64_t right = std::numeric_limits<int64_t>::min();
  int64_t bottom = right;
  bool goal = false;
  const std::vector<Wall>& walls = map.Walls();
  for (size_t i = 0; i < walls.size(); ++i) {
    const Wall& w = walls[i];
    if (!PictureSizes::HasWallPicture(w.Kind) || map.WallRemoved(i)) {
      continue;
    }
    const PictureSize size = pictures.Wall[w.Kind];
    left = std::min<int64_t>(left, w.X);
    top = std::min<int64_t>(top, w.Y);
    right = std::max<int64_t>(right, int64_t{w.X} + size.Width);
    bottom = std::max<int64_t>(bottom, int64_t{w.Y} + size.Height);
    goal = goal || w.Kind == kGoal;
  }
  bottom_ = bottom;
  if (!goal) {
    return;
  }
  hasGoal_ = true;

  const double jumpRise = RiseOf(game.JumpPower);
  const double springRise = RiseOf(std::max(game.JumpPower, kSpringThrow));
  x0_ = left - kMarginX;
  y0_ = top - kMarginAbove;
  const int64_t width = right + kMarginX - x0_;
  const int64_t height = bottom + kMarginBelow - y0_;
  const auto layersFor = [&](int64_t cell) {
    const double most = std::max(jumpRise, springRise) / static_cast<double>(cell);
    return static_cast<int32_t>(std::clamp(most, 1.0, static_cast<double>(kMostLayers - 1))) + 1;
  };
  while ((width / cell_ + 1) * (height / cell_ + 1) > kMostCells ||
         (width / cell_ + 1) * (height / cell_ + 1) * layersFor(cell_) > kMostStates) {
    cell_ *= 2;
  }
  columns_ = width / cell_ + 1;
  rows_ = height / cell_ + 1;
  layers_ = layersFor(cell_);
  jumpCells_ = std::min(layers_ - 1, static_cast<int32_t>(jumpRise / static_cast<double>(cell_)));
  const int32_t springCells =
      std::min(layers_ - 1, static_cast<int32_t>(springRise / static_cast<double>(cell_)));
  const auto cells = static_cast<size_t>(columns_ * rows_);

  // Marks every grid position whose box (the ball's box at that position,
  // offset by `at`) overlaps `area`.
  std::vector<uint8_t> flags(cells, 0);
  const auto mark = [&](const Box64& area, const Box64& at, uint8_t flag) {
    // x0 + i * cell + at.Left < area.Right and x0 + i * cell + at.Right > area.Left
    const int64_t iLow = std::max<int64_t>(0, FloorDiv(area.Left - at.Right - x0_, cell_) + 1);
    const int64_t iHigh = std::min(columns_ - 1, FloorDiv(area.Right - at.Left - x0_ - 1, cell_));
    const int64_t jLow = std::max<int64_t>(0, FloorDiv(area.Top - at.Bottom - y0_, cell_) + 1);
    const int64_t jHigh = std::min(rows_ - 1, FloorDiv(area.Bottom - at.Top - y0_ - 1, cell_));
    for (int64_t j = jLow; j <= jHigh; ++j) {
      for (int64_t i = iLow; i <= iHigh; ++i) {
        flags[static_cast<size_t>(j * columns_ + i)] |= flag;
      }
    }
  };
  const Box64 ballBox{kSideInset, 0, bw - kSideInset, bh};
  const Box64 touchBox{kTouchInset, kTouchInset, bw - kTouchInset, bh - kTouchInset};
  const bool platforms = std::any_of(map.Enemies.begin(), map.Enemies.end(), [](const Enemy& e) {
    return e.Kind == kPlatform && PictureSizes::HasEnemyPicture(e.Kind);
  });
  const PictureSize platform = pictures.Enemy[kPlatform];
  const Box64 platformBox{kSideInset, 0, platform.Width - kSideInset, platform.Height - kFootRows};
  for (size_t i = 0; i < walls.size(); ++i) {
    const Wall& w = walls[i];
    if (!PictureSizes::HasWallPicture(w.Kind) || map.WallRemoved(i)) {
      continue;
    }
    const PictureSize size = pictures.Wall[w.Kind];
    const int64_t x = w.X;
    const int64_t y = w.Y;
    const Box64 full{x, y, x + size.Width, y + size.Height - kFootRows};
    const Box64 inset{x + kTouchInset, y + kTouchInset, x + size.Width - kTouchInset,
                      y + size.Height - kTouchInset};
    if (platforms && BlocksEnemies(w.Kind)) {
      mark(full, platformBox, kEnemyWall);
    }
    switch (w.Kind) {
      case kGoal:
        mark(inset, touchBox, kTarget);
        break;
      case kHazard:
        mark(inset, ballBox, kBlocked);
        break;
      case kBreakable:
        mark(full, ballBox, kGround | kSlow);
        break;
      case kWater:
        mark(full, ballBox, kWaterBit);
        break;
      case kHeal:
        break;
      case kSpring:
        mark(full, ballBox, kBlocked | kGround | kSpringBit);
        break;
      default:
        if (rules::BlocksBall(w.Kind)) {
          mark(full, ballBox, kBlocked | kGround);
        }
        break;
    }
  }
  const auto at = [&](int64_t i, int64_t j) { return static_cast<size_t>(j * columns_ + i); };
  const auto inGrid = [&](int64_t i, int64_t j) { return i >= 0 && j >= 0 && i < columns_ && j < rows_; };
  // Where the ball can stand on what moves: along a platform's track until a
  // wall turns it, and up a crusher's column to the ceiling that stops it.
  for (const Enemy& e : map.Enemies) {
    if (e.Removed || !PictureSizes::HasEnemyPicture(e.Kind)) {
      continue;
    }
    const int64_t ci = FloorDiv(int64_t{e.X} - x0_, cell_);
    if (e.Kind == kPlatform) {
      const int64_t standing = FloorDiv(int64_t{e.Y} - bh - y0_, cell_);
      const int64_t track = FloorDiv(int64_t{e.Y} - y0_, cell_);
      for (const int64_t step : {-1, 1}) {
        for (int64_t i = ci; inGrid(i, track) && inGrid(i, standing); i += step) {
          if ((flags[at(i, track)] & kEnemyWall) != 0) {
            break;
          }
          flags[at(i, standing)] |= kCarried;
        }
      }
    } else if (e.Kind == kCrusher) {
      // The column grows from its bottom line: a ball beside or on it, at
      // any height up to its roof, can be lifted.
      const int64_t w = pictures.Enemy[kCrusher].Width;
      const int64_t from = FloorDiv(int64_t{e.X} - bw / 2 - x0_, cell_);
      const int64_t to = FloorDiv(int64_t{e.X} + w - bw / 2 - x0_, cell_);
      for (int64_t i = from; i <= to; ++i) {
        for (int64_t j = FloorDiv(int64_t{e.BottomLine()} - bh - y0_, cell_); inGrid(i, j); --j) {
          if ((flags[at(i, j)] & kBlocked) != 0) {
            break;
          }
          flags[at(i, j)] |= kCarried;
        }
      }
    }
  }

  const auto open = [&](int64_t i, int64_t j) { return inGrid(i, j) && (flags[at(i, j)] & kBlocked) == 0; };
  const auto price = [&](int64_t i, int64_t j, uint32_t base) {
    return (flags[at(i, j)] & kSlow) != 0 ? base * 3 / 2 : base;
  };

  // Ignoring gravity: the way around the walls.
  free_.assign(cells, kInfinite);
  {
    Buckets queue;
    for (size_t c = 0; c < cells; ++c) {
      if ((flags[c] & kTarget) != 0 && (flags[c] & kBlocked) == 0) {
        free_[c] = 0;
        queue.Push(0, static_cast<uint32_t>(c));
      }
    }
    queue.Drain([&](uint32_t d, uint32_t c) {
      if (d != free_[c]) {
        return;
      }
      const int64_t ci = static_cast<int64_t>(c) % columns_;
      const int64_t cj = static_cast<int64_t>(c) / columns_;
      for (int64_t dj = -1; dj <= 1; ++dj) {
        for (int64_t di = -1; di <= 1; ++di) {
          const int64_t ni = ci + di;
          const int64_t nj = cj + dj;
          if ((di == 0 && dj == 0) || !open(ni, nj)) {
            continue;
          }
          // Searching outward from the goal: a neighbour below is one the
          // ball climbs from.
          const uint32_t step =
              price(ni, nj, di != 0 && dj != 0 ? kDiagonal : kStraight) * (dj > 0 ? kClimbCost : 1);
          if (d + step < free_[at(ni, nj)]) {
            free_[at(ni, nj)] = d + step;
            queue.Push(d + step, static_cast<uint32_t>(at(ni, nj)));
          }
        }
      }
    });
  }

  // The way the ball moves: per cell and rise left.
  const auto layers = static_cast<size_t>(layers_);
  reach_.assign(cells * layers, kInfinite);
  const auto stands = [&](int64_t i, int64_t j) {
    const uint8_t f = flags[at(i, j)];
    return (f & (kWaterBit | kCarried)) != 0 || (inGrid(i, j + 1) && (flags[at(i, j + 1)] & kGround) != 0);
  };
  // How far a ball standing here can rise: one cell out of water, a spring's
  // throw on a spring, a jump on anything else.
  const auto rise = [&](int64_t i, int64_t j) -> int32_t {
    if ((flags[at(i, j)] & (kWaterBit | kCarried)) == kWaterBit) {
      return 1;
    }
    if (inGrid(i, j + 1) && (flags[at(i, j + 1)] & kSpringBit) != 0) {
      return std::max(jumpCells_, springCells);
    }
    return std::max(jumpCells_, (flags[at(i, j)] & kCarried) != 0 ? 1 : 0);
  };
  Buckets queue;
  const auto relax = [&](size_t s, uint32_t d) {
    if (d < reach_[s]) {
      reach_[s] = d;
      queue.Push(d, static_cast<uint32_t>(s));
    }
  };
  for (size_t c = 0; c < cells; ++c) {
    if ((flags[c] & kTarget) != 0 && (flags[c] & kBlocked) == 0) {
      for (size_t k = 0; k < layers; ++k) {
        reach_[c * layers + k] = 0;
        queue.Push(0, static_cast<uint32_t>(c * layers + k));
      }
    }
  }
  // Each move is followed backwards: from the state reached to the states
  // that reach it.
  queue.Drain([&](uint32_t d, uint32_t s) {
    if (d != reach_[s]) {
      return;
    }
    const size_t c = s / layers;
    const auto k = static_cast<int32_t>(s % layers);
    const int64_t ni = static_cast<int64_t>(c) % columns_;
    const int64_t nj = static_cast<int64_t>(c) / columns_;
    // Standing here gives back the full rise.
    if (stands(ni, nj) && k == rise(ni, nj)) {
      for (int32_t less = 0; less < k; ++less) {
        relax(c * layers + static_cast<size_t>(less), d);
      }
    }
    // Rising into here, from below, used up a cell of rise.
    if (k + 1 < layers_) {
      for (int64_t di = -1; di <= 1; ++di) {
        if (open(ni + di, nj + 1)) {
          relax(at(ni + di, nj + 1) * layers + static_cast<size_t>(k + 1),
                d + price(ni, nj, di != 0 ? kDiagonal : kStraight));
        }
      }
    }
    // Rolling or drifting sideways keeps what rise is left.
    for (const int64_t di : {-1, 1}) {
      if (open(ni + di, nj)) {
        relax(at(ni + di, nj) * layers + static_cast<size_t>(k), d + price(ni, nj, kStraight));
      }
    }
    // Falling into here, from above, whatever rise was left there.
    if (k == 0) {
      for (int64_t di = -1; di <= 1; ++di) {
        if (open(ni + di, nj - 1)) {
          const uint32_t step = d + price(ni, nj, di != 0 ? kDiagonal : kStraight);
          for (size_t any = 0; any < layers; ++any) {
            relax(at(ni + di, nj - 1) * layers + any, step);
          }
        }
      }
    }
  });
}

double GoalDistance::CellDistance(int64_t i, int64_t j, int32_t k) const {
  if (i < 0 || j < 0 || i >= columns_ || j >= rows_) {
    return kUnreachable;
  }
  const auto c = static_cast<size_t>(j * columns_ + i);
  const double fifth = static_cast<double>(cell_) / kStraight;
  const uint32_t reach = reach_[c * static_cast<size_t>(layers_) + static_cast<size_t>(k)];
  if (reach != kInfinite) {
    return reach * fifth;
  }
  if (free_[c] != kInfinite) {
    return kNoKnownWay + free_[c] * fifth;
  }
  return kUnreachable;
}

double GoalDistance::At(const Ball& ball) const {
  double rise = 0.0;
  if (ball.OnGround) {
    rise = static_cast<double>(jumpCells_ * cell_);
  } else if (ball.SpeedY < 0) {
    rise = RiseOf(-ball.SpeedY);
  }
  return At(ball.X, ball.Y, rise);
}

double GoalDistance::At(int32_t x, int32_t y, double rise) const {
  if (!hasGoal_) {
    return kUnreachable;
  }
  const auto k = static_cast<int32_t>(
      std::clamp(rise / static_cast<double>(cell_), 0.0, static_cast<double>(layers_ - 1)));
  // The nearest free grid position of the four around the ball, plus the way
  // to it.
  const int64_t fx = static_cast<int64_t>(x) - x0_;
  const int64_t fy = static_cast<int64_t>(y) - y0_;
  const int64_t i0 = FloorDiv(fx, cell_);
  const int64_t j0 = FloorDiv(fy, cell_);
  double best = kUnreachable;
  for (int64_t j = j0; j <= j0 + 1; ++j) {
    for (int64_t i = i0; i <= i0 + 1; ++i) {
      const double d = CellDistance(i, j, k);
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
