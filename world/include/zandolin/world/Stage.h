#pragma once
// What a level file lays down and play never changes: the walls in file
// order and the index over them. Built once when a level is loaded and
// shared, read-only, by every copy of the game that plays it, so copying a
// game costs the same for ten walls as for a million.

#include <memory>
#include <vector>

#include "zandolin/world/Pictures.h"
#include "zandolin/world/Wall.h"
#include "zandolin/world/WallIndex.h"

namespace zandolin {

struct Stage {
  std::vector<Wall> Walls;  // file order: collision, drawing and effects follow it
  WallIndex Index;          // over Walls, with the wall sizes it was built for
};

// The walls with their index, laid out for these picture sizes.
[[nodiscard]] std::shared_ptr<const Stage> MakeStage(std::vector<Wall> walls, const PictureSizes& pictures);

// The stage of a level without walls (a level that is not loaded yet).
[[nodiscard]] const std::shared_ptr<const Stage>& EmptyStage();

}  // namespace zandolin
