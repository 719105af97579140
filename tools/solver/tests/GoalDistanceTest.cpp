// The search's guide knows how the ball moves: a ledge within a jump is near,
// one beyond it is reached only by a way up (stairs, water, a spring's throw),
// and a dry pit is a way down only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "GoalDistance.h"
#include "ShippedPictureSizes.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Stage.h"

namespace zandolin::solver {
namespace {

constexpr int32_t kTile = 32;
constexpr int32_t kGround = 480;
constexpr int32_t kBall = 28;

struct Terrain {
  std::vector<Wall> Walls;
  double Gravity = 0.4;  // a jump rises 76 px: two tiles, not three
  double Jump = 9.0;
};

World Game(const Terrain& level) {
  World g;
  g.Pictures = testing::ShippedPictureSizes();
  g.LevelGravity = level.Gravity;
  g.JumpPower = level.Jump;
  g.MaxFall = 8.0;
  g.CurrentLevel.emplace();
  g.CurrentLevel->Gravity = level.Gravity;
  g.CurrentLevel->Layout = MakeStage(level.Walls, g.Pictures);
  return g;
}

// Ground from column `from` to `to` but the gaps, and a column of `kind`
// `height` tiles high standing on the ground at column c.
std::vector<Wall> Ground(int from, int to, const std::vector<int>& gaps = {}) {
  std::vector<Wall> walls;
  for (int c = from; c <= to; ++c) {
    if (std::find(gaps.begin(), gaps.end(), c) == gaps.end()) {
      walls.push_back({c * kTile, kGround, kSolid});
    }
  }
  return walls;
}
void Column(std::vector<Wall>& walls, int c, int height, uint8_t kind, int base = kGround) {
  for (int r = 1; r <= height; ++r) {
    walls.push_back({c * kTile, base - r * kTile, kind});
  }
}
// A goal on top of a tower of `height` tiles at columns 14 and 15.
std::vector<Wall> Tower(int height) {
  std::vector<Wall> walls = Ground(0, 24);
  for (const int c : {14, 15}) {
    Column(walls, c, height, kSolid);
  }
  walls.push_back({15 * kTile, kGround - height * kTile - 71, kGoal});
  return walls;
}

TEST(GoalDistance, KnowsHowHighTheBallRises) {
  struct Case {
    const char* Name;
    Terrain Stage;
    bool Reached;  // by the moves the guide knows, from the ball on the ground at column 5
  };
  std::vector<Wall> stairs = Tower(4);
  Column(stairs, 11, 2, kSolid);
  Column(stairs, 12, 2, kSolid);
  std::vector<Wall> swim = Tower(4);
  Column(swim, 13, 6, kWater);
  // At a tenth of the gravity a jump of 2 rises 4 px; a spring throws at 5,
  // 78 px. It lies in the ground: the weak jump could not climb onto it.
  std::vector<Wall> spring = Tower(2);
  for (Wall& w : spring) {
    if (w.X == 10 * kTile && w.Y == kGround) {
      w.Kind = kSpring;
    }
  }
  const Case cases[] = {
      {"a step of two tiles is a jump", {Tower(2)}, true},
      {"a cliff of four tiles is not", {Tower(4)}, false},
      {"the cliff by two stairs of two", {stairs}, true},
      {"the cliff by swimming up beside it", {swim}, true},
      {"a weak jump does not climb two tiles", {Tower(2), 0.1, 2.0}, false},
      {"a spring throws it up there", {spring, 0.1, 2.0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const GoalDistance guide(Game(c.Stage));
    ASSERT_TRUE(guide.HasGoal());
    Ball ball;
    ball.X = 5 * kTile;
    ball.Y = kGround - kBall;
    ball.OnGround = true;
    const double d = guide.At(ball);
    if (c.Reached) {
      EXPECT_LT(d, GoalDistance::kNoKnownWay);
      EXPECT_GT(d, 9.0 * kTile);  // at least the way across
    } else {
      EXPECT_GE(d, GoalDistance::kNoKnownWay);
      EXPECT_LT(d, GoalDistance::kUnreachable);
    }
  }
}

TEST(GoalDistance, APitIsAWayDownOnlyUnlessItHoldsWater) {
  // A pit four tiles deep at columns 5 and 6; the goal on the ground beyond.
  std::vector<Wall> dry = Ground(0, 24, {5, 6});
  for (const int c : {5, 6}) {
    dry.push_back({c * kTile, kGround + 4 * kTile, kSolid});
  }
  for (const int c : {4, 7}) {
    Column(dry, c, 4, kSolid, kGround + 4 * kTile);
  }
  dry.push_back({15 * kTile, kGround - 71, kGoal});
  std::vector<Wall> wet = dry;
  for (const int c : {5, 6}) {
    Column(wet, c, 5, kWater, kGround + 4 * kTile);
  }
  Ball inPit;
  inPit.X = 5 * kTile + 2;
  inPit.Y = kGround + 4 * kTile - kBall;
  inPit.OnGround = true;
  Ball onGround;
  onGround.X = 2 * kTile;
  onGround.Y = kGround - kBall;
  onGround.OnGround = true;

  const GoalDistance dryGuide(Game({dry}));
  EXPECT_GE(dryGuide.At(inPit), GoalDistance::kNoKnownWay);
  // Jumping the pit from the ground is a way.
  EXPECT_LT(dryGuide.At(onGround), GoalDistance::kNoKnownWay);
  const GoalDistance wetGuide(Game({wet}));
  EXPECT_LT(wetGuide.At(inPit), GoalDistance::kNoKnownWay);

  // A ball rising fast out of the pit is on its way; the same ball falling
  // is not.
  Ball rising = inPit;
  rising.Y -= 3 * kTile;
  rising.OnGround = false;
  rising.SpeedY = -12.0;
  Ball falling = rising;
  falling.SpeedY = 2.0;
  EXPECT_LT(dryGuide.At(rising), GoalDistance::kNoKnownWay);
  EXPECT_GE(dryGuide.At(falling), GoalDistance::kNoKnownWay);
}

TEST(GoalDistance, ALevelWithoutAGoalHasNoGuide) {
  const GoalDistance guide(Game({Ground(0, 10)}));
  EXPECT_FALSE(guide.HasGoal());
  EXPECT_EQ(guide.At(Ball{}), GoalDistance::kUnreachable);
}

}  // namespace
}  // namespace zandolin::solver
