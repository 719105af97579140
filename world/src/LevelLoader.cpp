#include "zandolin/world/LevelLoader.h"

namespace zandolin {

// Placeholder until the level reader lands.
LevelBuild BuildLevel(Globals& g, FileSource& files) {
  (void)files;
  LevelBuild build{std::make_unique<TMap>(), std::nullopt};
  g.UpHeldFrames = 0;
  return build;
}

int32_t CountStages(FileSource& files) {
  int32_t count = 0;
  for (;;) {
    ++count;
    if (!files.Exists("map" + std::to_string(count + 1) + ".txt")) {
      return count;
    }
  }
}

}  // namespace zandolin
