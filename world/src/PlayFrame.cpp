#include "zandolin/world/PlayFrame.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "zandolin/world/Checkpoints.h"
#include "zandolin/world/Collision.h"
#include "zandolin/world/Enemies.h"
#include "zandolin/world/Hints.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/Rules.h"
#include "zandolin/world/Wrap.h"

namespace zandolin {
namespace {

// Trunc into 64 bits; NaN and values beyond the range give the processor's
// "integer indefinite", the lowest 64-bit value.
[[nodiscard]] int64_t Trunc64(double v) {
  constexpr double kTwo63 = 9223372036854775808.0;
  if (!(v > -kTwo63 && v < kTwo63)) {
    return std::numeric_limits<int64_t>::min();
  }
  return static_cast<int64_t>(v);
}

// The bar closes 1/20 of its gap to the life per frame and stands still while
// the gap is under 20. The gap is taken in 64 bits; the new width saturates
// at the 32-bit range, so a life far below zero cannot wrap the bar back to a
// positive width (and so out of the game-over test).
void EaseLifeBar(LifeBar& bar, double life) {
  const int64_t d = Trunc64(static_cast<double>(bar.Width) - life);
  if (d != 0) {
    const int64_t width = static_cast<int64_t>(bar.Width) - d / 20;
    if (width < std::numeric_limits<int32_t>::min()) {
      bar.Width = std::numeric_limits<int32_t>::min();
    } else if (width > std::numeric_limits<int32_t>::max()) {
      bar.Width = std::numeric_limits<int32_t>::max();
    } else {
      bar.Width = static_cast<int32_t>(width);
    }
  }
}

void Steer(World& g, Ball& b, const KeyInput& keys) {
  if (keys.Left) {
    b.SpeedX = b.SpeedX - g.Accel;
    if (b.SpeedX > 0) {
      b.SpeedX = b.SpeedX - g.Accel / 2;  // steering against the motion brakes harder
    }
  }
  if (keys.Right) {
    b.SpeedX = b.SpeedX + g.Accel;
    if (b.SpeedX < 0) {
      b.SpeedX = b.SpeedX + g.Accel / 2;
    }
  }
  if (keys.Space) {
    g.SpeedLimit = Add32(g.MaxSpeed, g.MaxSpeed);
    // Only slow rightward motion is raised; a slow leftward ball stays slow.
    if (b.SpeedX > 0 && b.SpeedX < 1) {
      b.SpeedX = 1.0;
    }
    if (keys.Left) {
      b.SpeedX = b.SpeedX - 1.5;
    }
    if (keys.Right) {
      b.SpeedX = b.SpeedX + 1.5;
    }
  } else {
    g.SpeedLimit = g.MaxSpeed;
  }
  if (b.SpeedX > static_cast<double>(g.SpeedLimit)) {
    b.SpeedX = static_cast<double>(g.SpeedLimit);
  }
  if (b.SpeedX < static_cast<double>(Neg32(g.SpeedLimit))) {
    b.SpeedX = static_cast<double>(Neg32(g.SpeedLimit));
  }
  b.StepX = b.StepX + b.SpeedX / 5;
}

// A tap is judged on the frame Up is seen released; a long hold jumps at once.
// The count is the one the previous frame left.
void StartJump(const World& g, Ball& b, const KeyInput& keys, FrameEvents& events) {
  if (!b.OnGround) {
    return;
  }
  const bool wasOnGround = b.OnGround;
  const int32_t held = g.UpHeldFrames;
  if (held >= 1 && held <= 3 && !keys.Up) {
    b.OnGround = false;
    b.SpeedY = -g.JumpPower / 3;
  } else if (held >= 4 && held <= 7 && !keys.Up) {
    b.OnGround = false;
    b.SpeedY = -(g.JumpPower / 3) * 2;
  } else if (held >= 8) {
    b.OnGround = false;
    b.SpeedY = -g.JumpPower;
  }
  if (wasOnGround && !b.OnGround) {
    events.PlayEffect(Effect::Jump);
  }
}

}  // namespace

void PlayFrame(World& g, const KeyInput& keys, FrameEvents& events) {
  g.Life.Visible = true;
  if (!g.CurrentLevel) {
    return;
  }
  Level& map = *g.CurrentLevel;
  Ball& b = map.Ball;
  const bool full = g.Mode == GameMode::Full;
  if (full) {
    map.PlayFrames = Add32(map.PlayFrames, 1);
  }

  b.Life = b.Life - g.LifeDrain;
  if (b.Life > rules::kFullLife) {
    b.Life = rules::kFullLife;
  }
  EaseLifeBar(g.Life, b.Life);
  // Game over does not end the frame: the rest still runs, and a clear or a
  // pause set later in the frame wins.
  if (g.Life.Width <= 0) {
    events.PlayEffect(Effect::Fall);
    g.State = GameState::GameOver;
  }

  Steer(g, b, keys);
  StartJump(g, b, keys, events);
  b.JumpTimer = Sub32(b.JumpTimer, 1);

  b.SpeedY = b.SpeedY + map.Gravity;
  if (b.SpeedY > g.MaxFall) {
    b.SpeedY = g.MaxFall;
  }
  b.StepY = b.StepY + b.SpeedY;
  // Kept: outside SpeedY and MaxFall, so a resting ball reaches into its
  // floor every frame and so lands anew in every collision pass.
  b.StepY = b.StepY + rules::kRestingPush;

  CollideBall(g, keys, events);
  UpdateEnemies(g, events);

  // A JumpTimer set by a water stroke above lifts in this same frame.
  if (b.JumpTimer > 0) {
    b.SpeedY = b.SpeedY - g.JumpPower / 20;
  }
  b.HurtTimer = Sub32(b.HurtTimer, 1);

  // Kept: the sum is truncated but only the step's fraction is kept below, so
  // leftward or upward motion at positive coordinates overshoots by a pixel.
  // Stages are tuned to that.
  b.X = TruncToInt32(static_cast<double>(b.X) + b.StepX);
  b.Y = TruncToInt32(static_cast<double>(b.Y) + b.StepY);
  b.Angle = b.Angle + 0.06 * b.StepX;

  g.CameraX = Add32(g.CameraX,
                    Div32(Sub32(Add32(Sub32(b.X, ClientWidth / 2), rules::kBallLeftOfCentre), g.CameraX), 4));
  g.CameraY = Add32(g.CameraY, Div32(Sub32(Sub32(b.Y, ClientHeight / 2), g.CameraY), 2));

  // The frame is drawn here, so enemies face by this frame's whole step
  // (-1.0 faces left, its fraction 0 would face right); nothing drawing reads
  // changes after this point.
  b.StepX = Frac(b.StepX);
  b.StepY = Frac(b.StepY);
  for (Enemy& e : map.Enemies) {
    e.FacesLeft = e.StepX < 0;
    e.StepX = Frac(e.StepX);
    e.StepY = Frac(e.StepY);
  }

  if (full) {
    TouchCheckpoints(g, events);
    // Lost as when life runs out, so it comes back at its checkpoint instead
    // of falling for minutes while the life drains.
    if (FellOutOfStage(g)) {
      g.State = GameState::GameOver;
    }
    events.HintDue = ControlHintDue(g, keys, events);
    events.SignHint = SignHintNear(g);
  }

  g.UpHeldFrames = keys.Up ? Add32(g.UpHeldFrames, 1) : 0;

  if (FreshKey(g) == formats::GameKey::Start) {
    g.State = GameState::Pause;
  }
}

void HurtBall(World& g, FrameEvents& events) {
  Ball& b = g.CurrentLevel->Ball;
  if (b.HurtTimer < 0) {
    b.Life = b.Life - static_cast<double>(g.Damage);
    b.HurtTimer = 60;
    g.CurrentLevel->Hits = Add32(g.CurrentLevel->Hits, 1);
    events.PlayEffect(Effect::Hurt);
  }
}

}  // namespace zandolin
