#include "zandolin/world/Checkpoints.h"

#include <algorithm>
#include <cstdint>

#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/Rules.h"
#include "zandolin/world/Wrap.h"

namespace zandolin {
namespace {

[[nodiscard]] bool Overlaps(int64_t ax, int64_t ay, int64_t aw, int64_t ah, int64_t bx, int64_t by,
                            int64_t bw, int64_t bh) {
  return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

}  // namespace

void TouchCheckpoints(World& g, FrameEvents& events) {
  Level& map = *g.CurrentLevel;
  const Ball& b = map.Ball;
  const PictureSize post = g.Pictures.Wall[kSolid];
  // In 64 bits: a post or a ball at the 32-bit edge must not wrap into a touch.
  for (const uint32_t i : map.Layout->Checkpoints) {
    const Wall& w = map.Walls()[i];
    if (!Overlaps(b.X, b.Y, g.Pictures.Ball.Width, g.Pictures.Ball.Height, w.X, w.Y, post.Width,
                  post.Height)) {
      continue;
    }
    const auto at = std::lower_bound(map.TouchedCheckpoints.begin(), map.TouchedCheckpoints.end(), i);
    if (at == map.TouchedCheckpoints.end() || *at != i) {
      map.TouchedCheckpoints.insert(at, i);
    }
    if (map.LastCheckpoint != i) {
      map.LastCheckpoint = i;
      events.CheckpointTouched = true;
      events.PlayEffect(Effect::Checkpoint);
    }
  }
}

bool BelowTheStage(const Level& map, int64_t y) {
  return map.Layout->Bottom && y > *map.Layout->Bottom + ClientHeight;
}

bool FellOutOfStage(const World& g) {
  const Level& map = *g.CurrentLevel;
  return BelowTheStage(map, map.Ball.Y);
}

void ComeBack(World& g) {
  Level& map = *g.CurrentLevel;
  Ball fresh;
  fresh.X = map.StartX;
  fresh.Y = map.StartY;
  if (map.LastCheckpoint) {
    // Standing where the post stands, its foot on the post's foot. The post
    // takes a block's box, whose lowest rows are scenery hanging over the
    // tile below: counting them would sink the ball into the floor.
    const Wall& w = map.Walls()[*map.LastCheckpoint];
    fresh.X = w.X;
    fresh.Y = Sub32(Add32(w.Y, g.Pictures.Wall[kSolid].Height - rules::kFootRows), g.Pictures.Ball.Height);
  }
  map.Ball = fresh;
  map.Gravity = g.LevelGravity;
  g.Life.Width = LifeBar{}.Width;
  g.UpHeldFrames = 0;
  // Straight onto the ball, where play's camera would settle.
  g.CameraX = Add32(Sub32(fresh.X, ClientWidth / 2), 50);
  g.CameraY = Sub32(fresh.Y, ClientHeight / 2);
}

}  // namespace zandolin
