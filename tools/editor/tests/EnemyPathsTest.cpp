// The look ahead at each enemy, played by the game's own frames on tiny
// stages: which way it goes and whether it is lost below the stage.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EnemyPaths.h"
#include "StageDocument.h"
#include "zandolin/testing/MemoryFiles.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/OpenStage.h"

namespace zandolin::editor {
namespace {

PictureSizes Sizes() {
  PictureSizes p;
  p.Ball = {28, 28};
  for (auto& w : p.Wall) w = {32, 39};
  p.Wall[kGoal] = {32, 71};
  for (auto& e : p.Enemy) e = {32, 39};
  p.Enemy[kPlatform] = {96, 23};
  p.Enemy[kCrusher] = {50, 120};
  return p;
}

// The new-stage template (a floor from x 0 to 960 at y 384, a wall on the
// left, the ball at the left end) with a few changes.
struct Stage {
  StageDocument Doc = StageDocument::New(std::filesystem::temp_directory_path(), 1);
  World Built;

  std::vector<EnemyPath> Paths() {
    testing::MemoryFiles files;
    files.Put("Map1.txt", Doc.MapText());
    files.Put("Enemy1.txt", Doc.EnemyText());
    Built.Pictures = Sizes();
    EXPECT_FALSE(OpenStageInPlay(Built, files, 1));
    return SimulateEnemies(Built);
  }
};

TEST(EnemyPathsTest, EachEnemyIsFollowedAndAFallForEverIsCaught) {
  struct Case {
    const char* What;
    int32_t Kind;
    int32_t X;
    bool WallOnTheRight;  // a wall closing the floor's right end
    bool FacesLeft;
    bool Falls;
  };
  const Case cases[] = {
      {"a walker heads right and off the floor's end", kWalker, 800, false, false, true},
      {"a walker turns at a wall and stays", kWalker, 860, true, false, false},
      {"a hopper falls off the end too", kHopper, 880, false, false, true},
      {"a chaser goes for the ball on its left", kChaser, 600, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Stage s;
    if (c.WallOnTheRight) {
      for (int32_t y = 192; y <= 352; y += 32) (void)s.Doc.Place(Layer::Wall, kSolid, 928, y);
    }
    const Point at = SnapEnemy(c.Kind, c.X, 360);
    (void)s.Doc.Place(Layer::Enemy, c.Kind, at.X, at.Y);
    const World before = s.Built;
    const std::vector<EnemyPath> paths = s.Paths();
    ASSERT_EQ(paths.size(), 1U);
    const EnemyPath& p = paths[0];
    EXPECT_EQ(p.FacesLeft, c.FacesLeft);
    EXPECT_EQ(p.FallsForEver, c.Falls);
    ASSERT_GE(p.Points.size(), 2U);
    EXPECT_EQ(p.Points.front().X, at.X + 16);
    EXPECT_LE(p.Points.size(), static_cast<std::size_t>(kPathFrames) + 1);
    // The stage as built is not played on.
    EXPECT_EQ(s.Built.CurrentLevel->Enemies[0].X, at.X);
  }
}

TEST(EnemyPathsTest, AStageWithoutEnemiesOrLevelHasNoPaths) {
  Stage s;
  EXPECT_TRUE(s.Paths().empty());
  EXPECT_TRUE(SimulateEnemies(World{}).empty());
}

}  // namespace
}  // namespace zandolin::editor
