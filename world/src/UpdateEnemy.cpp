#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "Motion.h"
#include "zandolin/world/Angles.h"
#include "zandolin/world/Collision.h"
#include "zandolin/world/Enemies.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/PlayFrame.h"
#include "zandolin/world/WallCursor.h"
#include "zandolin/world/Wrap.h"

namespace zandolin {
namespace {

using rules::BlocksEnemies;
using rules::IsFast;
using rules::kFootRows;
using rules::kSideInset;
using rules::StopVertically;
using rules::VerticalStop;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kCrushDamage = 2000.0;

// The movement rule runs under a guard. Doubles raise nothing by themselves,
// so the guard watches for what would have been a floating-point fault: a
// value that is not a finite number. Such a value is not stored and the rule
// stops there; what it set before stays. With the fields as the game keeps
// them (whole-pixel positions, steps cut to their fraction every frame) this
// cannot happen in play; it keeps a corrupted enemy from spreading NaN.
[[nodiscard]] bool Store(double& field, double value) {
  if (!std::isfinite(value)) {
    return false;
  }
  field = value;
  return true;
}

[[nodiscard]] bool ChaseBall(const Ball& b, Enemy& e, double speed) {
  // ArcTan2(0, 0) is 0: a chaser sitting on the ball sets off to the right.
  const double a = angles::Atan2(static_cast<double>(Sub32(b.Y, e.Y)), static_cast<double>(Sub32(b.X, e.X)));
  const angles::SinCos way = angles::SinAndCos(a);
  return Store(e.StepX, speed * way.Cos) && Store(e.StepY, speed * way.Sin);
}

[[nodiscard]] bool Walk(Enemy& e, double step) {
  return Store(e.StepX, e.Dir < 0 ? e.StepX - step : e.StepX + step);
}

[[nodiscard]] bool MovementRule(const World& g, const Ball& b, Enemy& e) {
  switch (e.Kind) {
    case kHopper:
      if (!Walk(e, 1.0)) {
        return false;
      }
      // Landed was set by last frame's walls, so a hopper never rests.
      if (e.Landed) {
        e.Landed = false;
        e.SpeedY = -5.0;
      }
      return true;
    case kWalker:
      return Walk(e, 1.5);
    case kChaser:
      return ChaseBall(b, e, 3.5);
    case kDashChaser:
      return IsFast(g, b) ? ChaseBall(b, e, 10.0) : true;
    case kFlier: {
      const angles::SinCos way = angles::SinAndCos(e.Heading);
      return Store(e.StepX, 5 * way.Cos) && Store(e.StepY, 5 * way.Sin);
    }
    case kPlatform:
      return Walk(e, 2.0);
    case kCrusher:
      if (e.Mode < 0) {
        if (!Store(e.SpeedY, e.SpeedY - 0.15)) {
          return false;
        }
        if (e.SpeedY > 0) {
          e.SpeedY = 0;
        }
      } else {
        if (!Store(e.SpeedY, e.SpeedY + 0.15)) {
          return false;
        }
        if (e.SpeedY < 0) {
          e.SpeedY = 0;
        }
      }
      if (e.BottomLine() < Add32(e.Y, 50)) {
        e.Mode = -1;
      }
      return true;
    default:
      return true;
  }
}

// The walls near each enemy, kept from frame to frame. An enemy moves a few
// pixels a frame and walls never move, so the walls around a region a little
// larger than its pass needs serve it for many frames: the index is asked
// again only when the pass leaves that region. Kept per thread and per place
// in the level's list of enemies, outside the game, so copying a game costs
// nothing more; any game on the stage may use a list, since what it holds
// depends on the stage's walls and the region alone (a wall that is gone is
// still told apart by the pass itself).
struct NearList {
  Region Around{};
  std::vector<FoundWall> Walls;  // every wall that stops enemies and reaches Around, rising
  bool Filled = false;
};
struct NearLists {
  uint64_t Serial = 0;  // the stage the lists were made on
  std::vector<NearList> ByEnemy;
};
// Room around the region a pass needs: a few frames of an enemy's steps.
constexpr int64_t kNearMargin = 8;
// Walls beyond these edges may have boxes that wrap (insets of 10, the seven
// foot rows): the index finds them for every region.
constexpr int64_t kEdgeLow = int64_t{std::numeric_limits<int32_t>::min()} + 64;
constexpr int64_t kEdgeHigh = int64_t{std::numeric_limits<int32_t>::max()} - 64;

class NearWalls {
 public:
  NearWalls(const World& g, const Enemy& e, std::vector<FoundWall>& scratch)
      : map_(*g.CurrentLevel), pictures_(g.Pictures), scratch_(scratch) {
    const WallIndex& index = map_.Layout->EnemyIndex;
    const Enemy* first = map_.Enemies.data();
    // An enemy outside the level's list (only ever a test's) has no place
    // to keep its walls, and without the index there is nothing to keep.
    if (!UseWallIndex() || !index.Built() || map_.Layout->Serial == 0 || &e < first ||
        &e >= first + map_.Enemies.size() ||
        std::memcmp(index.Sizes().data(), g.Pictures.Wall.data(), sizeof(g.Pictures.Wall)) != 0) {
      return;
    }
    thread_local NearLists lists;
    if (lists.Serial != map_.Layout->Serial) {
      lists.Serial = map_.Layout->Serial;
      for (NearList& list : lists.ByEnemy) {
        list.Filled = false;
      }
    }
    if (lists.ByEnemy.size() < map_.Enemies.size()) {
      lists.ByEnemy.resize(map_.Enemies.size());
    }
    list_ = &lists.ByEnemy[static_cast<std::size_t>(&e - first)];
    index_ = &index;
  }

  // As WallCursor::Aim: from wall `from` on, the walls that may share a
  // pixel with region.
  void Aim(const Region& region, std::size_t from) {
    if (listed_ && from >= listFrom_ && Within(region, aimed_)) {
      // Within what this pass already picked: go on through it.
      pos_ = static_cast<std::size_t>(
          std::lower_bound(scratch_.data(), scratch_.data() + found_, from,
                           [](const FoundWall& f, std::size_t i) { return f.Index < i; }) -
          scratch_.data());
      return;
    }
    listed_ = false;
    if (list_ != nullptr && InRange(region)) {
      if (!list_->Filled || !Within(region, list_->Around)) {
        const Region around{region.Left - kNearMargin, region.Top - kNearMargin, region.Right + kNearMargin,
                            region.Bottom + kNearMargin};
        // Its own buffer: the cursor's may still hold what it found.
        thread_local std::vector<FoundWall> fill;
        std::size_t found = 0;
        list_->Filled = InRange(around) && index_->Find(around, 0, fill, found);
        if (list_->Filled) {
          list_->Around = around;
          list_->Walls.assign(fill.begin(), fill.begin() + static_cast<std::ptrdiff_t>(found));
        }
      }
      if (list_->Filled) {
        // The list holds the walls of a larger region: only those that
        // reach this one are handed to the pass, which tests each far more
        // dearly than this does.
        const std::vector<FoundWall>& walls = list_->Walls;
        if (scratch_.size() < walls.size()) {
          scratch_.resize(walls.size());
        }
        std::size_t count = 0;
        for (const FoundWall& f : walls) {
          const PictureSize size = pictures_.Wall[f.Wall.Kind];
          const int64_t left = f.Wall.X;
          const int64_t top = f.Wall.Y;
          const int64_t right = left + std::max(size.Width, 0);
          const int64_t bottom = top + std::max(size.Height, 0);
          // A wall so near the ends of the range that the pass's boxes of it
          // wrap is passed on always, as the index finds it.
          const bool edge = (left < kEdgeLow) | (right > kEdgeHigh) | (top < kEdgeLow) | (bottom > kEdgeHigh);
          const bool touches =
              (left < region.Right) & (right > region.Left) & (top < region.Bottom) & (bottom > region.Top);
          scratch_[count] = f;
          count += static_cast<std::size_t>((f.Index >= from) & (touches | edge));
        }
        found_ = count;
        pos_ = 0;
        aimed_ = region;
        listFrom_ = from;
        listed_ = true;
        return;
      }
    }
    if (!cursor_) {
      cursor_.emplace(map_, pictures_, scratch_, WallSet::EnemyBlockers);
    }
    cursor_->Aim(region, from);
  }

  [[nodiscard]] const Wall* Next(std::size_t& wall) {
    if (!listed_) {
      return cursor_->Next(wall);
    }
    if (pos_ >= found_) {
      return nullptr;
    }
    const FoundWall& found = scratch_[pos_++];
    wall = found.Index;
    return &found.Wall;
  }

 private:
  const Level& map_;
  const PictureSizes& pictures_;
  std::vector<FoundWall>& scratch_;
  std::optional<WallCursor> cursor_;  // where no list is kept
  const WallIndex* index_ = nullptr;
  NearList* list_ = nullptr;
  std::size_t pos_ = 0;
  std::size_t found_ = 0;
  Region aimed_{};            // what the picked walls were picked for
  std::size_t listFrom_ = 0;  // and from which wall on
  bool listed_ = false;
};

void ContactWithBall(World& g, Enemy& e, PictureSize es, int32_t qx, int32_t qy, FrameEvents& events) {
  Ball& b = g.CurrentLevel->Ball;
  const int32_t bw = g.Pictures.Ball.Width;
  const int32_t bh = g.Pictures.Ball.Height;
  const Box verticalBox{Add32(b.X, kSideInset), qy, Sub32(Add32(b.X, bw), kSideInset), Add32(qy, bh)};
  const Box horizontalBox{Add32(qx, kSideInset), b.Y, Sub32(Add32(qx, bw), kSideInset), Add32(b.Y, bh)};
  const bool canBeDefeated = e.Kind == kHopper || e.Kind == kWalker;

  const Box enemyBox{e.X, e.Y, Add32(e.X, es.Width), Sub32(Add32(e.Y, es.Height), kFootRows)};
  if (RectsOverlap(verticalBox, enemyBox)) {
    if (canBeDefeated && IsFast(g, b)) {
      e.Removed = true;
      events.PlayEffect(Effect::Smash);
    }
    if (e.Kind == kPlatform) {
      // Only a ball coming down from outside lands; one already inside the
      // platform passes through.
      const Box presentBox{Add32(b.X, kSideInset), b.Y, Sub32(Add32(b.X, bw), kSideInset), Add32(b.Y, bh)};
      if (b.StepY > 0 && !RectsOverlap(presentBox, enemyBox)) {
        b.StepY = 0;
        b.SpeedY = 0;
        b.OnGround = true;
      }
    } else if (!e.Removed) {
      HurtBall(g, events);
    }
  }
  if (e.Kind != kPlatform && RectsOverlap(horizontalBox, enemyBox)) {
    // Kept: not guarded by Removed, so a walker defeated by the vertical test
    // plays its effect a second time here, as it always has.
    if (canBeDefeated && IsFast(g, b)) {
      e.Removed = true;
      events.PlayEffect(Effect::Smash);
    }
    if (!e.Removed) {
      HurtBall(g, events);
    }
  }
}

void CrusherContact(World& g, const Enemy& e, PictureSize es, int32_t qx, int32_t qy) {
  Level& map = *g.CurrentLevel;
  Ball& b = map.Ball;
  const int32_t bw = g.Pictures.Ball.Width;
  const int32_t bh = g.Pictures.Ball.Height;
  const Box column{e.X, e.Y, Add32(e.X, es.Width), e.BottomLine()};
  const Box verticalBox{Add32(b.X, kSideInset), qy, Sub32(Add32(b.X, bw), kSideInset), Add32(qy, bh)};
  if (RectsOverlap(verticalBox, column)) {
    if (b.StepY < 0 && e.BottomLine() < Add32(b.Y, 20)) {
      b.StepY = 1.0;
      b.SpeedY = 1.0;
    } else if (b.StepY > e.StepY) {
      b.StepY = e.StepY - 3.0;
      b.SpeedY = e.StepY - 5.0;
      b.OnGround = true;
      // Every wall in the zone takes its full toll: two walls cost 4000.
      const Box crushZone{e.X, Sub32(e.Y, 40), Add32(e.X, es.Width), e.BottomLine()};
      thread_local std::vector<FoundWall> scratch;
      WallCursor cursor(map, g.Pictures, scratch, WallSet::EnemyBlockers);
      cursor.Aim(
          RegionOf()
              .Add(e.X, static_cast<int64_t>(e.Y) - 40, static_cast<int64_t>(e.X) + es.Width, e.BottomLine())
              .Get(),
          0);
      Level::RemovedScan removed(map);
      for (size_t i = 0; const Wall* found = cursor.Next(i);) {
        const Wall& w = *found;
        if (!BlocksEnemies(w.Kind) || removed(i, w.Kind)) {
          continue;
        }
        const PictureSize ws = g.Pictures.Wall[w.Kind];
        if (RectsOverlap(crushZone, Box{w.X, w.Y, Add32(w.X, ws.Width), Add32(w.Y, ws.Height)})) {
          b.Life = b.Life - kCrushDamage;
        }
      }
    }
    return;
  }
  const Box horizontalBox{Add32(qx, kSideInset), b.Y, Sub32(Add32(qx, bw), kSideInset), Add32(b.Y, bh)};
  if (RectsOverlap(horizontalBox, column)) {
    b.StepX = 0;
    b.SpeedX = 0;
  }
}

// The crusher's column against the walls: it only stops vertically, and a
// tall rising column that reaches a ceiling turns to fall.
void CrusherWalls(const World& g, Enemy& e, PictureSize es) {
  const Level& map = *g.CurrentLevel;
  int32_t ey = TruncToInt32(static_cast<double>(e.Y) + e.StepY);
  const auto region = [&] {
    return RegionOf()
        .Add(static_cast<int64_t>(e.X) + kSideInset, ey, static_cast<int64_t>(e.X) + es.Width - kSideInset,
             e.BottomLine())
        .Get();
  };
  thread_local std::vector<FoundWall> scratch;
  NearWalls cursor(g, e, scratch);
  // A ceiling only ever clears the step, so the column is only ever tested
  // from where the step takes it or from where it stands: one look covers
  // the pass.
  cursor.Aim(RegionOf()
                 .Add(static_cast<int64_t>(e.X) + kSideInset, std::min(ey, e.Y),
                      static_cast<int64_t>(e.X) + es.Width - kSideInset, e.BottomLine())
                 .Get(),
             0);
  Level::RemovedScan removed(map);
  for (size_t i = 0; const Wall* found = cursor.Next(i);) {
    const Wall& w = *found;
    if (!BlocksEnemies(w.Kind) || removed(i, w.Kind)) {
      continue;
    }
    const PictureSize ws = g.Pictures.Wall[w.Kind];
    const Box wallBox{w.X, w.Y, Add32(w.X, ws.Width), Sub32(Add32(w.Y, ws.Height), kFootRows)};
    if (!RectsOverlap(
            Box{Add32(e.X, kSideInset), ey, Sub32(Add32(e.X, es.Width), kSideInset), e.BottomLine()},
            wallBox)) {
      continue;
    }
    const VerticalStop stop = StopVertically(e.StepY, e.SpeedY);
    if (stop == VerticalStop::Landed) {
      e.Landed = true;
    } else if (stop == VerticalStop::Blocked) {
      if (e.BottomLine() >= Add32(e.Y, 100) && e.Mode == -1 && Add32(w.Y, ws.Height) >= e.Y) {
        e.Mode = 1;
      }
    }
    const int32_t movedY = TruncToInt32(static_cast<double>(e.Y) + e.StepY);
    if (movedY != ey) {
      ey = movedY;
      cursor.Aim(region(), i + 1);
    }
  }
}

void EnemyWalls(const World& g, Enemy& e, PictureSize es) {
  // The predicted position is computed afresh for every wall; it changes only
  // when a wall changes a step, so it is recomputed just then, and the walls
  // after that one are looked for again around the new boxes.
  int32_t ex = TruncToInt32(static_cast<double>(e.X) + e.StepX);
  int32_t ey = TruncToInt32(static_cast<double>(e.Y) + e.StepY);
  const int32_t top = e.Y;
  const int32_t left = Add32(e.X, kSideInset);
  const int32_t right = Sub32(Add32(e.X, es.Width), kSideInset);
  const int32_t bottom = Add32(top, es.Height);
  int32_t movedLeft = Add32(ex, kSideInset);
  int32_t movedRight = Sub32(Add32(ex, es.Width), kSideInset);
  const auto region = [&] {
    const int64_t x = e.X;
    const int64_t y = e.Y;
    return RegionOf()
        .Add(x + kSideInset, ey, x + es.Width - kSideInset, static_cast<int64_t>(ey) + es.Height)
        .Add(static_cast<int64_t>(ex) + kSideInset, y, static_cast<int64_t>(ex) + es.Width - kSideInset,
             y + es.Height)
        .Get();
  };
  const Level& map = *g.CurrentLevel;
  thread_local std::vector<FoundWall> scratch;
  NearWalls cursor(g, e, scratch);
  {
    // A wall only ever clears the vertical step or sets the horizontal one
    // to one pixel either way, so every box the pass can test lies within
    // these, and one look serves the whole pass.
    const int64_t x = e.X;
    const int64_t y = e.Y;
    const int64_t lowX = std::min<int64_t>({ex, x - 1, x + 1});
    const int64_t highX = std::max<int64_t>({ex, x - 1, x + 1});
    cursor.Aim(RegionOf()
                   .Add(x + kSideInset, std::min(ey, top), x + es.Width - kSideInset,
                        static_cast<int64_t>(std::max(ey, top)) + es.Height)
                   .Add(lowX + kSideInset, y, highX + es.Width - kSideInset, y + es.Height)
                   .Get(),
               0);
  }
  Level::RemovedScan removed(map);
  int32_t aimedX = ex;
  int32_t aimedY = ey;
  for (size_t i = 0; const Wall* found = cursor.Next(i);) {
    const Wall& w = *found;
    if (!BlocksEnemies(w.Kind) || removed(i, w.Kind)) {
      continue;
    }
    const PictureSize ws = g.Pictures.Wall[w.Kind];
    const Box wallBox{w.X, w.Y, Add32(w.X, ws.Width), Sub32(Add32(w.Y, ws.Height), kFootRows)};
    bool moved = false;
    if (RectsOverlap(Box{left, ey, right, Add32(ey, es.Height)}, wallBox)) {
      if (StopVertically(e.StepY, e.SpeedY) == VerticalStop::Landed) {
        e.Landed = true;
      }
      // The flier mirrors on every touch, whichever way it was going.
      if (e.Kind == kFlier) {
        e.Heading = kTwoPi - e.Heading;
      }
      ey = TruncToInt32(static_cast<double>(top) + e.StepY);
      moved = true;
    }
    if (RectsOverlap(Box{movedLeft, top, movedRight, bottom}, wallBox)) {
      if (e.StepX > 0) {
        e.StepX = -1.0;
        e.Dir = -1;
      } else if (e.StepX < 0) {
        e.StepX = 1.0;
        e.Dir = 1;
      }
      if (e.Kind == kFlier) {
        e.Heading = std::numbers::pi - e.Heading;
      }
      ex = TruncToInt32(static_cast<double>(e.X) + e.StepX);
      movedLeft = Add32(ex, kSideInset);
      movedRight = Sub32(Add32(ex, es.Width), kSideInset);
      moved = true;
    }
    if (moved && (ex != aimedX || ey != aimedY)) {
      aimedX = ex;
      aimedY = ey;
      cursor.Aim(region(), i + 1);
    }
  }
}

}  // namespace

void UpdateEnemy(World& g, Enemy& e, FrameEvents& events) {
  if (e.Removed) {
    return;
  }
  Level& map = *g.CurrentLevel;
  const Ball& b = map.Ball;

  if (!MovementRule(g, b, e)) {
    events.EnemyError = true;
  }

  // Kept: every live enemy puts the level's gravity back, which also undoes
  // the water gravity the ball's pass set earlier in the frame.
  map.Gravity = g.LevelGravity;
  e.Landed = false;

  // A kind without a picture has no box; its rule above did nothing and its
  // steps stay 0, so nothing below would move it either.
  if (!PictureSizes::HasEnemyPicture(e.Kind)) {
    return;
  }
  const PictureSize es = g.Pictures.Enemy[e.Kind];

  if (e.Kind == kHopper || e.Kind == kWalker) {
    e.SpeedY = e.SpeedY + map.Gravity;
    if (e.SpeedY > g.MaxFall) {
      e.SpeedY = g.MaxFall;
    }
    e.StepY = e.StepY + e.SpeedY;
    e.StepY = e.StepY + 0.1;
  } else if (e.Kind == kCrusher) {
    e.StepY = e.StepY + e.SpeedY;
  }

  // Kept: unlike the ball's own pass, no speed term in x.
  const int32_t qx = TruncToInt32(static_cast<double>(b.X) + b.StepX);
  const int32_t qy = TruncToInt32(static_cast<double>(b.Y) + b.StepY + b.SpeedY);

  if (e.Kind == kCrusher) {
    CrusherContact(g, e, es, qx, qy);
    CrusherWalls(g, e, es);
  } else {
    ContactWithBall(g, e, es, qx, qy, events);
    EnemyWalls(g, e, es);
  }

  if (e.Heading > kTwoPi) {
    e.Heading = e.Heading - kTwoPi;
  }

  // The step alone is truncated, so an enemy moves exactly the whole part of
  // its step either way (the ball truncates the sum instead).
  e.X = Add32(e.X, TruncToInt32(e.StepX));
  e.Y = Add32(e.Y, TruncToInt32(e.StepY));
}

}  // namespace zandolin
