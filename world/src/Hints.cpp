#include "zandolin/world/Hints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"

namespace zandolin {

Hint ControlHintDue(const World& g, const KeyInput& keys, const FrameEvents& events) {
  if (!g.CurrentLevel) {
    return Hint::None;
  }
  const Level& map = *g.CurrentLevel;
  const Ball& b = map.Ball;
  if (map.PlayFrames == 1) {
    return Hint::Roll;
  }
  // Water is the one thing that changes the level's gravity for a frame.
  if (map.Gravity != g.LevelGravity) {
    return Hint::Swim;
  }
  const bool jumped = std::find(events.FullGameEffects.begin(), events.FullGameEffects.end(), Effect::Jump) !=
                      events.FullGameEffects.end();
  if (jumped && g.UpHeldFrames < 8) {
    return Hint::HeldJump;
  }
  // Steered one way on the ground, yet stopped: a wall is in the way.
  if (b.OnGround && keys.Left != keys.Right && b.SpeedX == 0.0) {
    return Hint::Jump;
  }
  if (b.OnGround && !keys.Space && g.MaxSpeed > 0 && std::abs(b.SpeedX) >= static_cast<double>(g.MaxSpeed)) {
    return Hint::Dash;
  }
  if (map.PlayFrames == kPauseHintFrames) {
    return Hint::Pause;
  }
  return Hint::None;
}

int32_t SignHintNear(const World& g) {
  if (!g.CurrentLevel) {
    return 0;
  }
  const Level& map = *g.CurrentLevel;
  const Ball& b = map.Ball;
  const PictureSize sign = g.Pictures.Wall[kSolid];
  // In 64 bits: a sign or a ball at the 32-bit edge must not wrap near.
  const int64_t left = static_cast<int64_t>(b.X) - kSignReach;
  const int64_t top = static_cast<int64_t>(b.Y) - kSignReach;
  const int64_t right = static_cast<int64_t>(b.X) + g.Pictures.Ball.Width + kSignReach;
  const int64_t bottom = static_cast<int64_t>(b.Y) + g.Pictures.Ball.Height + kSignReach;
  for (const Stage::Sign& s : map.Layout->Signs) {
    const Wall& w = map.Walls()[s.Wall];
    if (s.Hint != 0 && left < static_cast<int64_t>(w.X) + sign.Width && w.X < right &&
        top < static_cast<int64_t>(w.Y) + sign.Height && w.Y < bottom) {
      return s.Hint;
    }
  }
  return 0;
}

}  // namespace zandolin
