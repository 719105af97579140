/*
 * Plays a copy of a stage frame by frame with no keys pressed and records where each enemy goes.
 * Each entry in the level's enemy list gets one path, tied to it by index for the whole run. The
 * run ends after the longer of the two frame counts, or sooner once no enemy is left to follow.
 */
#include "EnemyPaths.h"

#include <algorithm>

#include "zandolin/world/Checkpoints.h"
#include "zandolin/world/PlayFrame.h"

namespace zandolin::editor {

std::vector<EnemyPath> SimulateEnemies(const World& built, int32_t pathFrames, int32_t watchFrames) {
  std::vector<EnemyPath> paths;
  if (!built.CurrentLevel) {
    return paths;
  }
  World g = built;
  g.State = GameState::Play;
  const auto middle = [&](const Enemy& e) {
    const PictureSize s = PictureSizes::HasEnemyPicture(e.Kind) ? g.Pictures.Enemy[e.Kind] : PictureSize{};
    return EnemyPath::Place{static_cast<int32_t>(int64_t{e.X} + s.Width / 2),
                            static_cast<int32_t>(int64_t{e.Y} + s.Height / 2)};
  };
  const std::vector<Enemy>& enemies = g.CurrentLevel->Enemies;
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    EnemyPath path;
    path.Index = i;
    path.Points.push_back(middle(enemies[i]));
    path.LastSeen = path.Points.back();
    paths.push_back(std::move(path));
  }
  // Nothing the ball does may end the look ahead: it is kept whole and
  // where it started, so enemies meet it as they would a player waiting
  // there.
  const Ball ball = g.CurrentLevel->Ball;
  for (int32_t frame = 1; frame <= std::max(pathFrames, watchFrames); ++frame) {
    g.CurrentLevel->Ball = ball;
    g.State = GameState::Play;
    FrameEvents events;
    PlayFrame(g, KeyInput{}, events);
    bool watching = false;
    for (EnemyPath& path : paths) {
      const Enemy& e = g.CurrentLevel->Enemies[path.Index];
      if (e.Removed || path.FallsForEver) {
        continue;
      }
      watching = true;
      if (frame == 1) {
        path.FacesLeft = e.FacesLeft;
      }
      path.LastSeen = middle(e);
      // With the defaults, frames 1 to 91 add to the starting point, giving at most 92 points;
      // frames 92 to 450 only update LastSeen and watch for a fall.
      if (frame <= pathFrames) {
        path.Points.push_back(path.LastSeen);
      }
      // Tested after the place is stored, so LastSeen is already below the stage when the enemy
      // drops out of the watch.
      if (BelowTheStage(*g.CurrentLevel, e.Y)) {
        path.FallsForEver = true;
      }
    }
    if (!watching) {
      break;
    }
  }
  return paths;
}

}  // namespace zandolin::editor
