#pragma once
// The level: its ball, its walls (shared, see Stage.h), the walls that are
// gone, the enemies and the gravity in effect.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zandolin/world/Ball.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Stage.h"
#include "zandolin/world/Wall.h"

namespace zandolin {

class Level {
 public:
  // Qualified: the member's name is the type's.
  zandolin::Ball Ball;
  // In file order; the order matters to collision, enemies and drawing. A
  // failed load keeps only the entries it read (such a level is never played).
  std::shared_ptr<const Stage> Layout = EmptyStage();
  // Indices into Walls() of the walls that are gone, rising. Only heal items
  // and breakable blocks ever go, so the list stays short.
  std::vector<uint32_t> RemovedWalls;
  std::vector<Enemy> Enemies;
  double Gravity = 0.0;

  // The full game's bookkeeping; the classic game never reads it.
  // Where the ball started, to come back to when no checkpoint was touched.
  int32_t StartX = 0;
  int32_t StartY = 0;
  // Indices into Walls() of the checkpoints touched, rising; the last one
  // touched is where a loss returns the ball.
  std::vector<uint32_t> TouchedCheckpoints;
  std::optional<uint32_t> LastCheckpoint;
  int32_t PlayFrames = 0;  // play frames spent on this stage, losses included
  int32_t Hits = 0;        // times the ball was hurt

  [[nodiscard]] const std::vector<Wall>& Walls() const noexcept { return Layout->Walls; }

  // Only kinds that can be taken or broken are looked up.
  [[nodiscard]] bool WallRemoved(std::size_t i) const noexcept {
    const uint8_t kind = Layout->Walls[i].Kind;
    return (kind == kHeal || kind == kBreakable) && !RemovedWalls.empty() &&
           std::binary_search(RemovedWalls.begin(), RemovedWalls.end(), static_cast<uint32_t>(i));
  }
  // Whether walls are gone, for a pass that meets them in rising order: it
  // walks the list alongside instead of searching it for every wall.
  class RemovedScan {
   public:
    explicit RemovedScan(const Level& map) noexcept : list_(map.RemovedWalls) {}
    [[nodiscard]] bool operator()(std::size_t i, uint8_t kind) noexcept {
      if (kind != kHeal && kind != kBreakable) {
        return false;
      }
      while (at_ < list_.size() && list_[at_] < i) {
        ++at_;
      }
      return at_ < list_.size() && list_[at_] == i;
    }

   private:
    const std::vector<uint32_t>& list_;
    std::size_t at_ = 0;
  };

  void RemoveWall(std::size_t i) {
    const auto index = static_cast<uint32_t>(i);
    const auto at = std::lower_bound(RemovedWalls.begin(), RemovedWalls.end(), index);
    if (at == RemovedWalls.end() || *at != index) {
      RemovedWalls.insert(at, index);
    }
  }
};

}  // namespace zandolin
