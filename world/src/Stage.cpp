/*
 * Builds a level's fixed layout once and hands it out as shared const data: walls, two search
 * indexes, checkpoints, hint signs and the lowest picture edge.
 */
#include "zandolin/world/Stage.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

#include "zandolin/world/Kinds.h"
#include "zandolin/world/Rules.h"

namespace zandolin {

std::shared_ptr<const Stage> MakeStage(std::vector<Wall> walls, const PictureSizes& pictures,
                                       const std::vector<int32_t>& signHints) {
  static std::atomic<uint64_t> serials{0};
  auto stage = std::make_shared<Stage>();
  // Counting starts at 1: the enemies' kept wall lists refuse serial 0 and are refilled when the
  // serial changes.
  stage->Serial = ++serials;
  stage->Index = WallIndex(walls, pictures.Wall);
  stage->EnemyIndex = WallIndex(walls, pictures.Wall, &rules::BlocksEnemies);
  for (uint32_t i = 0; i < walls.size(); ++i) {
    const Wall& w = walls[i];
    if (w.Kind == kCheckpoint) {
      stage->Checkpoints.push_back(i);
    }
    if (w.Kind == kHintSign) {
      const std::size_t n = stage->Signs.size();
      // Signs take hints in wall order; with two hints, a third sign gets 0.
      stage->Signs.push_back({i, n < signHints.size() ? signHints[n] : 0});
    }
    if (PictureSizes::HasWallPicture(w.Kind)) {
      const int64_t bottom = static_cast<int64_t>(w.Y) + pictures.Wall[w.Kind].Height;
      stage->Bottom = stage->Bottom ? std::max(*stage->Bottom, bottom) : bottom;
    }
  }
  // Moved last, since both indexes and the loop read walls.
  stage->Walls = std::move(walls);
  return stage;
}

const std::shared_ptr<const Stage>& EmptyStage() {
  static const std::shared_ptr<const Stage> empty = std::make_shared<const Stage>();
  return empty;
}

}  // namespace zandolin
