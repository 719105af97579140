#pragma once
// Play on one stage without the title screen, for the tools that play,
// picture or judge a single stage (the editor's test play, the stage
// pictures, the stage checker) and for tests, benchmarks and fuzzing with
// levels of their own. The game itself reaches play only through the title
// and the clears (Game.h), so a recording always starts at program start.

#include <cstdint>
#include <optional>

#include "zandolin/formats/FileSource.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/World.h"

namespace zandolin {

// A ball's top-left corner in world pixels.
struct BallPlace {
  int32_t X = 0;
  int32_t Y = 0;
};

// Builds stage `stage` from its files as a stage begins (level parameters,
// camera, Up count; g.Pictures must be set) and puts the game in play on it,
// with the life bar shown as play shows it. The stage count becomes at least
// `stage`. With ballAt, the ball starts there instead, and so does the stage
// (a loss in the full game comes back there), with the camera settled on it
// as play would leave it. On a bad level the error names the file; the level
// is then only partly built and must not be played.
[[nodiscard]] std::optional<LevelLoadError> OpenStageInPlay(World& g, FileSource& files, int32_t stage,
                                                            std::optional<BallPlace> ballAt = std::nullopt);

// Puts the game in play on a level made elsewhere, its parameters and camera
// already set by the caller.
void PlayLevel(World& g, Level level);

}  // namespace zandolin
