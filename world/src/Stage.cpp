#include "zandolin/world/Stage.h"

#include <utility>

namespace zandolin {

std::shared_ptr<const Stage> MakeStage(std::vector<Wall> walls, const PictureSizes& pictures) {
  auto stage = std::make_shared<Stage>();
  stage->Index = WallIndex(walls, pictures.Wall);
  stage->Walls = std::move(walls);
  return stage;
}

const std::shared_ptr<const Stage>& EmptyStage() {
  static const std::shared_ptr<const Stage> empty = std::make_shared<const Stage>();
  return empty;
}

}  // namespace zandolin
