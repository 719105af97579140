/*
 * Builds a stage, optionally puts its ball and start at a given place, and begins play; a load
 * error is returned but does not stop play.
 */
#include "zandolin/world/OpenStage.h"

#include <algorithm>
#include <utility>

#include "zandolin/world/Rules.h"
#include "zandolin/world/Wrap.h"

namespace zandolin {

std::optional<LevelLoadError> OpenStageInPlay(World& g, FileSource& files, int32_t stage,
                                              std::optional<BallPlace> ballAt) {
  g.StageNo = stage;
  // The count grows but never shrinks here: from 5, stage 7 makes it 7, while stage 3 leaves it at
  // 5.
  g.StageCount = std::max(g.StageCount, stage);
  LevelBuild build = BuildLevel(g, files);
  if (ballAt) {
    Level& map = build.Map;
    map.Ball.X = ballAt->X;
    map.Ball.Y = ballAt->Y;
    map.StartX = ballAt->X;
    map.StartY = ballAt->Y;
    // Where play's camera follow comes to rest around a still ball.
    g.CameraX = Add32(Sub32(ballAt->X, ClientWidth / 2), rules::kBallLeftOfCentre);
    g.CameraY = Sub32(ballAt->Y, ClientHeight / 2);
  }
  PlayLevel(g, std::move(build.Map));
  return std::move(build.Error);
}

void PlayLevel(World& g, Level level) {
  g.CurrentLevel = std::move(level);
  g.State = GameState::Play;
  g.Life.Visible = true;
}

}  // namespace zandolin
