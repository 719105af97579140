#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WorldFixture.h"
#include "zandolin/world/PlayFrame.h"

namespace zandolin {
namespace {

using testing::Numbers;
using testing::World;

void Frame(World& w, const KeyInput& keys = {}) { PlayFrame(w.g, keys, w.events); }

TEST(PlayFrame, LifeDrainsAndNeverExceedsTheMost) {
  World w;
  w.g.LifeDrain = -2.0;
  w.Ball().Life = 699.0;
  Frame(w);
  EXPECT_EQ(w.Ball().Life, 700.0);
  w.g.LifeDrain = 1.5;
  Frame(w);
  EXPECT_EQ(w.Ball().Life, 698.5);
}

TEST(PlayFrame, LifeBarClosesATwentiethOfItsGap) {
  struct Case {
    int32_t Bar;
    double Life;
    int32_t NewBar;
    bool GameOver;
  };
  const Case cases[] = {
      {691, 699.5, 691, false},                            // gap -8: stands still
      {691, 650.0, 689, false},                            // 41 div 20
      {691, 671.0, 690, false}, {100, 700.0, 130, false},  // grows back upward too
      {5, -200.0, -5, true},    {0, 10.0, 0, true},        // an empty bar with a small gap stays empty
      {0, 700.0, 35, false},
  };
  for (const auto& c : cases) {
    World w;
    w.g.Life1.Width = c.Bar;
    w.g.Life1.Visible = false;
    w.Ball().Life = c.Life;
    Frame(w);
    EXPECT_EQ(w.g.Life1.Width, c.NewBar) << c.Bar << " " << c.Life;
    EXPECT_EQ(w.g.GameState, c.GameOver ? gsGameOver : gsPlay) << c.Bar << " " << c.Life;
    EXPECT_TRUE(w.g.Life1.Visible);
  }
}

TEST(PlayFrame, LifeFarBelowZeroCannotWrapTheBarBackToPositive) {
  World w;
  w.g.Life1.Width = 5;
  w.Ball().Life = -1e11;  // gap / 20 is beyond 32 bits
  Frame(w);
  EXPECT_LE(w.g.Life1.Width, 0);
  EXPECT_EQ(w.g.GameState, gsGameOver);
  EXPECT_EQ(Numbers(w.events.FullGameEffects), std::vector<int32_t>{static_cast<int32_t>(Effect::Fall)});
}

TEST(PlayFrame, GameOverStateIsOverriddenByClearAndPauseInTheSameFrame) {
  World w;
  w.g.Life1.Width = 5;
  w.Ball().Life = -200.0;
  w.Ball().StepX = 3.0;
  w.AddWall(0, 0, 7);  // goal under the ball
  Frame(w);
  EXPECT_EQ(w.g.GameState, gsClear);
  EXPECT_EQ(w.Ball().X, 3);  // the frame ran on

  w.g.LastKey = VK_RETURN;
  w.g.KeyHeld = false;
  Frame(w);
  EXPECT_EQ(w.g.GameState, gsPause);
  w.g.GameState = gsPlay;
  w.g.KeyHeld = true;  // Enter still held from before: no new pause
  w.SetWalls({});
  w.g.Life1.Width = 500;
  Frame(w);
  EXPECT_EQ(w.g.GameState, gsPlay);
}

TEST(PlayFrame, SteeringBrakingSpaceAndLimits) {
  struct Case {
    double SpeedX;
    bool Left, Right, Space;
    double Want;
    int32_t Limit;
  };
  // Accel 0.5, MaxSpeed 10.
  const Case cases[] = {
      {2.0, true, false, false, 1.25, 10},  // against the motion: brakes further
      {-2.0, true, false, false, -2.5, 10},
      {-2.0, false, true, false, -1.25, 10},
      {2.0, false, true, false, 2.5, 10},
      {0.25, true, false, false, -0.25, 10},  // crosses zero: no extra braking
      {0.5, false, false, true, 1.0, 20},     // Space lifts slow rightward motion
      {-0.5, false, false, true, -0.5, 20},
      {0.0, false, false, true, 0.0, 20},
      {3.0, false, true, true, 5.0, 20},
      {-3.0, true, false, true, -5.0, 20},
      {9.8, false, true, false, 10.0, 10},
      {-9.8, true, false, false, -10.0, 10},
      {18.8, false, true, true, 20.0, 20},
      {-19.0, true, false, true, -20.0, 20},
      {18.0, false, false, false, 10.0, 10},  // releasing Space
      {7.0, false, false, false, 7.0, 10},    // no friction here
  };
  for (const auto& c : cases) {
    World w;
    w.Ball().SpeedX = c.SpeedX;
    KeyInput keys;
    keys.Left = c.Left;
    keys.Right = c.Right;
    keys.Space = c.Space;
    Frame(w, keys);
    EXPECT_DOUBLE_EQ(w.Ball().SpeedX, c.Want)
        << c.SpeedX << " L" << c.Left << " R" << c.Right << " S" << c.Space;
    EXPECT_EQ(w.g.SpeedLimit, c.Limit);
  }
}

TEST(PlayFrame, JumpStrengthFollowsHowLongUpWasHeld) {
  struct Case {
    bool OnGround;
    int32_t Held;
    bool UpNow;
    double SpeedY;
  };
  // JumpPower 9, no gravity: SpeedY after the frame is the jump.
  const Case cases[] = {
      {true, 0, false, 0.0},  {true, 1, false, -3.0}, {true, 3, false, -3.0}, {true, 2, true, 0.0},
      {true, 4, false, -6.0}, {true, 7, false, -6.0}, {true, 7, true, 0.0},   {true, 8, true, -9.0},
      {true, 8, false, -9.0}, {true, 30, true, -9.0}, {false, 2, false, 0.0}, {false, 9, true, 0.0},
  };
  for (const auto& c : cases) {
    World w;
    w.Ball().OnGround = c.OnGround;
    w.g.UpHeldFrames = c.Held;
    KeyInput keys;
    keys.Up = c.UpNow;
    Frame(w, keys);
    EXPECT_DOUBLE_EQ(w.Ball().SpeedY, c.SpeedY) << c.OnGround << " held " << c.Held << " up " << c.UpNow;
  }
}

TEST(PlayFrame, UpCounterCountsHeldFramesAndResetsOnRelease) {
  World w;
  KeyInput up;
  up.Up = true;
  Frame(w, up);
  Frame(w, up);
  EXPECT_EQ(w.g.UpHeldFrames, 2);
  Frame(w);
  EXPECT_EQ(w.g.UpHeldFrames, 0);
}

// A ball standing on a floor reaches into it every frame (the extra pixel
// of StepY), lands anew, and so can jump.
TEST(PlayFrame, BallRestsOnAFloorAndHoldingUpJumpsInTheNinthFrame) {
  World w;
  w.g.LevelGravity = 0.5;
  w.Map().Gravity = 0.5;
  w.AddWall(0, 132, 1);
  w.Ball().Y = 100;
  KeyInput up;
  up.Up = true;
  for (int frame = 1; frame <= 8; ++frame) {
    Frame(w, up);
    EXPECT_EQ(w.Ball().Y, 100) << frame;
    EXPECT_TRUE(w.Ball().OnGround) << frame;
    EXPECT_TRUE(w.events.FullGameEffects.empty()) << frame;
  }
  Frame(w, up);
  EXPECT_LT(w.Ball().Y, 100);
  EXPECT_FALSE(w.Ball().OnGround);
  EXPECT_EQ(Numbers(w.events.FullGameEffects), std::vector<int32_t>{static_cast<int32_t>(Effect::Jump)});
  EXPECT_TRUE(w.events.Effects.empty());
}

TEST(PlayFrame, FallAddsOnePixelBeyondMaxFall) {
  World w;
  w.g.MaxFall = 8.0;
  w.Map().Gravity = 0.5;
  w.Ball().SpeedY = 8.0;
  Frame(w);
  EXPECT_EQ(w.Ball().SpeedY, 8.0);
  EXPECT_EQ(w.Ball().Y, 9);
}

TEST(PlayFrame, MoveTruncatesTheSumAndKeepsTheStepsFraction) {
  struct Case {
    int32_t X;
    double StepX;
    int32_t NewX;
    double Remainder;
  };
  const Case cases[] = {
      {10, 2.7, 12, 0.7},
      {10, -2.7, 7, -0.7},  // one pixel beyond the whole step
      {-10, -2.7, -12, -0.7},
      {-10, 2.7, -7, 0.7},
  };
  for (const auto& c : cases) {
    World w;
    w.Ball().X = c.X;
    w.Ball().StepX = c.StepX;
    Frame(w);
    EXPECT_EQ(w.Ball().X, c.NewX) << c.X << " " << c.StepX;
    EXPECT_NEAR(w.Ball().StepX, c.Remainder, 1e-12) << c.X << " " << c.StepX;
  }
}

TEST(PlayFrame, SteadyStepsOfSixTenthsOfAPixel) {
  struct Case {
    double SpeedX;
    std::vector<int32_t> Xs;
  };
  const Case cases[] = {{-3.0, {9, 7, 6, 4, 3}}, {3.0, {10, 11, 11, 12, 13}}};
  for (const auto& c : cases) {
    World w;
    w.Ball().X = 10;
    w.Ball().SpeedX = c.SpeedX;
    std::vector<int32_t> xs;
    for (int i = 0; i < 5; ++i) {
      Frame(w);
      xs.push_back(w.Ball().X);
    }
    EXPECT_EQ(xs, c.Xs) << c.SpeedX;
  }
}

TEST(PlayFrame, CameraCatchesUpAQuarterAcrossAndHalfDown) {
  struct Case {
    int32_t BallX, BallY, CameraX, CameraY;
    int32_t NewCameraX, NewCameraY;
  };
  const Case cases[] = {
      {1000, 500, 0, 0, 162, 100},
      {0, 299, 0, 0, -87, 0},  // divisions truncate toward zero: -350/4, -1/2
      {0, 297, 0, 0, -87, -1},
      {350, 300, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    World w;
    w.Ball().X = c.BallX;
    w.Ball().Y = c.BallY;
    w.Ball().StepY = -1.0;  // cancels the frame's extra pixel so the ball stays put
    w.g.CameraX = c.CameraX;
    w.g.CameraY = c.CameraY;
    Frame(w);
    EXPECT_EQ(w.g.CameraX, c.NewCameraX) << c.BallX;
    EXPECT_EQ(w.g.CameraY, c.NewCameraY) << c.BallY;
  }
}

TEST(PlayFrame, RollFollowsTheWholeStep) {
  World w;
  w.Ball().StepX = 0.5;
  w.Ball().SpeedX = 5.0;
  Frame(w);
  EXPECT_DOUBLE_EQ(w.Ball().Angle, 0.06 * 1.5);
}

// A step of exactly -2.0 leaves a fraction of +0, which alone would face right.
TEST(PlayFrame, EnemiesFaceByTheirWholeStepAsDrawn) {
  World w;
  w.Ball().SpeedX = 8.5;  // 1.7 px per frame
  w.AddEnemy(500, 500, 6);
  w.AddEnemy(600, 500, 6);
  w.Enemy(0).Dir = -1;
  Frame(w);
  EXPECT_EQ(w.Ball().X, 1);
  EXPECT_NEAR(w.Ball().StepX, 0.7, 1e-12);
  EXPECT_EQ(w.Enemy(0).StepX, 0.0);
  EXPECT_TRUE(w.Enemy(0).FacesLeft);
  EXPECT_FALSE(w.Enemy(1).FacesLeft);
  EXPECT_EQ(w.Enemy(0).X, 498);
  EXPECT_EQ(w.Enemy(1).X, 602);
}

// A dash chaser sits still on a slow ball and touches it every frame.
TEST(PlayFrame, HurtAtMostOnceInSixtyOneFrames) {
  World w;
  w.g.Pictures.Enemy[4] = {400, 400};
  w.AddEnemy(-100, -100, 4);
  std::vector<int> hurtFrames;
  for (int frame = 1; frame <= 130; ++frame) {
    w.events.Reset();
    Frame(w);
    if (!w.events.Effects.empty()) {
      hurtFrames.push_back(frame);
    }
  }
  // A new ball's HurtTimer is 0, so it cannot be hurt in the first frame.
  EXPECT_EQ(hurtFrames, (std::vector<int>{2, 63, 124}));
  EXPECT_EQ(w.Ball().Life, 700.0 - 3 * 50);
}

TEST(PlayFrame, TwoHurtingContactsInOneFrameCostDamageOnce) {
  World w;
  w.Ball().HurtTimer = -1;
  w.Ball().X = 100;
  w.Ball().Y = 100;
  w.Ball().StepY = -1.0;
  w.AddWall(100, 100, 3);
  w.AddEnemy(100, 100, 3);
  w.AddEnemy(100, 100, 2);
  Frame(w);
  EXPECT_EQ(w.Ball().Life, 650.0);
  EXPECT_EQ(Numbers(w.events.Effects), std::vector<int32_t>{1});
  EXPECT_EQ(w.Ball().HurtTimer, 59);
}

TEST(PlayFrame, WaterStrokeLiftsInTheSameFrame) {
  World w;
  w.AddWall(0, 0, 2);
  KeyInput up;
  up.Up = true;
  Frame(w, up);
  EXPECT_EQ(w.Ball().JumpTimer, 20);
  EXPECT_DOUBLE_EQ(w.Ball().SpeedY, -9.0 / 20);
}

TEST(PlayFrame, LiveEnemiesUndoTheWaterGravity) {
  struct Case {
    bool Enemy, Removed;
    double Gravity;
  };
  for (const Case c : {Case{false, false, 0.07}, Case{true, false, 0.3}, Case{true, true, 0.07}}) {
    World w;
    w.g.LevelGravity = 0.3;
    w.AddWall(0, 0, 2);
    if (c.Enemy) {
      w.AddEnemy(5000, 5000, 3);
      w.Enemy(0).Removed = c.Removed;
    }
    Frame(w);
    EXPECT_EQ(w.Map().Gravity, c.Gravity) << c.Enemy << c.Removed;
  }
}

TEST(PlayFrame, NoLevelShowsTheBarAndDoesNothingElse) {
  Globals g;
  g.Life1.Visible = false;
  FrameEvents events;
  PlayFrame(g, {}, events);
  EXPECT_TRUE(g.Life1.Visible);
  EXPECT_TRUE(events.Effects.empty());
}

}  // namespace
}  // namespace zandolin
