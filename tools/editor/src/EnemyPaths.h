#pragma once
// What each enemy of a stage does when play begins, found by playing the
// stage's first seconds through the game's own play frame with the ball
// left standing at its start: the way each one goes, which way it faces,
// and whether it falls out of the stage for good.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zandolin/world/World.h"

namespace zandolin::editor {

// Play frames of 33 ms: the path drawn covers about three seconds.
inline constexpr int32_t kPathFrames = 91;
// A fall is watched for longer: a walker may take a while to reach an edge.
inline constexpr int32_t kFallWatchFrames = 450;

struct EnemyPath {
  std::size_t Index = 0;  // in the level's enemy list, which is the enemy file's order
  // After the first frame, as the game draws it.
  bool FacesLeft = false;
  // The middle of its picture at the start and after each frame, until it is
  // defeated or the path's frames are up.
  struct Place {
    int32_t X = 0;
    int32_t Y = 0;
  };
  std::vector<Place> Points;
  // Below the stage for good (the world's test for a lost ball) within the
  // frames watched, and where it was when it went.
  bool FallsForEver = false;
  Place LastSeen;
};

// built: a stage as OpenStageInPlay made it, in play. Left unchanged.
[[nodiscard]] std::vector<EnemyPath> SimulateEnemies(const World& built, int32_t pathFrames = kPathFrames,
                                                     int32_t watchFrames = kFallWatchFrames);

}  // namespace zandolin::editor
