#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "Motion.h"
#include "zandolin/world/Angles.h"
#include "zandolin/world/Collision.h"
#include "zandolin/world/Enemies.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/PlayFrame.h"
#include "zandolin/world/Stage.h"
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
//
// Each wall is kept as the passes test it, its box already measured, so a
// pass reads one small record a wall and skips those its boxes miss with a
// few comparisons.
struct NearWall {
  zandolin::Box Box;  // without the foot rows, in the passes' 32-bit arithmetic
  uint32_t Index = 0;
  uint8_t Kind = 0;
};
struct NearList {
  Region Around{};
  std::vector<NearWall> Walls;  // rising; every wall that stops enemies and whose box reaches Around
  bool Filled = false;
};
struct NearLists {
  uint64_t Serial = 0;  // the stage the lists were made on
  std::vector<NearList> ByEnemy;
};
// Room around the region a pass needs: a few frames of an enemy's steps.
// Wider lists last longer but every pass reads all of them.
constexpr int64_t kNearMargin = 8;

// The box both passes test a wall with: the foot rows hang over the tile
// below and stop nothing.
[[nodiscard]] Box EnemyWallBox(const Wall& w, PictureSize ws) {
  return Box{w.X, w.Y, Add32(w.X, ws.Width), Sub32(Add32(w.Y, ws.Height), kFootRows)};
}

[[nodiscard]] bool SameSizes(const WallIndex::WallSizes& a,
                             const std::array<PictureSize, PictureSizes::kWallKinds + 1>& b) {
  // Asked for every enemy every frame: whole words, no call.
  static_assert(sizeof(a) == sizeof(b) && sizeof(a) % sizeof(uint64_t) == 0);
  uint64_t differ = 0;
  for (std::size_t at = 0; at < sizeof(a); at += sizeof(uint64_t)) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, reinterpret_cast<const char*>(a.data()) + at, sizeof(x));
    std::memcpy(&y, reinterpret_cast<const char*>(b.data()) + at, sizeof(y));
    differ |= x ^ y;
  }
  return differ == 0;
}

// Where a frame's enemies keep their walls: asked once for all of them.
class KeptLists {
 public:
  // None where the enemies of g cannot keep lists: without the index there
  // is nothing to keep.
  explicit KeptLists(const World& g) {
    const Level& map = *g.CurrentLevel;
    const Stage& stage = *map.Layout;
    if (!UseWallIndex() || !stage.EnemyIndex.Built() || stage.Serial == 0 ||
        !SameSizes(stage.EnemyIndex.Sizes(), g.Pictures.Wall)) {
      return;
    }
    thread_local NearLists lists;
    if (lists.Serial != stage.Serial) {
      lists.Serial = stage.Serial;
      for (NearList& list : lists.ByEnemy) {
        list.Filled = false;
      }
    }
    if (lists.ByEnemy.size() < map.Enemies.size()) {
      lists.ByEnemy.resize(map.Enemies.size());
    }
    first_ = map.Enemies.data();
    count_ = map.Enemies.size();
    lists_ = lists.ByEnemy.data();
  }

  // The list kept for enemy e, or null: an enemy outside the level's list
  // (only ever a test's) has no place to keep one.
  [[nodiscard]] NearList* For(const Enemy& e) const {
    const auto at =
        static_cast<std::size_t>(reinterpret_cast<uintptr_t>(&e) - reinterpret_cast<uintptr_t>(first_)) /
        sizeof(Enemy);
    return lists_ != nullptr && at < count_ && &first_[at] == &e ? &lists_[at] : nullptr;
  }

 private:
  const Enemy* first_ = nullptr;
  std::size_t count_ = 0;
  NearList* lists_ = nullptr;
};

// Fills list with the walls around region; false when the index cannot say.
[[nodiscard]] bool Fill(NearList& list, const World& g, const Region& region) {
  list.Filled = false;
  const Region around{region.Left - kNearMargin, region.Top - kNearMargin, region.Right + kNearMargin,
                      region.Bottom + kNearMargin};
  thread_local std::vector<FoundWall> found;
  std::size_t count = 0;
  if (!InRange(around) || !g.CurrentLevel->Layout->EnemyIndex.Find(around, 0, found, count)) {
    return false;
  }
  list.Walls.clear();
  for (std::size_t n = 0; n < count; ++n) {
    const FoundWall& f = found[n];
    const Box box = EnemyWallBox(f.Wall, g.Pictures.Wall[f.Wall.Kind]);
    // Every box a pass tests lies within the region, in range, so a wall
    // whose box (as the pass computes it, wrapped or not) misses the region
    // can never be met, nor can an empty one.
    const int64_t left = box.Left;
    const int64_t top = box.Top;
    const int64_t right = box.Right;
    const int64_t bottom = box.Bottom;
    if (left < right && top < bottom && left < around.Right && right > around.Left && top < around.Bottom &&
        bottom > around.Top) {
      list.Walls.push_back(NearWall{box, f.Index, f.Wall.Kind});
    }
  }
  list.Around = around;
  list.Filled = true;
  return true;
}

// One enemy's pass over the walls that stop enemies, in file order, as the
// full loop over every wall meets them, with the list kept for the enemy
// (null: none). broad must hold every box the pass can test, however the
// walls change its steps, so one look serves the whole pass. touches(box)
// says whether a wall's box reaches the pass's boxes as they stand: a wall
// it misses is one the pass would do nothing with. visit(box) runs the pass
// on a wall.
template <typename Touches, typename Visit>
void PassOverWalls(const World& g, NearList* list, const Region& broad, Touches touches, Visit visit) {
  const Level& map = *g.CurrentLevel;
  Level::RemovedScan removed(map);
  if (list != nullptr && InRange(broad) &&
      ((list->Filled && Within(broad, list->Around)) || Fill(*list, g, broad))) {
    for (const NearWall& w : list->Walls) {
      if (touches(w.Box) && !removed(w.Index, w.Kind)) {
        visit(w.Box);
      }
    }
    return;
  }
  thread_local std::vector<FoundWall> scratch;
  WallCursor cursor(map, g.Pictures, scratch, WallSet::EnemyBlockers);
  cursor.Aim(broad, 0);
  for (std::size_t i = 0; const Wall* found = cursor.Next(i);) {
    const Wall& w = *found;
    if (BlocksEnemies(w.Kind) && !removed(i, w.Kind)) {
      visit(EnemyWallBox(w, g.Pictures.Wall[w.Kind]));
    }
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
void CrusherWalls(const World& g, Enemy& e, PictureSize es, NearList* list) {
  int32_t ey = TruncToInt32(static_cast<double>(e.Y) + e.StepY);
  const int32_t left = Add32(e.X, kSideInset);
  const int32_t right = Sub32(Add32(e.X, es.Width), kSideInset);
  // A ceiling only ever clears the step, so the column is only ever tested
  // from where the step takes it or from where it stands: one look covers
  // the pass.
  const Region broad = RegionOf()
                           .Add(static_cast<int64_t>(e.X) + kSideInset, std::min(ey, e.Y),
                                static_cast<int64_t>(e.X) + es.Width - kSideInset, e.BottomLine())
                           .Get();
  PassOverWalls(
      g, list, broad,
      [&](const Box& wallBox) {
        return RectsOverlap(Box{left, ey, right, e.BottomLine()}, wallBox);
      },
      [&](const Box& wallBox) {
        if (!RectsOverlap(Box{left, ey, right, e.BottomLine()}, wallBox)) {
          return;
        }
        const VerticalStop stop = StopVertically(e.StepY, e.SpeedY);
        if (stop == VerticalStop::Landed) {
          e.Landed = true;
        } else if (stop == VerticalStop::Blocked) {
          // The wall's own bottom, foot rows and all.
          if (e.BottomLine() >= Add32(e.Y, 100) && e.Mode == -1 && Add32(wallBox.Bottom, kFootRows) >= e.Y) {
            e.Mode = 1;
          }
        }
        ey = TruncToInt32(static_cast<double>(e.Y) + e.StepY);
      });
}

void EnemyWalls(const World& g, Enemy& e, PictureSize es, NearList* list) {
  // The predicted position is computed afresh for every wall; it changes only
  // when a wall changes a step, so it is recomputed just then.
  int32_t ex = TruncToInt32(static_cast<double>(e.X) + e.StepX);
  int32_t ey = TruncToInt32(static_cast<double>(e.Y) + e.StepY);
  const int32_t top = e.Y;
  const int32_t left = Add32(e.X, kSideInset);
  const int32_t right = Sub32(Add32(e.X, es.Width), kSideInset);
  const int32_t bottom = Add32(top, es.Height);
  int32_t movedLeft = Add32(ex, kSideInset);
  int32_t movedRight = Sub32(Add32(ex, es.Width), kSideInset);
  // A wall only ever clears the vertical step or sets the horizontal one
  // to one pixel either way, so every box the pass can test lies within
  // these, and one look serves the whole pass.
  const int64_t x = e.X;
  const int64_t y = e.Y;
  const int64_t lowX = std::min<int64_t>({ex, x - 1, x + 1});
  const int64_t highX = std::max<int64_t>({ex, x - 1, x + 1});
  const Region broad = RegionOf()
                           .Add(x + kSideInset, std::min(ey, top), x + es.Width - kSideInset,
                                static_cast<int64_t>(std::max(ey, top)) + es.Height)
                           .Add(lowX + kSideInset, y, highX + es.Width - kSideInset, y + es.Height)
                           .Get();
  PassOverWalls(
      g, list, broad,
      [&](const Box& wallBox) {
        return RectsOverlap(Box{left, ey, right, Add32(ey, es.Height)}, wallBox) ||
               RectsOverlap(Box{movedLeft, top, movedRight, bottom}, wallBox);
      },
      [&](const Box& wallBox) {
        if (RectsOverlap(Box{left, ey, right, Add32(ey, es.Height)}, wallBox)) {
          if (StopVertically(e.StepY, e.SpeedY) == VerticalStop::Landed) {
            e.Landed = true;
          }
          // The flier mirrors on every touch, whichever way it was going.
          if (e.Kind == kFlier) {
            e.Heading = kTwoPi - e.Heading;
          }
          ey = TruncToInt32(static_cast<double>(top) + e.StepY);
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
        }
      });
}

void Update(World& g, Enemy& e, FrameEvents& events, const KeptLists& lists) {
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
    CrusherWalls(g, e, es, lists.For(e));
  } else {
    ContactWithBall(g, e, es, qx, qy, events);
    EnemyWalls(g, e, es, lists.For(e));
  }

  if (e.Heading > kTwoPi) {
    e.Heading = e.Heading - kTwoPi;
  }

  // The step alone is truncated, so an enemy moves exactly the whole part of
  // its step either way (the ball truncates the sum instead).
  e.X = Add32(e.X, TruncToInt32(e.StepX));
  e.Y = Add32(e.Y, TruncToInt32(e.StepY));
}

}  // namespace

void UpdateEnemy(World& g, Enemy& e, FrameEvents& events) { Update(g, e, events, KeptLists(g)); }

void UpdateEnemies(World& g, FrameEvents& events) {
  const KeptLists lists(g);
  for (Enemy& e : g.CurrentLevel->Enemies) {
    Update(g, e, events, lists);
  }
}

}  // namespace zandolin
