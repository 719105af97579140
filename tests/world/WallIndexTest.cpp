#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "zandolin/world/PlayFrame.h"
#include "zandolin/world/Stage.h"
#include "zandolin/world/WallCursor.h"
#include "zandolin/world/World.h"

namespace zandolin {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Every field play can change, doubles by their bits, so two runs compare
// exactly (NaN included).
std::string Dump(const World& g, const FrameEvents& events) {
  std::ostringstream out;
  const auto bits = [&](double v) { out << std::bit_cast<uint64_t>(v) << ' '; };
  const Level& map = *g.CurrentLevel;
  const Ball& b = map.Ball;
  out << int{static_cast<uint8_t>(g.State)} << ' ' << g.CameraX << ' ' << g.CameraY << ' ' << g.Life.Width
      << ' ' << g.UpHeldFrames << ' ' << g.SpeedLimit << ' ';
  bits(map.Gravity);
  out << "| " << b.X << ' ' << b.Y << ' ' << b.JumpTimer << ' ' << b.HurtTimer << ' ' << b.OnGround << ' ';
  for (const double v : {b.StepX, b.StepY, b.SpeedX, b.SpeedY, b.Angle, b.Life}) bits(v);
  out << "| removed";
  for (const uint32_t i : map.RemovedWalls) out << ' ' << i;
  out << " | effects";
  for (const Effect e : events.Effects) out << ' ' << static_cast<int>(e);
  out << " | " << events.EnemyError;
  for (const Enemy& e : map.Enemies) {
    out << "\n"
        << int{e.Kind} << ' ' << e.X << ' ' << e.Y << ' ' << e.Removed << ' ' << e.Dir << ' ' << e.Mode << ' '
        << e.Landed << ' ' << e.FacesLeft << ' ';
    for (const double v : {e.StepX, e.StepY, e.SpeedY, e.Heading}) bits(v);
  }
  return out.str();
}

enum class Layout : uint8_t { Dense, Sparse, Overlapping, Huge, WrapEdges };

struct TestLevel {
  World Game;
  std::string Name;
};

// A random level around the ball: walls of every kind (and of kinds without a
// picture), enemies of every kind, pictures of ordinary or huge sizes.
TestLevel MakeLevel(Layout layout, uint32_t seed) {
  std::mt19937 random(seed);
  const auto between = [&](int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(random() % static_cast<uint64_t>(hi - lo + 1));
  };
  TestLevel level;
  level.Name = "layout " + std::to_string(static_cast<int>(layout)) + " seed " + std::to_string(seed);
  World& g = level.Game;
  g.Pictures.Ball = {28, 28};
  for (auto& size : g.Pictures.Wall) size = {32, 39};
  for (auto& size : g.Pictures.Enemy) size = {32, 39};
  g.Pictures.Enemy[7] = {50, 120};
  g.Pictures.Wall[7] = {32, 64};
  if (layout == Layout::Huge) {
    for (int k = 1; k <= 10; ++k) {
      if (random() % 3 == 0) {
        g.Pictures.Wall[static_cast<size_t>(k)] = {static_cast<int32_t>(between(1, 16384)),
                                                   static_cast<int32_t>(between(1, 16384))};
      }
    }
    g.Pictures.Wall[3] = {static_cast<int32_t>(between(1, 12)), static_cast<int32_t>(between(1, 12))};
  }
  g.LevelGravity = 0.25 + static_cast<double>(random() % 20) / 100;
  g.JumpPower = 9.0;
  g.Damage = 20;
  g.Accel = 0.3;
  g.MaxSpeed = 10 + static_cast<int32_t>(random() % 10);
  g.MaxFall = 8.0;
  g.LifeDrain = -1.0;  // nobody dies, so the runs stay long
  g.State = GameState::Play;

  int64_t originX = 0;
  int64_t originY = 0;
  if (layout == Layout::WrapEdges) {
    // Straddling the right or the bottom end of the range, or both.
    originX = random() % 2 == 0 ? kMax - 600 : kMin + 200;
    originY = random() % 2 == 0 ? kMax - 400 : kMin + 200;
  }
  const int64_t spread = layout == Layout::Sparse ? 6000 : 900;
  const int walls = layout == Layout::Sparse ? 300 : 700;
  std::vector<Wall> list;
  for (int i = 0; i < walls; ++i) {
    Wall w;
    int64_t x = originX + between(-spread, spread);
    int64_t y = originY + between(-400, 600);
    if (layout == Layout::Dense || layout == Layout::WrapEdges) {
      x = originX + (between(-spread, spread) / 32) * 32;
      y = originY + (between(-10, 20)) * 32;
    }
    if (layout == Layout::Overlapping) {
      x = originX + between(-60, 60);
      y = originY + between(-60, 200);
    }
    w.X = static_cast<int32_t>(static_cast<uint32_t>(x));  // wraps past the ends
    w.Y = static_cast<int32_t>(static_cast<uint32_t>(y));
    const auto pick = static_cast<uint32_t>(random() % 14);
    w.Kind = static_cast<uint8_t>(pick <= 10 ? pick : (pick == 11 ? 11 : (pick == 12 ? 255 : 1)));
    list.push_back(w);
  }
  g.CurrentLevel.emplace();
  Level& map = *g.CurrentLevel;
  map.Gravity = g.LevelGravity;
  map.Layout = MakeStage(std::move(list), g.Pictures);
  map.Ball.X = static_cast<int32_t>(static_cast<uint32_t>(originX + between(-200, 200)));
  map.Ball.Y = static_cast<int32_t>(static_cast<uint32_t>(originY - 100));
  map.Ball.HurtTimer = -1;
  const int enemies = static_cast<int>(between(20, 300));
  for (int i = 0; i < enemies; ++i) {
    Enemy e;
    e.Kind = static_cast<uint8_t>(random() % 9);  // 0 and 8 have no picture
    e.X = static_cast<int32_t>(static_cast<uint32_t>(originX + between(-spread, spread)));
    e.Y = static_cast<int32_t>(static_cast<uint32_t>(originY + between(-300, 500)));
    if (e.Kind == 7) e.Dir = static_cast<int32_t>(static_cast<uint32_t>(int64_t{e.Y} + 120));
    map.Enemies.push_back(e);
  }
  return level;
}

// The same play on the index and on the full loops, frame by frame.
void ExpectSameRun(const TestLevel& level, uint32_t keySeed, int frames) {
  World indexed = level.Game;
  World full = level.Game;
  std::mt19937 random(keySeed);
  KeyInput keys;
  FrameEvents a;
  FrameEvents b;
  for (int f = 1; f <= frames; ++f) {
    if (random() % 6 == 0) {
      keys.Left = random() % 3 == 0;
      keys.Right = !keys.Left && random() % 2 == 0;
      keys.Up = random() % 3 == 0;
      keys.Space = random() % 3 == 0;
    }
    a.Reset();
    b.Reset();
    UseWallIndex() = true;
    PlayFrame(indexed, keys, a);
    UseWallIndex() = false;
    PlayFrame(full, keys, b);
    UseWallIndex() = true;
    const std::string da = Dump(indexed, a);
    const std::string db = Dump(full, b);
    ASSERT_EQ(da, db) << level.Name << ", keys " << keySeed << ", frame " << f;
  }
}

TEST(WallIndex, PlaysExactlyAsTheFullLoops) {
  for (const Layout layout :
       {Layout::Dense, Layout::Sparse, Layout::Overlapping, Layout::Huge, Layout::WrapEdges}) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      const TestLevel level = MakeLevel(layout, seed);
      ExpectSameRun(level, seed * 7919U, 300);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// The walls kept near each enemy between frames belong to no game: two games
// on one stage whose enemies stand in different places take turns with the
// same lists, and a stage that follows another with as many enemies starts
// afresh. Each still plays exactly as the full loops do.
TEST(WallIndex, WallsKeptNearEnemiesServeEveryGameOnTheStage) {
  for (const Layout layout : {Layout::Dense, Layout::Overlapping, Layout::WrapEdges}) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      const TestLevel level = MakeLevel(layout, seed);
      World games[2] = {level.Game, level.Game};
      // The second game's enemy k stands where the first game's last but k does.
      std::vector<Enemy>& turned = games[1].CurrentLevel->Enemies;
      std::reverse(turned.begin(), turned.end());
      World full[2] = {games[0], games[1]};
      // The same walls made again: another stage, the same enemies.
      World again = level.Game;
      again.CurrentLevel->Layout = MakeStage(level.Game.CurrentLevel->Walls(), again.Pictures);
      World againFull = again;
      std::mt19937 random(seed);
      KeyInput keys;
      FrameEvents a;
      FrameEvents b;
      for (int f = 1; f <= 150; ++f) {
        keys.Left = random() % 3 == 0;
        keys.Right = !keys.Left && random() % 2 == 0;
        keys.Up = random() % 4 == 0;
        for (int n = 0; n < 3; ++n) {
          World& indexed = n < 2 ? games[n] : again;
          World& plain = n < 2 ? full[n] : againFull;
          a.Reset();
          b.Reset();
          PlayFrame(indexed, keys, a);
          UseWallIndex() = false;
          PlayFrame(plain, keys, b);
          UseWallIndex() = true;
          ASSERT_EQ(Dump(indexed, a), Dump(plain, b)) << level.Name << ", game " << n << ", frame " << f;
        }
      }
    }
  }
}

// The index only narrows the walls down: every wall whose picture shares a
// pixel with the region is among them, in file order.
TEST(WallIndex, FindsEveryWallThatReachesTheRegionInFileOrder) {
  WallIndex::WallSizes sizes{};
  for (auto& s : sizes) s = {32, 39};
  sizes[4] = {16384, 40};  // a huge picture lives in a coarser level
  std::vector<Wall> walls;
  std::mt19937 random(3);
  for (int i = 0; i < 2000; ++i) {
    walls.push_back(Wall{static_cast<int32_t>(random() % 20000) - 10000,
                         static_cast<int32_t>(random() % 2000), static_cast<uint8_t>(random() % 12)});
  }
  walls.push_back(Wall{kMax - 10, 100, 1});  // at the end of the range: always a candidate
  const WallIndex index(walls, sizes);
  std::vector<FoundWall> candidates;
  std::vector<uint32_t> found;
  for (int q = 0; q < 300; ++q) {
    const Region r{static_cast<int64_t>(random() % 20000) - 10000, static_cast<int64_t>(random() % 2000), 0,
                   0};
    const Region region{r.Left, r.Top, r.Left + 1 + static_cast<int64_t>(random() % 300),
                        r.Top + 1 + static_cast<int64_t>(random() % 300)};
    const uint32_t from = random() % 2 == 0 ? 0 : static_cast<uint32_t>(random() % 2001);
    ASSERT_TRUE(index.Find(region, from, candidates));
    found.clear();
    for (const FoundWall& f : candidates) {
      // Each comes with the wall as loaded.
      ASSERT_LT(f.Index, walls.size());
      EXPECT_EQ(f.Wall.X, walls[f.Index].X);
      EXPECT_EQ(f.Wall.Y, walls[f.Index].Y);
      EXPECT_EQ(f.Wall.Kind, walls[f.Index].Kind);
      found.push_back(f.Index);
    }
    std::vector<uint32_t> expected;
    for (uint32_t i = from; i < walls.size(); ++i) {
      const Wall& w = walls[i];
      if (!PictureSizes::HasWallPicture(w.Kind)) continue;
      const PictureSize s = sizes[w.Kind];
      const bool touches = int64_t{w.X} < region.Right && int64_t{w.X} + s.Width > region.Left &&
                           int64_t{w.Y} < region.Bottom && int64_t{w.Y} + s.Height > region.Top;
      if (touches || w.X == kMax - 10) expected.push_back(i);
    }
    // Candidates may include walls that only share a cell; none may be missing.
    for (const uint32_t i : expected) {
      EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i)) << "wall " << i << " query " << q;
    }
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end());
    EXPECT_TRUE(found.empty() || found.front() >= from);
  }
}

}  // namespace
}  // namespace zandolin

namespace zandolin {
namespace {

// Levels whose walls would make a grid huge: the grid stays within a few
// dozen bytes a wall, and they play as the full loops do.
TEST(WallIndex, LevelsMadeToBloatTheGridStaySmallAndPlayTheSame) {
  struct Case {
    const char* Name;
    int Walls;
    std::function<Wall(std::mt19937&, int)> Make;
    bool HugePictures;
  };
  const auto anywhere = [](std::mt19937& r) { return static_cast<int32_t>(r()); };
  const std::vector<Case> cases{
      {"spread over the whole range", 20000,
       [&](std::mt19937& r, int) {
         return Wall{anywhere(r), anywhere(r), static_cast<uint8_t>(1 + r() % 10)};
       },
       false},
      {"pictures of 16384 px spread over the whole range", 20000,
       [&](std::mt19937& r, int) {
         return Wall{anywhere(r), anywhere(r), static_cast<uint8_t>(1 + r() % 10)};
       },
       true},
      {"all on one tile", 100000,
       [](std::mt19937& r, int) {
         return Wall{64, 600, static_cast<uint8_t>(1 + r() % 10)};
       },
       false},
      {"a diagonal across the range", 20000,
       [](std::mt19937&, int i) {
         const auto v = static_cast<int32_t>(static_cast<uint32_t>(i) * 214748U);
         return Wall{v, v, 1};
       },
       false},
      {"half on one tile, half in the corners", 40000,
       [](std::mt19937& r, int i) {
         if (i % 2 == 0) return Wall{64, 600, 1};
         return Wall{r() % 2 == 0 ? kMin + 100 : kMax - 16000, r() % 2 == 0 ? kMin + 100 : kMax - 16000, 6};
       },
       true},
  };
  for (const Case& c : cases) {
    TestLevel level = MakeLevel(Layout::Dense, 5);
    World& g = level.Game;
    if (c.HugePictures) {
      for (auto& size : g.Pictures.Wall) size = {16384, 16384};
    }
    std::mt19937 random(17);
    std::vector<Wall> walls;
    for (int i = 0; i < c.Walls; ++i) walls.push_back(c.Make(random, i));
    Level& map = *g.CurrentLevel;
    map.Layout = MakeStage(std::move(walls), g.Pictures);
    map.Enemies.resize(std::min<std::size_t>(map.Enemies.size(), 4));
    map.Ball.X = 60;
    map.Ball.Y = 560;
    for (const WallIndex* index : {&map.Layout->Index, &map.Layout->EnemyIndex}) {
      const std::size_t bytes = index->Bytes();
      EXPECT_LE(bytes, std::size_t{96} * static_cast<std::size_t>(c.Walls) + (std::size_t{1} << 20))
          << c.Name << ": " << bytes << " bytes";
    }
    level.Name = c.Name;
    ExpectSameRun(level, 3, 4);
  }
}

}  // namespace
}  // namespace zandolin
