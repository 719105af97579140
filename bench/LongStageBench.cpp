// A stage maker's long stage: screens of ground 12 tiles deep with ledges,
// bricks, water and springs above, and enemies of every moving kind along it.
// One world frame and one drawn frame, for stages of 100,000 and 1,000,000
// walls with 10,000 enemies.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "GoalDistance.h"
#include "zandolin/formats/GameFiles.h"
#include "zandolin/platform/Video.h"
#include "zandolin/presentation/Presenter.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/OpenStage.h"
#include "zandolin/world/PlayFrame.h"
#include "zandolin/world/Stage.h"
#include "zandolin/world/World.h"

namespace zandolin {
namespace {

constexpr int32_t kTile = 32;
constexpr int32_t kGround = 600;  // the ground's top

PictureSizes StagePictures() {
  PictureSizes p;
  p.Ball = {28, 28};
  for (auto& s : p.Wall) s = {32, 39};
  p.Wall[kGoal] = {32, 64};
  for (auto& s : p.Enemy) s = {32, 39};
  p.Enemy[kCrusher] = {50, 120};
  return p;
}

// About `walls` walls: each screen (25 tiles) gets its 12 rows of ground and
// then ledges, bricks, water and springs up to its share.
World LongStage(int64_t walls, int enemies, const PictureSizes& pictures = StagePictures()) {
  World g;
  g.Pictures = pictures;
  g.LevelGravity = 0.4;
  g.JumpPower = 9.0;
  g.Damage = 10;
  g.Accel = 0.2;
  g.MaxSpeed = 20;
  g.MaxFall = 8.0;
  g.LifeDrain = -1.0;
  std::mt19937 random(11);
  std::vector<Wall> list;
  list.reserve(static_cast<size_t>(walls));
  const int64_t perScreen = 625;
  const int64_t screens = walls / perScreen;
  for (int64_t s = 0; s < screens; ++s) {
    const int32_t x0 = static_cast<int32_t>(s * 25 * kTile);
    for (int32_t row = 0; row < 12; ++row) {
      for (int32_t col = 0; col < 25; ++col) {
        list.push_back(Wall{x0 + col * kTile, kGround + row * kTile, kSolid});
      }
    }
    for (int64_t i = 300; i < perScreen; ++i) {
      const auto pick = static_cast<uint32_t>(random() % 10);
      const uint8_t kind = pick < 4   ? kSolid
                           : pick < 6 ? kBreakable
                           : pick < 8 ? kWater
                           : pick < 9 ? kSpring
                                      : kHeal;
      list.push_back(Wall{x0 + static_cast<int32_t>(random() % 25) * kTile,
                          kGround - kTile * (1 + static_cast<int32_t>(random() % 10)), kind});
    }
  }
  Level map;
  map.Gravity = g.LevelGravity;
  const int32_t length = static_cast<int32_t>(screens * 25 * kTile);
  map.Layout = MakeStage(std::move(list), g.Pictures);
  map.Ball.X = length / 2;
  map.Ball.Y = kGround - 28 - 400;
  map.Ball.HurtTimer = -1;
  constexpr uint8_t kMoving[] = {kHopper, kWalker, kChaser, kDashChaser, kFlier, kPlatform, kCrusher};
  for (int i = 0; i < enemies; ++i) {
    Enemy e;
    e.Kind = kMoving[i % 7];
    e.X = static_cast<int32_t>((static_cast<int64_t>(i) * length) / enemies);
    e.Y = e.Kind == kCrusher ? kGround - 120 : kGround - 39 - kTile * static_cast<int32_t>(random() % 4);
    if (e.Kind == kCrusher) e.Dir = e.Y + 120;
    map.Enemies.push_back(e);
  }
  // As stage makers place them, every crusher works under a ceiling; it
  // takes the place of one of the ledges, so the count stays.
  std::vector<Wall> laid = map.Walls();
  size_t replaced = 0;
  for (const Enemy& e : map.Enemies) {
    if (e.Kind == kCrusher) {
      while (replaced < laid.size() && laid[replaced].Y >= kGround) ++replaced;
      if (replaced < laid.size()) laid[replaced++] = Wall{e.X, kGround - 400, kSolid};
    }
  }
  map.Layout = MakeStage(std::move(laid), g.Pictures);
  g.CameraX = map.Ball.X - 350;
  g.CameraY = map.Ball.Y - 300;
  PlayLevel(g, std::move(map));
  return g;
}

void BM_LongStageFrame(benchmark::State& state) {
  const World fresh = LongStage(state.range(0), static_cast<int>(state.range(1)));
  World g = fresh;
  FrameEvents events;
  events.Effects.reserve(1024);
  KeyInput keys;
  keys.Right = true;
  int64_t frames = 0;
  for (auto _ : state) {
    if (++frames % 300 == 0) {
      state.PauseTiming();
      g = fresh;
      state.ResumeTiming();
    }
    events.Reset();
    PlayFrame(g, keys, events);
    benchmark::DoNotOptimize(g.CurrentLevel->Ball.X);
  }
  state.counters["walls"] = static_cast<double>(fresh.CurrentLevel->Walls().size());
}
BENCHMARK(BM_LongStageFrame)
    ->Args({100000, 10000})
    ->Args({1000000, 10000})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);

void BM_LongStageDraw(benchmark::State& state) {
  std::string error;
  auto video = platform::Video::CreateOffscreen(800, 600, error);
  if (!video) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The shipped pictures, read as the game reads them.
  std::error_code ec;
  const auto back = std::filesystem::current_path();
  std::filesystem::current_path(ZANDOLIN_DATA_DIR, ec);
  presentation::Presenter presenter(*video);
  formats::GameFiles files;
  PictureSizes sizes;
  presentation::LoadFailure failure;
  const bool loaded = presenter.LoadPictures(files, sizes, failure);
  std::filesystem::current_path(back, ec);
  if (!loaded) {
    state.SkipWithError(("pictures: " + failure.Reason).c_str());
    return;
  }
  const World g = LongStage(state.range(0), static_cast<int>(state.range(1)), sizes);
  for (auto _ : state) {
    presenter.DrawField(g);
  }
}
BENCHMARK(BM_LongStageDraw)->Args({100000, 10000})->Args({1000000, 10000})->Unit(benchmark::kMicrosecond);

// Copying the game of a long stage, as the solver branches.
void BM_CopyLongStage(benchmark::State& state) {
  const World g = LongStage(state.range(0), 100);
  for (auto _ : state) {
    World copy = g;
    benchmark::DoNotOptimize(copy.CurrentLevel->Ball.X);
  }
}
BENCHMARK(BM_CopyLongStage)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The solver's guide laid over a long stage with its goal at the far end:
// the walls onto a grid and the distances the ball's way, once per search.
void BM_SolverGuideLongStage(benchmark::State& state) {
  World g = LongStage(state.range(0), 100);
  std::vector<Wall> walls = g.CurrentLevel->Walls();
  const int32_t end = walls.back().X;
  walls.push_back(Wall{end, kGround - 64, kGoal});
  g.CurrentLevel->Layout = MakeStage(std::move(walls), g.Pictures);
  for (auto _ : state) {
    const solver::GoalDistance guide(g);
    benchmark::DoNotOptimize(guide.At(g.CurrentLevel->Ball));
  }
}
BENCHMARK(BM_SolverGuideLongStage)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zandolin
