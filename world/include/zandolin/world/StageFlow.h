#pragma once
// The steps between stages: which stage follows a clear, what Left and Right
// choose on the title screen, and the game-over fall.

#include <cstdint>

#include "zandolin/world/World.h"

namespace zandolin {

// Full game: how long the results card and the ending stay up when no Enter
// comes, in frames of 33 ms (3 s and 10 s).
inline constexpr int32_t kResultsFrames = 91;
inline constexpr int32_t kEndingFrames = 303;

// The stage after a clear: the next one, or stage 1 after the last.
[[nodiscard]] int32_t NextStage(int32_t stageNo, int32_t stageCount);

// The stage the title screen shows after Left (delta -1) or Right (+1): past
// either end it wraps to the other.
[[nodiscard]] int32_t ChooseStage(int32_t stageNo, int32_t stageCount, int32_t delta);

// One frame of the game-over fall of g.CurrentLevel's ball: the hop once, then
// it falls while nothing else moves. The field is shown as it stands after
// the call. True when the ball is now more than rules::kFallOffDepth pixels
// below the camera's top edge, i.e. the sequence is over.
[[nodiscard]] bool GameOverFall(World& g);

// Full game, the frame a stage is cleared: fills the results card from the
// level's time, life and hits against the stage's best, takes a better time
// as the new best, and counts the clear into the run.
void ShowResults(World& g);

}  // namespace zandolin
