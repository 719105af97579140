#pragma once
// The full game's ghost: the ball of the player's best clear of a stage,
// drawn half transparent beside the real one. Where it stands comes from a
// replay of that clear (zandolin/shell/Ghost.h); here it is only a track of
// places by the stage's play frame, so drawing it changes no play.

#include <cstdint>
#include <optional>
#include <vector>

#include "zandolin/world/World.h"

namespace zandolin::presentation {

struct GhostPose {
  int32_t X = 0;
  int32_t Y = 0;
  double Angle = 0.0;

  bool operator==(const GhostPose&) const = default;
};

struct GhostTrack {
  int32_t StageNo = 0;
  // The ball after each play frame of the best clear: Poses[k] after the
  // stage's play frame k + 1.
  std::vector<GhostPose> Poses;
};

// The alpha of the ghost's picture: half of it over what lies behind.
inline constexpr uint32_t kGhostColour = 0x80FFFFFFU;

// Where the ghost stands in g's frame: nothing outside play of the track's
// stage, in the classic game, or once the best clear has reached its goal.
[[nodiscard]] std::optional<GhostPose> GhostPoseAt(const GhostTrack& track, const World& g);

}  // namespace zandolin::presentation
