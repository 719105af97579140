#pragma once
// What a level file lays down and play never changes: the walls in file
// order. Built once when a level is loaded and shared, read-only, by every
// copy of the game that plays it, so copying a game costs the same for ten
// walls as for a million.

#include <memory>
#include <vector>

#include "zandolin/world/UWall.h"

namespace zandolin {

struct Stage {
  std::vector<Twall> Walls;  // file order: collision, drawing and effects follow it
};

// The stage of a level without walls (a level that is not loaded yet).
[[nodiscard]] const std::shared_ptr<const Stage>& EmptyStage();

}  // namespace zandolin
