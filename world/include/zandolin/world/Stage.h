#pragma once
// What a level file lays down and play never changes: the walls in file
// order and the index over them. Built once when a level is loaded and
// shared, read-only, by every copy of the game that plays it, so copying a
// game costs the same for ten walls as for a million.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zandolin/world/Pictures.h"
#include "zandolin/world/Wall.h"
#include "zandolin/world/WallIndex.h"

namespace zandolin {

struct Stage {
  std::vector<Wall> Walls;  // file order: collision, drawing and effects follow it
  WallIndex Index;          // over Walls, with the wall sizes it was built for
  // Over the walls that stop enemies only: an enemy's pass over the walls
  // skips every other kind, and on a crowded stage the walls it would skip
  // (water, heal items, goals) are a good part of what it reads.
  WallIndex EnemyIndex;
  // Told apart from every other stage made in this process (0: the empty
  // one), so what was worked out from one stage's walls is never taken for
  // another's that happens to sit at the same address.
  uint64_t Serial = 0;
  // Indices into Walls of the checkpoint posts, rising. Few per stage, so
  // play looks at each of them every frame instead of through the index.
  std::vector<uint32_t> Checkpoints;
  // The hint signs, in file order, with the hint each shows (0: none).
  struct Sign {
    uint32_t Wall = 0;
    int32_t Hint = 0;
  };
  std::vector<Sign> Signs;
  // The lowest bottom edge of any wall with a picture; empty for a stage with
  // none, where nothing tells a fall from play.
  std::optional<int64_t> Bottom;
};

// The walls with their index, laid out for these picture sizes. signHints:
// the hint of each hint sign in file order; a sign past its end shows none.
[[nodiscard]] std::shared_ptr<const Stage> MakeStage(std::vector<Wall> walls, const PictureSizes& pictures,
                                                     const std::vector<int32_t>& signHints = {});

// The stage of a level without walls (a level that is not loaded yet).
[[nodiscard]] const std::shared_ptr<const Stage>& EmptyStage();

}  // namespace zandolin
