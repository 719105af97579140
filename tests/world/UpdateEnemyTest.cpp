#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <vector>

#include "WorldFixture.h"
#include "zandolin/world/Enemies.h"
#include "zandolin/world/Wrap.h"

namespace zandolin {
namespace {

using testing::Numbers;
using testing::WorldFixture;

constexpr double kPi = std::numbers::pi;

// One enemy's share of a play frame: its update, then only the fractions of
// its steps are kept, as after drawing.
void Step(WorldFixture& w, size_t i) {
  UpdateEnemy(w.g, w.EnemyAt(i), w.events);
  w.EnemyAt(i).StepX = Frac(w.EnemyAt(i).StepX);
  w.EnemyAt(i).StepY = Frac(w.EnemyAt(i).StepY);
}

std::vector<int32_t> MovesX(WorldFixture& w, size_t i, int frames) {
  std::vector<int32_t> moves;
  for (int f = 0; f < frames; ++f) {
    const int32_t before = w.EnemyAt(i).X;
    Step(w, i);
    moves.push_back(w.EnemyAt(i).X - before);
  }
  return moves;
}

void BallFarAway(WorldFixture& w) {
  w.TheBall().X = 100000;
  w.TheBall().Y = 100000;
}

TEST(UpdateEnemy, WholePixelsPerFrameByKind) {
  struct Case {
    uint8_t Kind;
    double BallSpeedX;
    std::vector<int32_t> Moves;
  };
  // The ball is far to the right on the enemy's row. Chasers overwrite their
  // step every frame, so 3.5 px gives 3; walkers keep the fraction.
  const Case cases[] = {
      {1, 0.0, {1, 1, 1, 1}},       {2, 0.0, {1, 2, 1, 2}}, {3, 0.0, {3, 3, 3, 3}},
      {4, 10.0, {0, 0, 0, 0}},  // a dash chaser waits for a fast ball
      {4, -10.5, {10, 10, 10, 10}}, {5, 0.0, {5, 5, 5, 5}}, {6, 0.0, {2, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    WorldFixture w;
    w.TheBall().X = 100000;
    w.TheBall().Y = 0;
    w.TheBall().SpeedX = c.BallSpeedX;
    w.AddEnemy(0, 0, c.Kind);
    EXPECT_EQ(MovesX(w, 0, 4), c.Moves) << int{c.Kind};
  }
}

TEST(UpdateEnemy, LeftwardStepMovesByItsWholePartAlone) {
  // At positive coordinates a truncated sum would overshoot by a pixel.
  WorldFixture w;
  w.TheBall().X = -100000;
  w.TheBall().Y = 50;
  w.AddEnemy(100, 50, 3);
  EXPECT_EQ(MovesX(w, 0, 3), (std::vector<int32_t>{-3, -3, -3}));
  w.AddEnemy(100, 500, 2);
  w.EnemyAt(1).Dir = -1;
  EXPECT_EQ(MovesX(w, 1, 4), (std::vector<int32_t>{-1, -2, -1, -2}));
}

TEST(UpdateEnemy, ChaserOnTheBallSetsOffToTheRight) {
  WorldFixture w;
  w.TheBall().X = 50;
  w.TheBall().Y = 50;
  w.TheBall().HurtTimer = 5;
  w.AddEnemy(50, 50, 3);
  Step(w, 0);
  EXPECT_EQ(w.EnemyAt(0).X, 53);
  EXPECT_EQ(w.EnemyAt(0).Y, 50);
}

TEST(UpdateEnemy, ChaserHeadsStraightAtTheBall) {
  WorldFixture w;
  w.TheBall().X = 0;
  w.TheBall().Y = 1000;
  w.AddEnemy(0, 0, 3);
  Step(w, 0);
  EXPECT_EQ(w.EnemyAt(0).X, 0);
  EXPECT_EQ(w.EnemyAt(0).Y, 3);
}

TEST(UpdateEnemy, WalkerTurnsAtAWallAndWalksBack) {
  WorldFixture w;
  BallFarAway(w);
  w.AddWall(30, 0, 1);  // reached by the first step's columns
  w.AddEnemy(0, 0, 2);
  Step(w, 0);
  EXPECT_EQ(w.EnemyAt(0).Dir, -1);
  EXPECT_EQ(w.EnemyAt(0).X, -1);
  Step(w, 0);
  EXPECT_EQ(w.EnemyAt(0).X, -2);
  EXPECT_EQ(w.EnemyAt(0).Dir, -1);
}

TEST(UpdateEnemy, WalkersIgnoreWallsThatDoNotBlockThem) {
  for (const uint8_t kind : std::initializer_list<uint8_t>{2, 4, 7, 0, 11}) {
    WorldFixture w;
    BallFarAway(w);
    w.AddWall(30, 0, kind);
    w.AddEnemy(0, 0, 2);
    Step(w, 0);
    EXPECT_EQ(w.EnemyAt(0).Dir, 0) << int{kind};
    EXPECT_EQ(w.EnemyAt(0).X, 1) << int{kind};
  }
}

TEST(UpdateEnemy, FallingWalkerLandsAndAHopperHopsInTheNextFrame) {
  for (const uint8_t kind : std::initializer_list<uint8_t>{1, 2}) {
    WorldFixture w;
    BallFarAway(w);
    w.g.LevelGravity = 0.5;
    w.g.Pictures.Wall[1] = {640, 32};
    w.AddWall(-300, 100, 1);
    w.AddEnemy(0, 40, kind);
    int frames = 0;
    while (w.EnemyAt(0).SpeedY >= 0 && frames < 100) {
      Step(w, 0);
      ++frames;
      if (w.EnemyAt(0).Landed) {
        EXPECT_EQ(w.EnemyAt(0).SpeedY, 0.0);
        EXPECT_LE(w.EnemyAt(0).Y, 68);  // never sinks into the floor's box
        if (kind == 2) {
          break;
        }
      }
    }
    ASSERT_LT(frames, 100);
    if (kind == 1) {
      EXPECT_EQ(w.EnemyAt(0).SpeedY, -5.0 + 0.5);
      EXPECT_FALSE(w.EnemyAt(0).Landed);
    }
  }
}

TEST(UpdateEnemy, WalkerMeetsTheBallHurtingItUnlessTheBallIsFast) {
  struct Case {
    double SpeedX;
    bool Defeated;
  };
  for (const Case c : {Case{10.0, false}, Case{-10.0, false}, Case{10.5, true}, Case{-10.5, true}}) {
    for (const uint8_t kind : std::initializer_list<uint8_t>{1, 2}) {
      WorldFixture w;
      w.TheBall().X = 0;
      w.TheBall().Y = 0;
      w.TheBall().SpeedX = c.SpeedX;
      w.TheBall().HurtTimer = -1;
      w.AddEnemy(0, 0, kind);
      UpdateEnemy(w.g, w.EnemyAt(0), w.events);
      EXPECT_EQ(w.EnemyAt(0).Removed, c.Defeated) << c.SpeedX << " kind " << int{kind};
      EXPECT_EQ(w.TheBall().Life, c.Defeated ? 700.0 : 650.0) << c.SpeedX;
      ASSERT_FALSE(w.events.Effects.empty());
      EXPECT_EQ(w.events.Effects.front(), c.Defeated ? Effect::Smash : Effect::Hurt);
    }
  }
}

TEST(UpdateEnemy, OnlyWalkersAndHoppersCanBeDefeated) {
  for (const uint8_t kind : std::initializer_list<uint8_t>{3, 4, 5}) {
    WorldFixture w;
    w.TheBall().SpeedX = 15.0;
    w.TheBall().HurtTimer = -1;
    w.AddEnemy(0, 0, kind);
    UpdateEnemy(w.g, w.EnemyAt(0), w.events);
    EXPECT_FALSE(w.EnemyAt(0).Removed) << int{kind};
    EXPECT_EQ(w.TheBall().Life, 650.0) << int{kind};
  }
}

TEST(UpdateEnemy, EnemyHitBoxLeavesOutItsLowestSevenRows) {
  struct Case {
    int32_t BallY;
    bool Hurt;
  };
  // A chaser at (0, 0), 32 high: its box against the ball ends at row 25.
  for (const Case c : {Case{25, false}, Case{24, true}}) {
    WorldFixture w;
    w.TheBall().Y = c.BallY;
    w.TheBall().HurtTimer = -1;
    w.AddEnemy(0, 0, 3);
    UpdateEnemy(w.g, w.EnemyAt(0), w.events);
    EXPECT_EQ(w.TheBall().Life < 700.0, c.Hurt) << c.BallY;
  }
}

TEST(UpdateEnemy, BallLandsOnAMovingPlatformOnlyFromOutside) {
  struct Case {
    int32_t X, Y;
    double StepX, StepY, SpeedY;
    bool Lands;
  };
  // Platform at (0, 100): its box is (0, 100, 32, 125).
  const Case cases[] = {
      {0, 60, 0, 5, 4, true},      // falling onto it
      {0, 90, 0, 5, 4, false},     // already inside it
      {0, 130, 0, -5, -4, false},  // from below
      {-35, 100, 6, 0, 0, false},  // from the side
  };
  for (const auto& c : cases) {
    WorldFixture w;
    Ball& b = w.TheBall();
    b.X = c.X;
    b.Y = c.Y;
    b.StepX = c.StepX;
    b.StepY = c.StepY;
    b.SpeedY = c.SpeedY;
    b.HurtTimer = -1;
    w.AddEnemy(0, 100, 6);
    UpdateEnemy(w.g, w.EnemyAt(0), w.events);
    EXPECT_EQ(b.OnGround, c.Lands) << c.X << "," << c.Y;
    EXPECT_EQ(b.StepY, c.Lands ? 0.0 : c.StepY) << c.X << "," << c.Y;
    EXPECT_EQ(b.StepX, c.StepX) << c.X << "," << c.Y;
    EXPECT_EQ(b.Life, 700.0) << c.X << "," << c.Y;
  }
}

// A crusher at (0, 200) with a 120 px picture: column (0, 200, 32, 320).
TEST(UpdateEnemy, BallRisingIntoACrusherIsKnockedDownOnlyNearItsFoot) {
  struct Case {
    int32_t BallY;
    bool Knocked;
  };
  for (const Case c : {Case{301, true}, Case{300, false}}) {
    WorldFixture w;
    w.TheBall().Y = c.BallY;
    w.TheBall().StepY = -3;
    w.TheBall().SpeedY = -2;
    w.AddEnemy(0, 200, 7);
    UpdateEnemy(w.g, w.EnemyAt(0), w.events);
    EXPECT_EQ(w.TheBall().StepY, c.Knocked ? 1.0 : -3.0) << c.BallY;
    EXPECT_EQ(w.TheBall().SpeedY, c.Knocked ? 1.0 : -2.0) << c.BallY;
  }
}

TEST(UpdateEnemy, CrusherCarriesABallLandingOnIt) {
  WorldFixture w;
  w.TheBall().Y = 160;
  w.TheBall().StepY = 5;
  w.TheBall().SpeedY = 4;
  w.TheBall().HurtTimer = -1;
  w.AddEnemy(0, 200, 7);
  UpdateEnemy(w.g, w.EnemyAt(0), w.events);
  // Rising from rest: the crusher's step is -0.15.
  EXPECT_DOUBLE_EQ(w.TheBall().StepY, -0.15 - 3.0);
  EXPECT_DOUBLE_EQ(w.TheBall().SpeedY, -0.15 - 5.0);
  EXPECT_TRUE(w.TheBall().OnGround);
  EXPECT_EQ(w.TheBall().Life, 700.0);
  EXPECT_TRUE(w.events.Effects.empty());
}

TEST(UpdateEnemy, RiddenCrusherTakes2000LifePerBlockingWallInItsZone) {
  WorldFixture w;
  w.TheBall().Y = 160;
  w.TheBall().StepY = 5;
  w.TheBall().SpeedY = 4;
  w.AddWall(0, 130, 1);  // reaches rows 160 and 161 of the zone
  w.AddWall(0, 129, 5);
  w.AddWall(0, 130, 2);  // water does not crush
  w.AddWall(0, 130, 6);
  w.Map().RemoveWall(3);
  w.AddWall(0, 128, 1);  // ends at row 160: just touches the zone
  w.AddEnemy(0, 200, 7);
  UpdateEnemy(w.g, w.EnemyAt(0), w.events);
  EXPECT_EQ(w.TheBall().Life, 700.0 - 4000.0);
}

TEST(UpdateEnemy, BallPushingIntoACrusherSideStopsDead) {
  struct Case {
    int32_t X, Y;
    double StepX, StepY, SpeedY;
    bool Stopped;
  };
  const Case cases[] = {
      {-35, 250, 6, 0, 0, true},
      // Only the speed would carry it in: the enemies look ahead by the step alone.
      {-36, 250, 6, 0, 0, false},
      // Coming down onto the column's top while also pushing into its side:
      // the landing is all that counts.
      {-20, 190, 3, 5, 4, false},
  };
  for (const auto& c : cases) {
    WorldFixture w;
    w.TheBall().X = c.X;
    w.TheBall().Y = c.Y;
    w.TheBall().StepX = c.StepX;
    w.TheBall().SpeedX = 5;
    w.TheBall().StepY = c.StepY;
    w.TheBall().SpeedY = c.SpeedY;
    w.AddEnemy(0, 200, 7);
    UpdateEnemy(w.g, w.EnemyAt(0), w.events);
    EXPECT_EQ(w.TheBall().StepX, c.Stopped ? 0.0 : c.StepX) << c.X << "," << c.Y;
    EXPECT_EQ(w.TheBall().SpeedX, c.Stopped ? 0.0 : 5.0) << c.X << "," << c.Y;
    EXPECT_EQ(w.TheBall().X, c.X);
  }
}

struct CrusherRun {
  int32_t TopmostY = std::numeric_limits<int32_t>::max();
  int32_t LowestY = std::numeric_limits<int32_t>::min();
  int Turns = 0;
};

CrusherRun RunCrusher(WorldFixture& w, int frames) {
  CrusherRun run;
  int32_t mode = w.EnemyAt(0).Mode;
  for (int f = 0; f < frames; ++f) {
    Step(w, 0);
    run.TopmostY = std::min(run.TopmostY, w.EnemyAt(0).Y);
    run.LowestY = std::max(run.LowestY, w.EnemyAt(0).Y);
    if (w.EnemyAt(0).Mode != mode) {
      ++run.Turns;
      mode = w.EnemyAt(0).Mode;
    }
  }
  return run;
}

TEST(UpdateEnemy, CrusherRisesToItsCeilingFallsAndRisesAgain) {
  WorldFixture w;
  BallFarAway(w);
  w.AddWall(0, 150, 1);   // ceiling box rows 150..174
  w.AddEnemy(0, 180, 7);  // bottom line 300
  const CrusherRun run = RunCrusher(w, 300);
  // Stops under the ceiling's box (rows up to 174); the accumulated step may
  // leave it a pixel short.
  EXPECT_GE(run.TopmostY, 175);
  EXPECT_LE(run.TopmostY, 176);
  EXPECT_GT(run.LowestY, 250);  // falls until its top is under 50 px from the foot
  EXPECT_LE(run.LowestY, 300);
  EXPECT_GE(run.Turns, 4);
  EXPECT_EQ(w.EnemyAt(0).Dir, 300);
}

TEST(UpdateEnemy, ShortCrusherStaysAtItsCeiling) {
  WorldFixture w;
  BallFarAway(w);
  w.g.Pictures.Enemy[7] = {32, 60};
  w.AddWall(0, 150, 1);
  w.AddEnemy(0, 180, 7);  // bottom line 240: at the ceiling the column is 65 px
  const CrusherRun rise = RunCrusher(w, 50);
  const CrusherRun stay = RunCrusher(w, 100);
  EXPECT_EQ(rise.Turns + stay.Turns, 0);
  EXPECT_EQ(stay.TopmostY, stay.LowestY);  // pressed against the ceiling
  EXPECT_GE(stay.TopmostY, 175);
  EXPECT_LE(stay.TopmostY, 176);
}

TEST(UpdateEnemy, CrusherWithoutCeilingKeepsRising) {
  WorldFixture w;
  BallFarAway(w);
  w.AddEnemy(0, 180, 7);
  const CrusherRun run = RunCrusher(w, 40);
  EXPECT_EQ(run.Turns, 0);
  EXPECT_LT(w.EnemyAt(0).Y, 180 - 100);
  EXPECT_NEAR(w.EnemyAt(0).SpeedY, -0.15 * 40, 1e-9);
}

TEST(UpdateEnemy, BouncingFlierMirrorsItsHeadingAtWalls) {
  struct Case {
    double Heading;
    int32_t WallX, WallY;
    double Want;
  };
  // Flier at (100, 100); walls chosen to meet only one of its two boxes.
  const Case cases[] = {
      {0.0, 134, 100, kPi},              // side hit moving right
      {kPi, 66, 100, 0.0},               // side hit moving left
      {kPi / 2, 100, 132, 1.5 * kPi},    // lands on a floor
      {0.0, 75, 100, 2 * kPi},           // exactly 2 pi stays
      {2 * kPi + 0.5, 1000, 1000, 0.5},  // above 2 pi wraps once
      {-0.5, 1000, 1000, -0.5},          // negative is kept
  };
  for (const auto& c : cases) {
    WorldFixture w;
    BallFarAway(w);
    w.AddWall(c.WallX, c.WallY, 1);
    w.AddEnemy(100, 100, 5);
    w.EnemyAt(0).Heading = c.Heading;
    UpdateEnemy(w.g, w.EnemyAt(0), w.events);
    EXPECT_NEAR(w.EnemyAt(0).Heading, c.Want, 1e-12) << c.Heading;
  }
}

TEST(UpdateEnemy, RemovedEnemyDoesNothingAtAll) {
  WorldFixture w;
  w.g.LevelGravity = 0.3;
  w.Map().Gravity = 0.07;
  w.TheBall().HurtTimer = -1;
  w.AddEnemy(0, 0, 2);
  w.EnemyAt(0).Removed = true;
  UpdateEnemy(w.g, w.EnemyAt(0), w.events);
  EXPECT_EQ(w.Map().Gravity, 0.07);
  EXPECT_EQ(w.EnemyAt(0).X, 0);
  EXPECT_EQ(w.TheBall().Life, 700.0);
}

TEST(UpdateEnemy, EnemiesOfKindsWithoutPictureNeitherMoveNorTouch) {
  for (const uint8_t kind : std::initializer_list<uint8_t>{0, 8, 255}) {
    WorldFixture w;
    w.g.LevelGravity = 0.3;
    w.Map().Gravity = 0.07;
    w.TheBall().HurtTimer = -1;
    w.TheBall().StepY = 3;
    w.AddWall(0, 20, 1);
    w.AddEnemy(0, 0, kind);
    for (int f = 0; f < 3; ++f) {
      Step(w, 0);
    }
    EXPECT_EQ(w.EnemyAt(0).X, 0) << int{kind};
    EXPECT_EQ(w.EnemyAt(0).Y, 0) << int{kind};
    EXPECT_EQ(w.TheBall().Life, 700.0) << int{kind};
    EXPECT_FALSE(w.TheBall().OnGround) << int{kind};
    EXPECT_FALSE(w.events.EnemyError) << int{kind};
    // Still a live enemy: the level's gravity is put back.
    EXPECT_EQ(w.Map().Gravity, 0.3) << int{kind};
  }
}

TEST(UpdateEnemy, MovementGuardReportsANonFiniteResultAndTheFrameGoesOn) {
  struct Case {
    uint8_t Kind;
    double Heading, SpeedY, StepX;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {5, nan, 0.0, 0.25},
      {5, inf, 0.0, 0.25},
      {7, 0.0, -inf, 0.25},
      {2, 0.0, 0.0, std::numeric_limits<double>::max()},  // max + 1.5 is max; not an error
  };
  for (const auto& c : cases) {
    WorldFixture w;
    BallFarAway(w);
    w.g.LevelGravity = 0.3;
    w.Map().Gravity = 0.07;
    w.AddEnemy(10, 10, c.Kind);
    Enemy& e = w.EnemyAt(0);
    e.Heading = c.Heading;
    e.SpeedY = c.SpeedY;
    e.StepX = c.StepX;
    UpdateEnemy(w.g, e, w.events);
    const bool fails = !std::isfinite(c.Heading) || !std::isfinite(c.SpeedY);
    EXPECT_EQ(w.events.EnemyError, fails) << int{c.Kind};
    EXPECT_EQ(w.Map().Gravity, 0.3) << int{c.Kind};  // the update went on
    if (fails) {
      EXPECT_EQ(e.StepX, 0.25) << int{c.Kind};  // the failed value was not stored
      EXPECT_EQ(e.X, 10) << int{c.Kind};
    }
  }
}

TEST(UpdateEnemy, NoErrorInOrdinaryFrames) {
  WorldFixture w;
  w.g.LevelGravity = 0.5;
  w.TheBall().X = 200;
  for (uint8_t kind = 1; kind <= 7; ++kind) {
    w.AddEnemy(kind * 40, 0, kind);
  }
  for (int f = 0; f < 200; ++f) {
    for (size_t i = 0; i < w.Map().Enemies.size(); ++i) {
      Step(w, i);
    }
  }
  EXPECT_FALSE(w.events.EnemyError);
}

}  // namespace
}  // namespace zandolin
