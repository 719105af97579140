// The stage figures on tiny levels written here: what a replay takes, how far
// random players get along its path, the narrowest beam, and a stage's name.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ShippedPictureSizes.h"
#include "StageStats.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/testing/MemoryFiles.h"

namespace zandolin::stagestats {
namespace {

using testing::MemoryFiles;

constexpr int kGround = 480;
constexpr int kStartX = 64;

struct TestWall {
  int X;
  int Y;
  int Kind;
};

// Damage 50 a hit and no life drain, so life left tells the hits.
std::string MapText(const std::vector<TestWall>& walls, int lifeDrain = 0) {
  std::string text =
      "Stage 1 Test Field -- gravity\n40\njump\n90\ndamage\n50\naccel\n20\nmax speed\n10\nball\n" +
      std::to_string(kStartX) + "\n" + std::to_string(kGround - 28) + "\nmax fall\n800\ndrain\n" +
      std::to_string(lifeDrain) + "\nwalls\n";
  for (const TestWall& w : walls) {
    text += std::to_string(w.X) + "," + std::to_string(w.Y) + "," + std::to_string(w.Kind) + "\n";
  }
  return text;
}

std::vector<TestWall> FloorWithGoal(int lastColumn, int goalColumn) {
  std::vector<TestWall> walls;
  for (int c = 0; c <= lastColumn; ++c) {
    walls.push_back({c * 32, kGround, 1});
  }
  walls.push_back({goalColumn * 32, kGround - 64, 7});
  return walls;
}

// Stage 1 started from the title, then Right held for `frames` frames.
std::vector<formats::ReplayEvent> HoldRight(int64_t frames) {
  formats::TitleOpening opening = formats::OpenStage(1);
  std::vector<formats::ReplayEvent> keys = opening.Events;
  keys.push_back({opening.FirstPlayFrame, {formats::KeyAction::Down, 39}});
  keys.push_back({opening.FirstPlayFrame + frames, {formats::KeyAction::Up, 39}});
  return keys;
}

struct Stage {
  MemoryFiles Files{MemoryFiles::Names::AnyCase};
  explicit Stage(const std::vector<TestWall>& walls, const std::string& enemies = "enemies\n",
                 int drain = 0) {
    Files.Put("Map1.txt", MapText(walls, drain));
    Files.Put("Enemy1.txt", enemies);
  }
};

TEST(MeasureReplay, FollowsTheBallToTheGoal) {
  Stage stage(FloorWithGoal(40, 30));
  ReplayFigures f;
  std::string error;
  ASSERT_TRUE(
      MeasureReplay(stage.Files, solver::testing::ShippedPictureSizes(), 1, HoldRight(2000), 5000, f, error))
      << error;
  EXPECT_EQ(f.Hits, 0);
  EXPECT_DOUBLE_EQ(f.LifeLeft, 700.0);
  ASSERT_GE(f.Route.size(), 3U);
  EXPECT_EQ(f.Route.front().X, kStartX);
  // A point every few play frames, the last at the clear.
  EXPECT_EQ(static_cast<int64_t>(f.Route.size()), (f.PlayFrames + kRouteStep - 1) / kRouteStep + 1);
  const int64_t reach = static_cast<int64_t>(f.Route.back().X) + 28;
  EXPECT_GT(reach, 30 * 32);  // the ball touches the goal's box, 10 px in
  EXPECT_LT(f.Route.back().X, 31 * 32);
  EXPECT_NEAR(f.TravelScreens, (f.Route.back().X - kStartX) / 800.0, 0.05);
}

TEST(MeasureReplay, CountsEachHitOnce) {
  // Chasers hovering over the way: the ball rolls into them and they follow
  // it, hurting it again whenever it is no longer invulnerable.
  Stage stage(FloorWithGoal(40, 30), "enemies\n320," + std::to_string(kGround - 39) + ",3\n600," +
                                         std::to_string(kGround - 39) + ",3\n");
  ReplayFigures f;
  std::string error;
  ASSERT_TRUE(
      MeasureReplay(stage.Files, solver::testing::ShippedPictureSizes(), 1, HoldRight(3000), 5000, f, error))
      << error;
  EXPECT_GE(f.Hits, 1);
  // No drain and no heal: all the life lost went in hits of 50.
  EXPECT_DOUBLE_EQ(f.LifeLeft, 700.0 - 50.0 * f.Hits);
}

TEST(MeasureReplay, TheLongestStretchRunsBetweenCheckpointsAndHeals) {
  // A floor of 41 tiles, the goal at 30: nothing on the way, then a
  // checkpoint post at tile 10 and a heal item at tile 20 (a little drain,
  // so the heal is taken).
  std::vector<TestWall> marked = FloorWithGoal(40, 30);
  marked.push_back({10 * 32, kGround - 32, 11});
  marked.push_back({20 * 32, kGround - 32, 4});
  struct Case {
    const char* Name;
    std::vector<TestWall> Walls;
    bool Marked;
  };
  const Case cases[] = {{"nothing on the way", FloorWithGoal(40, 30), false},
                        {"a post and a heal", marked, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Stage stage(c.Walls, "enemies\n", 1);
    ReplayFigures f;
    std::string error;
    ASSERT_TRUE(MeasureReplay(stage.Files, solver::testing::ShippedPictureSizes(), 1, HoldRight(2000), 5000,
                              f, error))
        << error;
    if (!c.Marked) {
      EXPECT_EQ(f.LongestStretch, f.PlayFrames);
      continue;
    }
    // Three stretches of about ten tiles each; the first, from a standing
    // start, is the longest.
    EXPECT_LT(f.LongestStretch, f.PlayFrames * 2 / 3);
    EXPECT_GT(f.LongestStretch, f.PlayFrames / 3);
  }
}

TEST(MeasureReplay, SaysWhyAReplayDoesNotCount) {
  struct Case {
    const char* Name;
    std::vector<TestWall> Walls;
    int Drain;
    int64_t LastFrame;
    const char* Says;
  };
  const Case cases[] = {
      {"too short", FloorWithGoal(40, 30), 0, 50, "does not clear stage 1 by program frame 50"},
      {"life runs out", FloorWithGoal(60, 55), 300, 5000, "the game is over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Stage stage(c.Walls, "enemies\n", c.Drain);
    ReplayFigures f;
    std::string error;
    EXPECT_FALSE(MeasureReplay(stage.Files, solver::testing::ShippedPictureSizes(), 1, HoldRight(3000),
                               c.LastFrame, f, error));
    EXPECT_NE(error.find(c.Says), std::string::npos) << error;
  }
}

TEST(TravelInScreens, AddsWidthsAndHeightsBothWays) {
  struct Case {
    std::vector<RoutePoint> Route;
    double Screens;
  };
  const Case cases[] = {
      {{}, 0.0},
      {{{5, 5}}, 0.0},
      {{{0, 0}, {800, 0}}, 1.0},
      {{{0, 0}, {0, 600}, {400, 600}}, 1.5},
      // There and back again counts twice.
      {{{0, 0}, {400, 0}, {0, 0}}, 1.0},
      {{{0, 0}, {-400, -300}}, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(TravelInScreens(c.Route), c.Screens);
  }
}

TEST(RandomPlayerReach, IsAShareOfTheRouteAndTheSameForTheSameSeed) {
  Stage stage(FloorWithGoal(40, 30));
  ReplayFigures f;
  std::string error;
  ASSERT_TRUE(
      MeasureReplay(stage.Files, solver::testing::ShippedPictureSizes(), 1, HoldRight(2000), 5000, f, error))
      << error;
  RandomSettings settings;
  settings.FrameCap = 1500;
  double first = -1.0;
  double again = -1.0;
  ASSERT_TRUE(RandomPlayerReach(stage.Files, solver::testing::ShippedPictureSizes(), 1, f.Route, 3, settings,
                                first, error))
      << error;
  ASSERT_TRUE(RandomPlayerReach(stage.Files, solver::testing::ShippedPictureSizes(), 1, f.Route, 3, settings,
                                again, error))
      << error;
  EXPECT_EQ(first, again);
  EXPECT_GE(first, 0.0);
  EXPECT_LE(first, 1.0);
  double percent = -1.0;
  ASSERT_TRUE(RandomPlayersReach(stage.Files, solver::testing::ShippedPictureSizes(), 1, f.Route, settings,
                                 percent, error))
      << error;
  // Mostly rolling right on a flat floor: most of them get somewhere.
  EXPECT_GT(percent, 10.0);
  EXPECT_LE(percent, 100.0);
}

TEST(RandomPlayerReach, CountsOnlyPointsTheBallCameNear) {
  // Boxed in where it starts: the ball cannot leave its tile.
  std::vector<TestWall> walls = FloorWithGoal(40, 30);
  for (const int y : {kGround - 32, kGround - 64}) {
    walls.push_back({kStartX - 32, y, 1});
    walls.push_back({kStartX + 32, y, 1});
  }
  walls.push_back({kStartX, kGround - 64, 1});
  Stage stage(walls);
  RandomSettings settings;
  settings.FrameCap = 600;
  std::string error;
  double share = -1.0;
  const std::vector<RoutePoint> away = {
      {kStartX, kGround - 28}, {kStartX + 400, kGround - 28}, {kStartX + 800, kGround - 28}};
  ASSERT_TRUE(RandomPlayerReach(stage.Files, solver::testing::ShippedPictureSizes(), 1, away, 1, settings,
                                share, error))
      << error;
  EXPECT_EQ(share, 0.0);
  // A route that never leaves the start is reached whole.
  const std::vector<RoutePoint> here = {
      {kStartX, kGround - 28}, {kStartX + 8, kGround - 28}, {kStartX, kGround - 30}};
  ASSERT_TRUE(RandomPlayerReach(stage.Files, solver::testing::ShippedPictureSizes(), 1, here, 1, settings,
                                share, error))
      << error;
  EXPECT_EQ(share, 1.0);
}

TEST(RandomPlayerReach, AStageBeyondTheDataIsAnError) {
  Stage stage(FloorWithGoal(40, 30));
  std::string error;
  double share = 0.0;
  EXPECT_FALSE(RandomPlayerReach(stage.Files, solver::testing::ShippedPictureSizes(), 2, {{0, 0}}, 1,
                                 RandomSettings{}, share, error));
  EXPECT_NE(error.find("did not start stage 2"), std::string::npos) << error;
}

TEST(NarrowestBeam, FindsTheNarrowestOrNone) {
  solver::SearchSettings quick;
  quick.MaxFrames = 600;
  quick.BudgetSeconds = 30;
  {
    Stage open(FloorWithGoal(20, 12));
    std::string error;
    EXPECT_EQ(NarrowestBeam(open.Files, solver::testing::ShippedPictureSizes(), 1, quick, error), 5) << error;
  }
  {
    // The goal walled in on every side.
    std::vector<TestWall> walls = FloorWithGoal(24, 15);
    for (const TestWall& w : std::vector<TestWall>{{448, kGround - 32, 1},
                                                   {448, kGround - 64, 1},
                                                   {448, kGround - 96, 1},
                                                   {480, kGround - 96, 1},
                                                   {512, kGround - 96, 1},
                                                   {544, kGround - 96, 1},
                                                   {544, kGround - 64, 1},
                                                   {544, kGround - 32, 1}}) {
      walls.push_back(w);
    }
    Stage boxed(walls);
    std::string error;
    const std::array<int32_t, 2> shortLadder = {5, 10};
    EXPECT_EQ(
        NarrowestBeam(boxed.Files, solver::testing::ShippedPictureSizes(), 1, quick, error, shortLadder),
        std::nullopt);
    EXPECT_EQ(error, "");
  }
  {
    MemoryFiles broken{MemoryFiles::Names::AnyCase};
    broken.Put("Map1.txt", "gravity\nforty\n");
    broken.Put("Enemy1.txt", "enemies\n");
    std::string error;
    EXPECT_EQ(NarrowestBeam(broken, solver::testing::ShippedPictureSizes(), 1, quick, error), std::nullopt);
    EXPECT_NE(error.find("Map1.txt line 2"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace zandolin::stagestats
