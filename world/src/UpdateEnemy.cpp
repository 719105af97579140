#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "Motion.h"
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
  const double a = std::atan2(static_cast<double>(Sub32(b.Y, e.Y)), static_cast<double>(Sub32(b.X, e.X)));
  return Store(e.StepX, speed * std::cos(a)) && Store(e.StepY, speed * std::sin(a));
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
    case kFlier:
      return Store(e.StepX, 5 * std::cos(e.Heading)) && Store(e.StepY, 5 * std::sin(e.Heading));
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
      WallCursor cursor(map, g.Pictures, scratch);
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
  WallCursor cursor(map, g.Pictures, scratch);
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
  WallCursor cursor(map, g.Pictures, scratch);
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
