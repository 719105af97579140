#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/OpenStage.h"
#include "zandolin/world/PlayFrame.h"
#include "zandolin/world/World.h"

// Counts every allocation of the program so the play frame can show it makes
// none.
namespace {
std::atomic<int64_t> gAllocations{0};
}  // namespace

// A replaced new takes its matching deletes with it: that the library's own
// delete happens to call free() is nothing to lean on. GCC, seeing malloc
// and free through the inlined pair, calls them mismatched all the same.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }

namespace zandolin {
namespace {

// A long stage of 1,000 walls and 100 enemies: a floor, steps of every wall
// kind but the goal above it, and the seven enemy kinds spread along it, with
// a ceiling over every crusher. The ball rolls right along the floor.
Level BigLevel(World& g, int walls, int enemies) {
  g.Pictures.Ball = {32, 32};
  for (auto& size : g.Pictures.Wall) {
    size = {32, 32};
  }
  for (auto& size : g.Pictures.Enemy) {
    size = {32, 32};
  }
  g.Pictures.Enemy[7] = {32, 120};
  g.LevelGravity = 0.25;
  g.JumpPower = 4.5;
  g.Damage = 10;
  g.Accel = 0.07;
  g.MaxSpeed = 12;
  g.MaxFall = 8.0;
  g.LifeDrain = -3.0;  // keeps the ball alive however long the run

  Level map;
  Stage stage;
  map.Gravity = g.LevelGravity;
  map.Ball.X = 64;
  map.Ball.Y = 560;
  const int floor = walls * 2 / 5;
  for (int i = 0; i < walls; ++i) {
    Wall w;
    if (i < floor) {
      w.X = i * 32;
      w.Y = 600;
      w.Kind = 1;
    } else {
      const int j = i - floor;
      w.X = (j * 53) % (floor * 32);
      w.Y = 200 + (j % 9) * 40;
      const int kind = j % 9 + 1;
      w.Kind = static_cast<uint8_t>(kind >= 7 ? kind + 1 : kind);  // no goal: the run never ends
    }
    stage.Walls.push_back(w);
  }
  for (int i = 0; i < enemies; ++i) {
    Enemy e;
    e.Kind = static_cast<uint8_t>(i % 7 + 1);
    e.X = 300 + i * (floor * 32 - 600) / enemies;
    e.Y = e.Kind == 7 ? 440 : 520;
    if (e.Kind == 7) {
      e.Dir = e.Y + g.Pictures.Enemy[7].Height;
      Wall ceiling;
      ceiling.X = e.X;
      ceiling.Y = 260;
      ceiling.Kind = 1;
      stage.Walls.back() = ceiling;  // replaces a step, keeping the count
    }
    map.Enemies.push_back(e);
  }
  map.Layout = MakeStage(std::move(stage.Walls), g.Pictures);
  return map;
}

void BM_PlayFrame(benchmark::State& state) {
  const auto walls = static_cast<int>(state.range(0));
  const auto enemies = static_cast<int>(state.range(1));
  World g;
  const Level fresh = BigLevel(g, walls, enemies);
  PlayLevel(g, fresh);
  FrameEvents events;
  events.Effects.reserve(64);
  KeyInput keys;
  keys.Right = true;

  int64_t frames = 0;
  int64_t allocations = 0;
  for (auto _ : state) {
    // Ten seconds of play, then the level starts over so the run stays on
    // the stage instead of drifting off it.
    if (frames % 300 == 0) {
      state.PauseTiming();
      g.CurrentLevel = fresh;
      g.CameraX = 0;
      g.CameraY = 300;
      state.ResumeTiming();
    }
    events.Reset();
    const int64_t before = gAllocations.load(std::memory_order_relaxed);
    PlayFrame(g, keys, events);
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    ++frames;
    benchmark::DoNotOptimize(g.CurrentLevel->Ball.X);
  }
  state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_PlayFrame)->Args({1000, 100})->Args({100, 10})->Unit(benchmark::kMicrosecond);

// Branching a game, as the solver does at every step: a copy of the whole
// game in the middle of play, with a few walls already gone.
void BM_CopyGame(benchmark::State& state) {
  const auto walls = static_cast<int>(state.range(0));
  World g;
  PlayLevel(g, BigLevel(g, walls, 100));
  for (size_t i = 0; i < g.CurrentLevel->Walls().size() && g.CurrentLevel->RemovedWalls.size() < 8; ++i) {
    const uint8_t kind = g.CurrentLevel->Walls()[i].Kind;
    if (kind == kHeal || kind == kBreakable) {
      g.CurrentLevel->RemoveWall(i);
    }
  }
  for (auto _ : state) {
    World copy = g;
    benchmark::DoNotOptimize(copy.CurrentLevel->Ball.X);
  }
}
BENCHMARK(BM_CopyGame)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandolin
