#pragma once
// A tiny hand-built level for the rule tests: every picture 32 x 32 except the
// crusher's 32 x 120 column, no gravity, no life drain, and the game playing.

#include <cstdint>
#include <memory>
#include <vector>

#include "zandolin/world/Level.h"
#include "zandolin/world/World.h"

namespace zandolin::testing {

// Effects by their numbers, for readable comparisons.
inline std::vector<int32_t> Numbers(const std::vector<Effect>& effects) {
  std::vector<int32_t> out;
  for (const Effect e : effects) out.push_back(static_cast<int32_t>(e));
  return out;
}

struct WorldFixture {
  World g;
  FrameEvents events;

  WorldFixture() {
    g.CurrentLevel.emplace();
    g.Pictures.Ball = {32, 32};
    for (auto& size : g.Pictures.Wall) {
      size = {32, 32};
    }
    for (auto& size : g.Pictures.Enemy) {
      size = {32, 32};
    }
    g.Pictures.Enemy[7] = {32, 120};
    g.LevelGravity = 0.0;
    g.JumpPower = 9.0;
    g.Damage = 50;
    g.Accel = 0.5;
    g.MaxSpeed = 10;
    g.SpeedLimit = 10;
    g.MaxFall = 8.0;
    g.LifeDrain = 0.0;
    g.State = GameState::Play;
  }

  Level& Map() { return *g.CurrentLevel; }
  Ball& TheBall() { return g.CurrentLevel->Ball; }

  // Returns the index. The walls are the level's shared, read-only part, so
  // each add lays down a new set.
  size_t AddWall(int32_t x, int32_t y, uint8_t kind) {
    Wall w;
    w.X = x;
    w.Y = y;
    w.Kind = kind;
    std::vector<Wall> walls = Map().Walls();
    walls.push_back(w);
    SetWalls(std::move(walls));
    return Map().Walls().size() - 1;
  }
  void SetWalls(std::vector<Wall> walls) { Map().Layout = MakeStage(std::move(walls), g.Pictures); }

  // As the level reader does: a crusher's bottom line is its foot at rest.
  size_t AddEnemy(int32_t x, int32_t y, uint8_t kind) {
    Enemy e;
    e.X = x;
    e.Y = y;
    e.Kind = kind;
    if (kind == 7) {
      e.Dir = y + g.Pictures.Enemy[7].Height;
    }
    Map().Enemies.push_back(e);
    return Map().Enemies.size() - 1;
  }

  const Wall& WallAt(size_t i) { return Map().Walls()[i]; }
  bool WallRemoved(size_t i) { return Map().WallRemoved(i); }
  Enemy& EnemyAt(size_t i) { return Map().Enemies[i]; }
};

}  // namespace zandolin::testing
