#pragma once
// Building a level (Level) of the stage World::StageNo from its map and enemy
// files, with the level parameters, the camera and UpHeldFrames set.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/World.h"

namespace zandolin {

// The message the player sees for any bad level file.
inline constexpr const char* kBadLevelMessage = "マップデータがおかしいです";

// The game's names of stage stageNo's two files: "Map3.txt", "Enemy3.txt".
[[nodiscard]] std::string MapFileName(int32_t stageNo);
[[nodiscard]] std::string EnemyFileName(int32_t stageNo);

struct LevelLoadError {
  std::string File;    // the game's name of the file, e.g. "Map3.txt"
  int Line = 0;        // 1-based line in that file; 0 when the file as a whole is at fault
  std::string Reason;  // plain words for the stage maker
};

struct LevelBuild {
  Level Map;                            // partly built on failure
  std::optional<LevelLoadError> Error;  // set when the load failed
};

// The Level constructor: reads the files of g.StageNo through files, sets the
// level parameters, places the camera (also after a failure) and clears
// UpHeldFrames. Picture sizes come from g.Pictures (kind 7's height for Dir).
[[nodiscard]] LevelBuild BuildLevel(World& g, FileSource& files);

// One line for the stage maker, e.g. "Map3.txt line 6: 'abc' is not an
// integer (Damage)" or "Enemy2.txt: file not found".
[[nodiscard]] std::string DescribeLevelLoadError(const LevelLoadError& error);

// Every reason the game would refuse the level files of stage stageNo, not
// only the first: each parameter line, each object line and each file is
// judged on its own, as if what came before it were good. Empty when the
// stage loads; otherwise the first entry is exactly BuildLevel's error. The
// game itself still stops at the first.
[[nodiscard]] std::vector<LevelLoadError> CheckLevelFiles(int32_t stageNo, FileSource& files);

// The stage-count scan of start-up: 1 plus the unbroken run of "map2.txt",
// "map3.txt", ... that exist.
[[nodiscard]] int32_t CountStages(FileSource& files);

}  // namespace zandolin
