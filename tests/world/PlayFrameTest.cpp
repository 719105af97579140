/*
 * Sets up a small world, runs PlayFrame for one or more frames and compares the ball, life bar,
 * camera, enemies and game state with numbers worked out by hand. Speed feeds a step, the step
 * moves the ball by whole pixels, and its fraction waits for the next frame, so many cases set
 * speed or step directly to single out one stage. Several tests depend on the order inside a
 * frame, such as which state wins or which of several contacts hurts. World and events stay in the
 * fixture between frames.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WorldFixture.h"
#include "zandolin/world/PlayFrame.h"

namespace zandolin {
namespace {

constexpr int32_t kEnter = formats::KeyCode(formats::GameKey::Start);

using testing::Numbers;
using testing::WorldFixture;

// Leaves the events as they are, so a test that looks at frames one by one resets them first.
void Frame(WorldFixture& w, const KeyInput& keys = {}) { PlayFrame(w.g, keys, w.events); }

TEST(PlayFrame, LifeDrainsAndNeverExceedsTheMost) {
  WorldFixture w;
  // The drain is taken off the life, so a negative one heals: 699 + 2 would be 701 and is held at
  // 700. The next frame takes 1.5 from that.
  w.g.LifeDrain = -2.0;
  w.TheBall().Life = 699.0;
  Frame(w);
  EXPECT_EQ(w.TheBall().Life, 700.0);
  w.g.LifeDrain = 1.5;
  Frame(w);
  EXPECT_EQ(w.TheBall().Life, 698.5);
}

// The bar moves by (life - width) / 20, cut toward zero, so a gap under 20 does not move it. The
// game is over when the bar is empty, not when the life is: a width of 0 with 10 life left ends
// it, while 0 with 700 life grows to 35 and plays on.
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
    WorldFixture w;
    w.g.Life.Width = c.Bar;
    w.g.Life.Visible = false;
    w.TheBall().Life = c.Life;
    Frame(w);
    EXPECT_EQ(w.g.Life.Width, c.NewBar) << c.Bar << " " << c.Life;
    EXPECT_EQ(w.g.State, c.GameOver ? GameState::GameOver : GameState::Play) << c.Bar << " " << c.Life;
    EXPECT_TRUE(w.g.Life.Visible);
  }
}

TEST(PlayFrame, LifeFarBelowZeroCannotWrapTheBarBackToPositive) {
  WorldFixture w;
  w.g.Life.Width = 5;
  // The end of the game hangs on the bar's width, so a width wrapped to a positive number would
  // let the game run on.
  w.TheBall().Life = -1e11;  // gap / 20 is beyond 32 bits
  Frame(w);
  EXPECT_LE(w.g.Life.Width, 0);
  EXPECT_EQ(w.g.State, GameState::GameOver);
  EXPECT_EQ(Numbers(w.events.FullGameEffects), std::vector<int32_t>{static_cast<int32_t>(Effect::Fall)});
}

TEST(PlayFrame, GameOverStateIsOverriddenByClearAndPauseInTheSameFrame) {
  WorldFixture w;
  // The gap of -205 takes 10 off the bar, which goes to -5 and ends the game. The goal is looked
  // at later in the frame and its state replaces that one.
  w.g.Life.Width = 5;
  w.TheBall().Life = -200.0;
  w.TheBall().StepX = 3.0;
  w.AddWall(0, 0, 7);  // goal under the ball
  Frame(w);
  EXPECT_EQ(w.g.State, GameState::Clear);
  EXPECT_EQ(w.TheBall().X, 3);  // the frame ran on

  // A fresh Enter, while the bar is still empty and the ball still near the goal. Pause wins, so
  // it is decided last.
  w.g.LastKey = kEnter;
  w.g.KeyHeld = false;
  Frame(w);
  EXPECT_EQ(w.g.State, GameState::Pause);
  w.g.State = GameState::Play;
  w.g.KeyHeld = true;  // Enter still held from before: no new pause
  w.SetWalls({});
  // A bar this wide cannot empty in one frame, and the goal is gone, so only the held Enter could
  // still change the state.
  w.g.Life.Width = 500;
  Frame(w);
  EXPECT_EQ(w.g.State, GameState::Play);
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
    WorldFixture w;
    w.TheBall().SpeedX = c.SpeedX;
    KeyInput keys;
    keys.Left = c.Left;
    keys.Right = c.Right;
    keys.Space = c.Space;
    Frame(w, keys);
    EXPECT_DOUBLE_EQ(w.TheBall().SpeedX, c.Want)
        << c.SpeedX << " L" << c.Left << " R" << c.Right << " S" << c.Space;
    EXPECT_EQ(w.g.SpeedLimit, c.Limit);
  }
}

// A jump waits while Up is held for fewer than 8 counted frames. Letting go after 1 to 3 gives a
// third of JumpPower, after 4 to 7 two thirds, and from 8 on the full jump comes either way.
// Upward speed is negative, and a ball off the ground does not jump.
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
    WorldFixture w;
    w.TheBall().OnGround = c.OnGround;
    w.g.UpHeldFrames = c.Held;
    KeyInput keys;
    keys.Up = c.UpNow;
    Frame(w, keys);
    EXPECT_DOUBLE_EQ(w.TheBall().SpeedY, c.SpeedY) << c.OnGround << " held " << c.Held << " up " << c.UpNow;
  }
}

TEST(PlayFrame, UpCounterCountsHeldFramesAndResetsOnRelease) {
  WorldFixture w;
  KeyInput up;
  up.Up = true;
  Frame(w, up);
  Frame(w, up);
  EXPECT_EQ(w.g.UpHeldFrames, 2);
  // Release clears the count, but a jump on release is chosen from it, so the count has to be read
  // before it is cleared.
  Frame(w);
  EXPECT_EQ(w.g.UpHeldFrames, 0);
}

// A ball standing on a floor reaches into it every frame (the extra pixel
// of StepY), lands anew, and so can jump.
TEST(PlayFrame, BallRestsOnAFloorAndHoldingUpJumpsInTheNinthFrame) {
  WorldFixture w;
  w.g.LevelGravity = 0.5;
  // LevelGravity is the level's own value and this is the one in force, which water can change.
  w.Map().Gravity = 0.5;
  w.AddWall(0, 132, 1);
  w.TheBall().Y = 100;
  KeyInput up;
  up.Up = true;
  // The jump looks at the count from before the frame. It reaches 8 at the end of the eighth
  // frame, so the ninth is the first to jump.
  for (int frame = 1; frame <= 8; ++frame) {
    Frame(w, up);
    EXPECT_EQ(w.TheBall().Y, 100) << frame;
    EXPECT_TRUE(w.TheBall().OnGround) << frame;
    EXPECT_TRUE(w.events.FullGameEffects.empty()) << frame;
  }
  Frame(w, up);
  EXPECT_LT(w.TheBall().Y, 100);
  EXPECT_FALSE(w.TheBall().OnGround);
  EXPECT_EQ(Numbers(w.events.FullGameEffects), std::vector<int32_t>{static_cast<int32_t>(Effect::Jump)});
  EXPECT_TRUE(w.events.Effects.empty());
}

TEST(PlayFrame, FallAddsOnePixelBeyondMaxFall) {
  WorldFixture w;
  w.g.MaxFall = 8.0;
  w.Map().Gravity = 0.5;
  // Gravity would make this 8.5, but MaxFall holds it at 8.0. The extra pixel goes into the step
  // and not the speed, so Y goes from 0 to 9.
  w.TheBall().SpeedY = 8.0;
  Frame(w);
  EXPECT_EQ(w.TheBall().SpeedY, 8.0);
  EXPECT_EQ(w.TheBall().Y, 9);
}

// Position and step are cut separately. From 10, a step of -2.7 gives 7.3 and then 7, three
// pixels, yet the step loses only its whole part and keeps -0.7.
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
    WorldFixture w;
    w.TheBall().X = c.X;
    w.TheBall().StepX = c.StepX;
    Frame(w);
    EXPECT_EQ(w.TheBall().X, c.NewX) << c.X << " " << c.StepX;
    EXPECT_NEAR(w.TheBall().StepX, c.Remainder, 1e-12) << c.X << " " << c.StepX;
  }
}

TEST(PlayFrame, SteadyStepsOfSixTenthsOfAPixel) {
  struct Case {
    double SpeedX;
    std::vector<int32_t> Xs;
  };
  // A frame adds a fifth of the speed, here 0.6. Leftward, 10 - 0.6 is cut to 9 with -0.6 kept,
  // then 9 - 1.2 to 7 with -0.2 kept. Five frames go 7 pixels left but only 3 right.
  const Case cases[] = {{-3.0, {9, 7, 6, 4, 3}}, {3.0, {10, 11, 11, 12, 13}}};
  for (const auto& c : cases) {
    WorldFixture w;
    w.TheBall().X = 10;
    w.TheBall().SpeedX = c.SpeedX;
    std::vector<int32_t> xs;
    for (int i = 0; i < 5; ++i) {
      Frame(w);
      xs.push_back(w.TheBall().X);
    }
    EXPECT_EQ(xs, c.Xs) << c.SpeedX;
  }
}

TEST(PlayFrame, CameraCatchesUpAQuarterAcrossAndHalfDown) {
  struct Case {
    int32_t BallX, BallY, CameraX, CameraY;
    int32_t NewCameraX, NewCameraY;
  };
  // The camera heads for ball X - 350 and ball Y - 300: 650 / 4 is 162 and 200 / 2 is 100.
  const Case cases[] = {
      {1000, 500, 0, 0, 162, 100},
      {0, 299, 0, 0, -87, 0},  // divisions truncate toward zero: -350/4, -1/2
      {0, 297, 0, 0, -87, -1},
      {350, 300, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    WorldFixture w;
    w.TheBall().X = c.BallX;
    w.TheBall().Y = c.BallY;
    w.TheBall().StepY = -1.0;  // cancels the frame's extra pixel so the ball stays put
    w.g.CameraX = c.CameraX;
    w.g.CameraY = c.CameraY;
    Frame(w);
    EXPECT_EQ(w.g.CameraX, c.NewCameraX) << c.BallX;
    EXPECT_EQ(w.g.CameraY, c.NewCameraY) << c.BallY;
  }
}

TEST(PlayFrame, RollFollowsTheWholeStep) {
  WorldFixture w;
  w.TheBall().StepX = 0.5;
  w.TheBall().SpeedX = 5.0;
  Frame(w);
  // The step is the waiting 0.5 plus 5.0 / 5. Rolling by the pixels moved would use 1, and by the
  // fraction left over 0.5.
  EXPECT_DOUBLE_EQ(w.TheBall().Angle, 0.06 * 1.5);
}

// A step of exactly -2.0 leaves a fraction of +0, which alone would face right.
TEST(PlayFrame, EnemiesFaceByTheirWholeStepAsDrawn) {
  WorldFixture w;
  w.TheBall().SpeedX = 8.5;  // 1.7 px per frame
  w.AddEnemy(500, 500, 6);
  w.AddEnemy(600, 500, 6);
  // Sends this enemy left; the other keeps its starting direction and goes right.
  w.EnemyAt(0).Dir = -1;
  Frame(w);
  EXPECT_EQ(w.TheBall().X, 1);
  EXPECT_NEAR(w.TheBall().StepX, 0.7, 1e-12);
  EXPECT_EQ(w.EnemyAt(0).StepX, 0.0);
  EXPECT_TRUE(w.EnemyAt(0).FacesLeft);
  EXPECT_FALSE(w.EnemyAt(1).FacesLeft);
  EXPECT_EQ(w.EnemyAt(0).X, 498);
  EXPECT_EQ(w.EnemyAt(1).X, 602);
}

// A dash chaser sits still on a slow ball and touches it every frame.
TEST(PlayFrame, HurtAtMostOnceInSixtyOneFrames) {
  WorldFixture w;
  // Big enough to cover the ball from (-100, -100), so there is contact in each frame and only the
  // timer spaces the hurts.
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
  EXPECT_EQ(w.TheBall().Life, 700.0 - 3 * 50);
}

TEST(PlayFrame, TwoHurtingContactsInOneFrameCostDamageOnce) {
  WorldFixture w;
  // Below 0, so the ball can be hurt in this very frame. The first contact sets the timer to 60,
  // the others find it running, and the frame's end takes it to 59.
  w.TheBall().HurtTimer = -1;
  w.TheBall().X = 100;
  w.TheBall().Y = 100;
  w.TheBall().StepY = -1.0;
  w.AddWall(100, 100, 3);
  w.AddEnemy(100, 100, 3);
  w.AddEnemy(100, 100, 2);
  Frame(w);
  EXPECT_EQ(w.TheBall().Life, 650.0);
  EXPECT_EQ(Numbers(w.events.Effects), std::vector<int32_t>{1});
  EXPECT_EQ(w.TheBall().HurtTimer, 59);
}

TEST(PlayFrame, WaterStrokeLiftsInTheSameFrame) {
  WorldFixture w;
  w.AddWall(0, 0, 2);
  KeyInput up;
  up.Up = true;
  Frame(w, up);
  EXPECT_EQ(w.TheBall().JumpTimer, 20);
  // One stroke gives a twentieth of JumpPower 9, upward.
  EXPECT_DOUBLE_EQ(w.TheBall().SpeedY, -9.0 / 20);
}

// Water sets the gravity to 0.07 and a live enemy puts the level's 0.3 back, so enemies have to
// come after walls in the frame.
TEST(PlayFrame, LiveEnemiesUndoTheWaterGravity) {
  struct Case {
    bool Enemy, Removed;
    double Gravity;
  };
  for (const Case c : {Case{false, false, 0.07}, Case{true, false, 0.3}, Case{true, true, 0.07}}) {
    WorldFixture w;
    w.g.LevelGravity = 0.3;
    w.AddWall(0, 0, 2);
    if (c.Enemy) {
      // Far from the ball on purpose: being in the level is enough, without contact.
      w.AddEnemy(5000, 5000, 3);
      w.EnemyAt(0).Removed = c.Removed;
    }
    Frame(w);
    EXPECT_EQ(w.Map().Gravity, c.Gravity) << c.Enemy << c.Removed;
  }
}

TEST(PlayFrame, NoLevelShowsTheBarAndDoesNothingElse) {
  // A bare World has no current level, which the fixture would supply. PlayFrame has to show the
  // bar first and stop before it reaches for the ball.
  World g;
  g.Life.Visible = false;
  FrameEvents events;
  PlayFrame(g, {}, events);
  EXPECT_TRUE(g.Life.Visible);
  EXPECT_TRUE(events.Effects.empty());
}

}  // namespace
}  // namespace zandolin
