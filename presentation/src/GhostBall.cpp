#include "zandolin/presentation/GhostBall.h"

namespace zandolin::presentation {

std::optional<GhostPose> GhostPoseAt(const GhostTrack& track, const World& g) {
  if (g.Mode != GameMode::Full || g.StageNo != track.StageNo || !g.CurrentLevel || track.Poses.empty() ||
      (g.State != GameState::Play && g.State != GameState::Pause)) {
    return std::nullopt;
  }
  const int32_t frames = g.CurrentLevel->PlayFrames;
  if (frames < 0 || static_cast<std::size_t>(frames) > track.Poses.size()) {
    return std::nullopt;
  }
  // Before the first play frame the ghost waits where the best clear began.
  return track.Poses[frames == 0 ? 0 : static_cast<std::size_t>(frames) - 1];
}

}  // namespace zandolin::presentation
