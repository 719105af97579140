/*
 * Runs CollideBall for one pass on small hand-built worlds and checks what it leaves in the ball,
 * the walls, the map's gravity, the game state and the event lists; the overlap test for boxes is
 * checked alone first. A case builds a WorldFixture, adds walls, puts the ball in position with
 * Place, calls CollideBall once and compares exact values. Walls act in the order they are added,
 * and each is tried from above or below before it is tried from the side, so several tests depend
 * on that order. Walls mostly stand at (0, 100), so that the start positions can be shared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "zandolin/world/Collision.h"

namespace zandolin {
namespace {

using testing::Numbers;
using testing::WorldFixture;

// Boxes are written left, top, right, bottom, with right and bottom exclusive: {0, 0, 10, 10}
// covers pixels 0 to 9, so it shares only pixel (9, 9) with {9, 9, 20, 20} and nothing with a box
// starting at 10.
struct OverlapCase {
  Box A;
  Box B;
  bool Overlap;
};

TEST(RectsOverlap, SharedPixelsOnlyAndOrderFree) {
  const OverlapCase cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false},                                             // shared edge
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false}, {{0, 0, 10, 10}, {10, 10, 20, 20}, false},  // corner
      {{0, 0, 10, 10}, {9, 9, 20, 20}, true},                                               // one pixel
      {{0, 0, 10, 10}, {2, 2, 4, 4}, true},                                                 // inside
      {{5, 5, 5, 9}, {5, 5, 5, 9}, false},  // empty, not even itself
      {{5, 5, 5, 9}, {0, 0, 20, 20}, false},    {{0, 0, 10, 10}, {8, 3, 2, 6}, false},  // right < left
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RectsOverlap(c.A, c.B), c.Overlap) << c.B.Left << "," << c.B.Top;
    // Both orders are tried because a comparison that looks at only one box's corners would pass
    // one way round and fail the other, as when one box lies inside the other.
    EXPECT_EQ(RectsOverlap(c.B, c.A), c.Overlap) << "swapped " << c.B.Left << "," << c.B.Top;
  }
}

// A wall at (0, 100): its box in the two tests is (0, 100, 32, 125).
constexpr int32_t kWallY = 100;

// Step and speed are separate because the vertical prediction adds both to the position: Y 60,
// StepY 5 and SpeedY 4 give a top of 69.
struct BallStart {
  int32_t X, Y;
  double StepX, StepY, SpeedX, SpeedY;
};

// Sets only position, steps and speeds. OnGround, Life and the timers keep what they held, so a
// test that needs other values sets them itself, and a second call on the same ball does not reset
// them.
void Place(Ball& b, const BallStart& s) {
  b.X = s.X;
  b.Y = s.Y;
  b.StepX = s.StepX;
  b.StepY = s.StepY;
  b.SpeedX = s.SpeedX;
  b.SpeedY = s.SpeedY;
}

// The ball is 32 rows tall, so a top of 69 covers rows 69 to 100 and enters the wall by exactly
// one row.
constexpr BallStart kFalling{0, 60, 0, 5, 0, 4};         // predicted top 69, reaches row 100
// 130 - 5 - 4 = 121, which is above the box's exclusive bottom of 125, so the ball's head is
// inside the wall.
constexpr BallStart kRising{0, 130, 0, -5, 0, -4};       // predicted top 121, inside rows up to 124
constexpr BallStart kFromLeft{-35, kWallY, 5, 0, 5, 0};  // predicted left -29, columns reach 0

TEST(CollideBall, LandingAndBumpingFromBelowOnSolidKinds) {
  // Kind 6 belongs here only because these starts have no sideways speed; above MaxSpeed it would
  // break instead of holding the ball.
  for (const uint8_t kind : std::initializer_list<uint8_t>{1, 5, 6, 8, 9, 10}) {
    WorldFixture w;
    w.AddWall(0, kWallY, kind);
    Place(w.TheBall(), kFalling);
    CollideBall(w.g, {}, w.events);
    EXPECT_TRUE(w.TheBall().OnGround) << int{kind};
    EXPECT_EQ(w.TheBall().StepY, 0.0);
    // Not an equality, because kind 10 throws the ball up and leaves SpeedY at -5, while the
    // conveyors leave 0.
    EXPECT_LE(w.TheBall().SpeedY, 0.0);

    // A fresh world, so that OnGround set by the landing cannot leak into the check from below.
    WorldFixture up;
    up.AddWall(0, kWallY, kind);
    Place(up.TheBall(), kRising);
    CollideBall(up.g, {}, up.events);
    EXPECT_FALSE(up.TheBall().OnGround) << int{kind};
    EXPECT_EQ(up.TheBall().StepY, 0.0);
    EXPECT_EQ(up.TheBall().SpeedY, 0.0);
  }
}

TEST(CollideBall, LowestSevenRowsOfAWallAreNotPartOfIt) {
  struct Case {
    double SpeedY;
    bool Hit;
  };
  // From below with StepY -5: predicted top 125 only touches the box, 124 enters it.
  for (const Case c : {Case{0.0, false}, Case{-1.0, true}}) {
    WorldFixture w;
    w.AddWall(0, kWallY, 1);
    Place(w.TheBall(), {0, 130, 0, -5, 0, c.SpeedY});
    CollideBall(w.g, {}, w.events);
    // The hit is read from StepY, since SpeedY is already 0 in the case that misses and could not
    // tell the two apart.
    EXPECT_EQ(w.TheBall().StepY == 0.0, c.Hit) << c.SpeedY;
  }
}

TEST(CollideBall, SideHitStepsAwayAndKillsSpeedTowardTheWall) {
  struct Case {
    BallStart Start;
    double StepX, SpeedX;
  };
  // The size of the step does not matter: 5 and 6 from the left both become -1, one pixel back
  // out, and -5 from the right becomes 1.
  const Case cases[] = {
      {kFromLeft, -1.0, 0.0},
      {{35, kWallY, -5, 0, -5, 0}, 1.0, 0.0},
      {{-35, kWallY, 6, 0, -1, 0}, -1.0, -1.0},  // speed away from the wall is kept
      {{-29, kWallY, 0, 0, 0, 0}, 0.0, 0.0},     // no step, no stop
  };
  for (const auto& c : cases) {
    WorldFixture w;
    w.AddWall(0, kWallY, 1);
    Place(w.TheBall(), c.Start);
    CollideBall(w.g, {}, w.events);
    EXPECT_EQ(w.TheBall().StepX, c.StepX) << c.Start.X << " " << c.Start.StepX;
    EXPECT_EQ(w.TheBall().SpeedX, c.SpeedX) << c.Start.X << " " << c.Start.StepX;
  }
}

// From below or from the side these kinds act as plain blocks, so both speeds end at 0. On landing
// the fall speed of 4 is cleared first, and the spring then leaves -5.
TEST(CollideBall, ConveyorsAndSpringsActOnlyOnLanding) {
  struct Case {
    uint8_t Kind;
    BallStart Start;
    double SpeedX, SpeedY;
  };
  // SpeedLimit 14 shows that conveyors take the current limit, not MaxSpeed.
  const Case cases[] = {
      {8, kFalling, -14.0, 0.0}, {9, kFalling, 14.0, 0.0}, {10, kFalling, 0.0, -5.0},
      {8, kRising, 0.0, 0.0},    {9, kRising, 0.0, 0.0},   {10, kRising, 0.0, 0.0},
      {8, kFromLeft, 0.0, 0.0},  {9, kFromLeft, 0.0, 0.0}, {10, kFromLeft, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    WorldFixture w;
    w.g.SpeedLimit = 14;
    w.AddWall(0, kWallY, c.Kind);
    Place(w.TheBall(), c.Start);
    CollideBall(w.g, {}, w.events);
    EXPECT_EQ(w.TheBall().SpeedX, c.SpeedX) << int{c.Kind} << " from y " << c.Start.Y;
    EXPECT_EQ(w.TheBall().SpeedY, c.SpeedY) << int{c.Kind} << " from y " << c.Start.Y;
    // A spring that throws the ball sounds in the full game, apart from
    // the game's own effects.
    EXPECT_EQ(
        Numbers(w.events.FullGameEffects),
        c.SpeedY != 0.0 ? std::vector<int32_t>{static_cast<int32_t>(Effect::Spring)} : std::vector<int32_t>{})
        << int{c.Kind} << " from y " << c.Start.Y;
    EXPECT_TRUE(w.events.Effects.empty());
  }
}

TEST(CollideBall, SideTestKeepsThePositionPredictedBeforeTheLanding) {
  // Landing on the right conveyor's corner turns SpeedX to 14, which would
  // now carry the ball's columns into the block; the side test still uses
  // the columns predicted at the start of this wall.
  WorldFixture w;
  w.g.SpeedLimit = 14;
  w.AddWall(0, kWallY, 9);
  // 70 + 1 puts the ball's last row at 102, so it does land; the check for SpeedX 14 proves that,
  // and StepX staying -1 is then not just the result of a miss.
  Place(w.TheBall(), {-29, 70, -1, 1, 0, 0});
  CollideBall(w.g, {}, w.events);
  EXPECT_TRUE(w.TheBall().OnGround);
  EXPECT_EQ(w.TheBall().SpeedX, 14.0);
  EXPECT_EQ(w.TheBall().StepX, -1.0);
}

// The limit is strict and takes the sideways speed without its sign, even for a landing: 10 and
// -10 are held, 10.5 and -10.5 break the block. A break is worth 30 life and plays effect 0.
TEST(CollideBall, BreakableBlockBreaksOnlyAboveMaxSpeed) {
  struct Case {
    BallStart Start;
    bool Breaks;
  };
  const Case cases[] = {
      {{0, 60, 0, 5, 10, 4}, false},                                        // exactly MaxSpeed: stands on it
      {{0, 60, 0, 5, -10, 4}, false},      {{0, 60, 0, 5, 10.5, 4}, true},  // a fast ball landing breaks it
      {{0, 60, 0, 5, -10.5, 4}, true},     {{-35, kWallY, 4, 0, 11, 0}, true},  // from the side
      {{-35, kWallY, 4, 0, 10, 0}, false},
  };
  for (const auto& c : cases) {
    WorldFixture w;
    w.AddWall(0, kWallY, 6);
    Place(w.TheBall(), c.Start);
    w.TheBall().Life = 500.0;
    CollideBall(w.g, {}, w.events);
    const std::string where = std::to_string(c.Start.X) + " speed " + std::to_string(c.Start.SpeedX);
    EXPECT_EQ(w.WallRemoved(0), c.Breaks) << where;
    EXPECT_EQ(w.TheBall().Life, c.Breaks ? 530.0 : 500.0) << where;
    EXPECT_EQ(Numbers(w.events.Effects), c.Breaks ? std::vector<int32_t>{0} : std::vector<int32_t>{})
        << where;
    // A slow ball is stopped like by a solid block.
    EXPECT_EQ(w.TheBall().StepY == c.Start.StepY && w.TheBall().StepX == c.Start.StepX, c.Breaks) << where;
  }
}

TEST(CollideBall, BlockBrokenFromAboveHasNoSideEffectInTheSamePass) {
  // The ball overlaps the block in both tests.
  WorldFixture w;
  w.AddWall(0, kWallY, 6);
  Place(w.TheBall(), {-20, 80, 3, 5, 11, 0});
  CollideBall(w.g, {}, w.events);
  EXPECT_TRUE(w.WallRemoved(0));
  EXPECT_EQ(w.TheBall().StepX, 3.0);
  EXPECT_EQ(w.TheBall().StepY, 5.0);
  EXPECT_EQ(Numbers(w.events.Effects), std::vector<int32_t>{0});
}

// Two bouncers in the same place must give the same result as one. If the second also reversed the
// ball, StepX would go 3, -3, 3 and the ball would carry on as if nothing had been hit.
TEST(CollideBall, SecondBouncerInOnePassLeavesTheBallAlone) {
  for (int bouncers : {1, 2}) {
    WorldFixture w;
    for (int i = 0; i < bouncers; ++i) {
      w.AddWall(0, kWallY, 5);
    }
    Place(w.TheBall(), {10, kWallY, 3, 0, 5, 0});  // deep in both before and after reversal
    CollideBall(w.g, {}, w.events);
    EXPECT_EQ(w.TheBall().StepX, -3.0) << bouncers;
    EXPECT_EQ(w.TheBall().SpeedX, -5.0) << bouncers;
  }
  // Leftward entry, and no step at all.
  WorldFixture left;
  left.AddWall(0, kWallY, 5);
  Place(left.TheBall(), {10, kWallY, -3, 0, -5, 0});
  CollideBall(left.g, {}, left.events);
  EXPECT_EQ(left.TheBall().StepX, 3.0);
  // With no step there is no direction to reverse, so even the speed of 4 is left alone.
  WorldFixture still;
  still.AddWall(0, kWallY, 5);
  Place(still.TheBall(), {10, kWallY, 0, 0, 4, 0});
  CollideBall(still.g, {}, still.events);
  EXPECT_EQ(still.TheBall().StepX, 0.0);
  EXPECT_EQ(still.TheBall().SpeedX, 4.0);
}

TEST(CollideBall, WaterAfterABlockClearsOnGroundButNotBefore) {
  struct Case {
    bool WaterFirst;
    bool OnGround;
  };
  // The same two walls in both orders: the block sets OnGround and water clears it, so whichever
  // acts last decides. Gravity becomes 0.07 either way.
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    WorldFixture w;
    if (c.WaterFirst) {
      w.AddWall(0, 70, 2);
    }
    w.AddWall(0, kWallY, 1);
    if (!c.WaterFirst) {
      w.AddWall(0, 70, 2);
    }
    // 60 + 10 + 0.5 carries the ball past row 100 and onto the block, while its body also lies in
    // the water that starts at row 70.
    Place(w.TheBall(), {0, 60, 0, 10, 0, 0.5});
    CollideBall(w.g, {}, w.events);
    EXPECT_EQ(w.TheBall().OnGround, c.OnGround) << c.WaterFirst;
    EXPECT_EQ(w.Map().Gravity, 0.07);
  }
}

TEST(CollideBall, WaterLimitsSpeedsAndGivesAStrokeOnAFreshUp) {
  struct Case {
    double SpeedX, SpeedY;
    bool Up;
    int32_t UpHeld, JumpTimer;
    double WantX, WantY;
    int32_t WantJumpTimer;
  };
  // Water caps sideways speed at 2 either way, falling at 0.8 and rising at 1.5; slower speeds
  // pass unchanged. A stroke needs Up pressed, held for at most 1 frame so far, and JumpTimer at
  // -1. It sets the timer to 20 and leaves SpeedY alone in this pass.
  const Case cases[] = {
      {5, 3, false, 0, -1, 2.0, 0.8, -1},   {-5, -3, false, 0, -1, -2.0, -1.5, -1},
      {1, 0.5, true, 0, -1, 1.0, 0.5, 20},  {1, 0.5, true, 1, -1, 1.0, 0.5, 20},
      {1, 0.5, true, 2, -1, 1.0, 0.5, -1},  // held too long
      {1, 0.5, true, 0, 0, 1.0, 0.5, 0},    // a stroke is still running
      {1, 0.5, false, 0, -1, 1.0, 0.5, -1},
  };
  for (const auto& c : cases) {
    WorldFixture w;
    // Differs from the water's 0.07, so the gravity check cannot pass by accident.
    w.g.LevelGravity = 0.3;
    w.AddWall(0, 60, 2);
    Place(w.TheBall(), {0, 60, 0, 0, c.SpeedX, c.SpeedY});
    w.TheBall().JumpTimer = c.JumpTimer;
    w.g.UpHeldFrames = c.UpHeld;
    KeyInput keys;
    keys.Up = c.Up;
    CollideBall(w.g, keys, w.events);
    EXPECT_EQ(w.TheBall().SpeedX, c.WantX) << c.SpeedX;
    EXPECT_EQ(w.TheBall().SpeedY, c.WantY) << c.SpeedY;
    EXPECT_EQ(w.TheBall().JumpTimer, c.WantJumpTimer) << c.Up << " " << c.UpHeld << " " << c.JumpTimer;
    EXPECT_EQ(w.Map().Gravity, 0.07);
  }
  // With no water in the way, a pass puts the level's own gravity back, so a ball that has left
  // the water does not keep 0.07.
  WorldFixture dry;
  dry.g.LevelGravity = 0.3;
  dry.Map().Gravity = 0.07;
  CollideBall(dry.g, {}, dry.events);
  EXPECT_EQ(dry.Map().Gravity, 0.3);
}

TEST(CollideBall, HealItemSetsFullLifeOnceAndOnlyFromAboveOrBelow) {
  // One life below full and one above it: both end at 700, so the item sets life and does not add
  // to it or only raise it.
  for (double life : {100.0, 800.0}) {
    WorldFixture w;
    w.AddWall(0, kWallY, 4);
    Place(w.TheBall(), kFalling);
    w.TheBall().Life = life;
    CollideBall(w.g, {}, w.events);
    EXPECT_EQ(w.TheBall().Life, 700.0) << life;
    EXPECT_TRUE(w.WallRemoved(0));
    EXPECT_EQ(Numbers(w.events.FullGameEffects), std::vector<int32_t>{static_cast<int32_t>(Effect::Heal)});
    EXPECT_TRUE(w.events.Effects.empty());
    EXPECT_FALSE(w.TheBall().OnGround);  // an item, not a floor
    // Second pass over the same spot: the removed item must no longer act, so 50 stays 50.
    w.TheBall().Life = 50.0;
    Place(w.TheBall(), kFalling);
    CollideBall(w.g, {}, w.events);
    EXPECT_EQ(w.TheBall().Life, 50.0);
  }
  WorldFixture side;
  side.AddWall(0, kWallY, 4);
  Place(side.TheBall(), kFromLeft);
  side.TheBall().Life = 100.0;
  CollideBall(side.g, {}, side.events);
  EXPECT_EQ(side.TheBall().Life, 100.0);
  EXPECT_FALSE(side.WallRemoved(0));
  EXPECT_EQ(side.TheBall().StepX, 5.0);
}

// A hazard at (0, 100) is entered only through its inset box (10, 110, 22, 122).
TEST(CollideBall, HazardHurtsOnlyAVulnerableBallButAlwaysThrowsItBack) {
  struct Case {
    int32_t HurtTimer;
    double Life;
    std::vector<int32_t> Effects;
  };
  // Only -1 leaves the ball open to harm, costing 50 life and playing effect 1. A timer of 0 still
  // protects it, which a test for "greater than 0" would get wrong.
  const Case cases[] = {{-1, 650.0, {1}}, {5, 700.0, {}}, {0, 700.0, {}}};
  for (const auto& c : cases) {
    WorldFixture w;
    w.AddWall(0, kWallY, 3);
    // 80 + 5 + 4 = 89 puts the last row at 120, well past the inset top of 110. The throw-back
    // uses fixed values, whatever the speed on entry.
    Place(w.TheBall(), {0, 80, 1, 5, 2, 4});
    w.TheBall().HurtTimer = c.HurtTimer;
    CollideBall(w.g, {}, w.events);
    const Ball& b = w.TheBall();
    EXPECT_EQ(b.Life, c.Life) << c.HurtTimer;
    EXPECT_EQ(Numbers(w.events.Effects), c.Effects) << c.HurtTimer;
    EXPECT_TRUE(b.OnGround);
    EXPECT_EQ(b.SpeedY, -3.0);
    EXPECT_EQ(b.StepY, 0.0);
    EXPECT_EQ(b.StepX, -1.0);
    EXPECT_EQ(b.SpeedX, -1.0);
  }
}

TEST(CollideBall, HazardThrowBackFromBelowAndSideways) {
  WorldFixture w;
  w.AddWall(0, kWallY, 3);
  Place(w.TheBall(), {0, 120, -2, -5, -1, -4});  // rising into it, moving left
  // Still protected, so only the throw-back is seen: down at 2 from below, against up at 3 from
  // above, and sideways against the step.
  w.TheBall().HurtTimer = 10;
  CollideBall(w.g, {}, w.events);
  EXPECT_FALSE(w.TheBall().OnGround);
  EXPECT_EQ(w.TheBall().SpeedY, 2.0);
  EXPECT_EQ(w.TheBall().StepY, 0.0);
  EXPECT_EQ(w.TheBall().StepX, 1.0);
  EXPECT_EQ(w.TheBall().SpeedX, 1.0);
}

TEST(CollideBall, HazardAndGoalIgnoreAGrazingBall) {
  for (const uint8_t kind : std::initializer_list<uint8_t>{3, 7}) {
    WorldFixture w;
    w.AddWall(0, kWallY, kind);
    // Overlaps the picture by 9 rows but not the inset box.
    Place(w.TheBall(), {0, 77, 0, 0, 0, 0});
    // Vulnerable on purpose, so that an unchanged life means no contact and not protection.
    w.TheBall().HurtTimer = -1;
    CollideBall(w.g, {}, w.events);
    EXPECT_EQ(w.g.State, GameState::Play) << int{kind};
    EXPECT_EQ(w.TheBall().Life, 700.0) << int{kind};
  }
}

TEST(CollideBall, GoalClearsTheStageAndLaterWallsStillAct) {
  WorldFixture w;
  w.AddWall(0, kWallY, 7);
  // Added after the goal, so life going from 10 to 700 shows that reaching the goal does not end
  // the loop over the walls.
  w.AddWall(0, kWallY, 4);
  Place(w.TheBall(), {0, 90, 0, 0, 0, 0});
  w.TheBall().Life = 10.0;
  CollideBall(w.g, {}, w.events);
  EXPECT_EQ(w.g.State, GameState::Clear);
  EXPECT_EQ(w.TheBall().Life, 700.0);
}

TEST(CollideBall, WallsOfKindsWithoutPictureTakeNoPart) {
  // The values on both sides of the kinds in use, 1 to 10, then two far ones up to the largest a
  // byte holds.
  for (const uint8_t kind : std::initializer_list<uint8_t>{0, 11, 200, 255}) {
    WorldFixture w;
    w.AddWall(0, kWallY, kind);
    Place(w.TheBall(), {0, 90, 2, 5, 3, 4});
    CollideBall(w.g, {}, w.events);
    EXPECT_EQ(w.TheBall().StepY, 5.0) << int{kind};
    EXPECT_EQ(w.TheBall().StepX, 2.0) << int{kind};
    EXPECT_FALSE(w.TheBall().OnGround) << int{kind};
    EXPECT_FALSE(w.WallRemoved(0)) << int{kind};
  }
}

TEST(CollideBall, BoxesAtTheEdgeOfThe32BitRangeWrapWithoutFault) {
  // The wall's right edge wraps below its left, so its box is empty.
  WorldFixture w;
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // The right edge is kMax - 10 + 32, which comes out as the lowest int32_t plus 21. Plain signed
  // addition would be undefined behaviour here, so the edge sums have to be done in a way that
  // wraps.
  w.AddWall(kMax - 10, kMax - 10, 1);
  Place(w.TheBall(), {kMax - 20, kMax - 20, 5, 5, 5, 5});
  CollideBall(w.g, {}, w.events);
  EXPECT_FALSE(w.TheBall().OnGround);
  EXPECT_EQ(w.TheBall().StepY, 5.0);
}

}  // namespace
}  // namespace zandolin
