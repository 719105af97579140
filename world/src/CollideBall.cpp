#include <cmath>
#include <cstddef>
#include <vector>

#include "Motion.h"
#include "zandolin/world/Collision.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/PlayFrame.h"
#include "zandolin/world/WallCursor.h"
#include "zandolin/world/Wrap.h"

namespace zandolin {
namespace {

using rules::kFootRows;
using rules::kSideInset;
using rules::kTouchInset;
constexpr double kWaterGravity = 0.07;
constexpr double kBlockBonus = 30.0;

struct Pass {
  World& G;
  Level& Map;
  Ball& B;
  const KeyInput& Keys;
  FrameEvents& Events;
  bool EnteredRightward;
};

[[nodiscard]] bool IsFast(const Pass& p) { return rules::IsFast(p.G, p.B); }

void SolidStopVertical(Pass& p, uint8_t kind) {
  Ball& b = p.B;
  if (rules::StopVertically(b.StepY, b.SpeedY) != rules::VerticalStop::Landed) {
    return;
  }
  b.OnGround = true;
  // Conveyors and springs act on landing only; from below or the side they
  // are plain blocks.
  if (kind == kConveyorLeft) {
    b.SpeedX = static_cast<double>(Neg32(p.G.SpeedLimit));
  } else if (kind == kConveyorRight) {
    b.SpeedX = static_cast<double>(p.G.SpeedLimit);
  } else if (kind == kSpring) {
    b.SpeedY = -rules::kSpringThrow;
    p.Events.PlayEffect(Effect::Spring);
  }
}

void SolidStopHorizontal(Ball& b) {
  if (b.StepX > 0) {
    b.StepX = -1.0;
    if (b.SpeedX > 0) {
      b.SpeedX = 0;
    }
  } else if (b.StepX < 0) {
    b.StepX = 1.0;
    if (b.SpeedX < 0) {
      b.SpeedX = 0;
    }
  }
}

void BreakBlock(Pass& p, size_t wall) {
  p.Map.RemoveWall(wall);
  p.B.Life = p.B.Life + kBlockBonus;
  p.Events.PlayEffect(Effect::Smash);
}

void VerticalEffect(Pass& p, const Wall& w, size_t wall) {
  Ball& b = p.B;
  switch (w.Kind) {
    case kSolid:
    case kBouncer:
    case kConveyorLeft:
    case kConveyorRight:
    case kSpring:
      SolidStopVertical(p, w.Kind);
      break;
    case kWater:
      b.OnGround = false;
      p.Map.Gravity = kWaterGravity;
      if (b.SpeedY > 0.8) {
        b.SpeedY = 0.8;
      }
      if (b.SpeedY < -1.5) {
        b.SpeedY = -1.5;
      }
      // A fresh press of Up is a new stroke; holding it does not swim on.
      if (p.Keys.Up && p.G.UpHeldFrames < 2 && b.JumpTimer < 0) {
        b.JumpTimer = 20;
      }
      break;
    case kHeal:
      p.Map.RemoveWall(wall);
      b.Life = rules::kFullLife;
      p.Events.PlayEffect(Effect::Heal);
      break;
    case kBreakable:
      if (IsFast(p)) {
        BreakBlock(p, wall);
      } else {
        SolidStopVertical(p, w.Kind);
      }
      break;
    default:
      break;
  }
}

void HorizontalEffect(Pass& p, const Wall& w, size_t wall) {
  Ball& b = p.B;
  switch (w.Kind) {
    case kSolid:
    case kConveyorLeft:
    case kConveyorRight:
    case kSpring:
      SolidStopHorizontal(b);
      break;
    case kWater:
      b.OnGround = false;
      if (b.SpeedX > 2.0) {
        b.SpeedX = 2.0;
      }
      if (b.SpeedX < -2.0) {
        b.SpeedX = -2.0;
      }
      break;
    case kBouncer:
      // Only a ball still moving the way it came in is turned, so a second
      // bouncer in the same pass cannot turn it back.
      if ((p.EnteredRightward && b.StepX > 0) || (!p.EnteredRightward && b.StepX < 0)) {
        b.SpeedX = -b.SpeedX;
        b.StepX = -b.StepX;
      }
      break;
    case kBreakable:
      if (IsFast(p)) {
        BreakBlock(p, wall);
      } else {
        SolidStopHorizontal(b);
      }
      break;
    default:  // the heal item is taken from above or below only
      break;
  }
}

// Hurt and throw back; the throw-back happens even while the ball cannot be hurt.
void HazardResponse(Pass& p) {
  Ball& b = p.B;
  HurtBall(p.G, p.Events);
  if (b.StepY > 0) {
    b.OnGround = true;
    if (b.SpeedY > 0) {
      b.SpeedY = -3.0;
    }
    b.StepY = 0;
  }
  if (b.StepY < 0) {
    if (b.SpeedY < 0) {
      b.SpeedY = 2.0;
    }
    b.StepY = 0;
  }
  if (b.StepX > 0) {
    b.StepX = -1.0;
    if (b.SpeedX > 0) {
      b.SpeedX = -1.0;
    }
  } else if (b.StepX < 0) {
    b.StepX = 1.0;
    if (b.SpeedX < 0) {
      b.SpeedX = 1.0;
    }
  }
}

[[nodiscard]] int32_t PredictX(const Ball& b) {
  return TruncToInt32(static_cast<double>(b.X) + b.StepX + b.SpeedX / 5);
}
[[nodiscard]] int32_t PredictY(const Ball& b) {
  return TruncToInt32(static_cast<double>(b.Y) + b.StepY + b.SpeedY);
}

// Every box the tests below make of a ball predicted at (px, py).
[[nodiscard]] Region BallRegion(const World& g, const Ball& b, int64_t px, int64_t py) {
  const int64_t bw = g.Pictures.Ball.Width;
  const int64_t bh = g.Pictures.Ball.Height;
  const int64_t x = b.X;
  const int64_t y = b.Y;
  return RegionOf()
      .Add(x + kSideInset, py, x + bw - kSideInset, py + bh)
      .Add(px + kSideInset, y, px + bw - kSideInset, y + bh)
      .Add(px + kTouchInset, py + kTouchInset, px + bw - kTouchInset, py + bh - kTouchInset)
      .Get();
}

void TestWall(Pass& p, const Wall& w, size_t i, int32_t px, int32_t py) {
  Ball& b = p.B;
  World& g = p.G;
  const int32_t bw = g.Pictures.Ball.Width;
  const int32_t bh = g.Pictures.Ball.Height;
  const PictureSize size = g.Pictures.Wall[w.Kind];
  if (w.Kind == kHazard || w.Kind == kGoal) {
    const Box wallBox{Add32(w.X, kTouchInset), Add32(w.Y, kTouchInset),
                      Sub32(Add32(w.X, size.Width), kTouchInset),
                      Sub32(Add32(w.Y, size.Height), kTouchInset)};
    const Box ballBox{Add32(px, kTouchInset), Add32(py, kTouchInset), Sub32(Add32(px, bw), kTouchInset),
                      Sub32(Add32(py, bh), kTouchInset)};
    if (RectsOverlap(wallBox, ballBox)) {
      if (w.Kind == kHazard) {
        HazardResponse(p);
      } else {
        if (g.State != GameState::Clear) {
          p.Events.PlayEffect(Effect::Clear);
        }
        g.State = GameState::Clear;
      }
    }
    return;
  }

  const Box wallBox{w.X, w.Y, Add32(w.X, size.Width), Sub32(Add32(w.Y, size.Height), kFootRows)};
  const Box verticalBox{Add32(b.X, kSideInset), py, Sub32(Add32(b.X, bw), kSideInset), Add32(py, bh)};
  if (RectsOverlap(verticalBox, wallBox)) {
    VerticalEffect(p, w, i);
  }
  // A block broken or an item taken just now is gone for the second test.
  if (p.Map.WallRemoved(i)) {
    return;
  }
  const Box horizontalBox{Add32(px, kSideInset), b.Y, Sub32(Add32(px, bw), kSideInset), Add32(b.Y, bh)};
  if (RectsOverlap(horizontalBox, wallBox)) {
    HorizontalEffect(p, w, i);
  }
}

}  // namespace

void CollideBall(World& g, const KeyInput& keys, FrameEvents& events) {
  Level& map = *g.CurrentLevel;
  Ball& b = map.Ball;
  b.OnGround = false;
  map.Gravity = g.LevelGravity;
  Pass p{g, map, b, keys, events, b.StepX >= 0};

  // The ball is tested one frame of speed ahead of where this frame leaves
  // it, from its fields as the walls before each wall left them.
  int32_t px = PredictX(b);
  int32_t py = PredictY(b);
  thread_local std::vector<FoundWall> scratch;
  WallCursor cursor(map, g.Pictures, scratch);
  cursor.Aim(BallRegion(g, b, px, py), 0);
  Level::RemovedScan removed(map);
  for (size_t i = 0; const Wall* found = cursor.Next(i);) {
    const Wall& w = *found;
    if (!PictureSizes::HasWallPicture(w.Kind) || removed(i, w.Kind)) {
      continue;
    }
    TestWall(p, w, i, px, py);
    // A wall that changed the ball's steps or speeds moved its boxes: the
    // walls after it are looked for again around the new ones.
    const int32_t movedX = PredictX(b);
    const int32_t movedY = PredictY(b);
    if (movedX != px || movedY != py) {
      px = movedX;
      py = movedY;
      cursor.Aim(BallRegion(g, b, px, py), i + 1);
    }
  }
}

}  // namespace zandolin
