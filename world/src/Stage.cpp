#include "zandolin/world/Stage.h"

namespace zandolin {

const std::shared_ptr<const Stage>& EmptyStage() {
  static const std::shared_ptr<const Stage> empty = std::make_shared<const Stage>();
  return empty;
}

}  // namespace zandolin
