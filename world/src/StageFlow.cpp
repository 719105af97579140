#include "zandolin/world/StageFlow.h"

#include <algorithm>
#include <cstddef>

#include "Motion.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/Wrap.h"

namespace zandolin {

int32_t NextStage(int32_t stageNo, int32_t stageCount) {
  // stageCount > stageNo leaves room for the increment.
  return stageCount > stageNo ? stageNo + 1 : 1;
}

int32_t ChooseStage(int32_t stageNo, int32_t stageCount, int32_t delta) {
  stageNo = Add32(stageNo, delta);
  if (stageNo < 1) {
    stageNo = stageCount;
  }
  if (stageNo > stageCount) {
    stageNo = 1;
  }
  return stageNo;
}

bool GameOverFall(World& g) {
  Level& map = *g.CurrentLevel;
  Ball& b = map.Ball;
  if (!b.DeathStarted) {
    b.SpeedY = -rules::kFallOffHop;
    b.DeathStarted = true;
  }
  // Drawn steadily, without the blinking of invulnerability.
  b.HurtTimer = -1;
  b.SpeedY = b.SpeedY + rules::kFallOffGravity;
  b.StepY = b.StepY + b.SpeedY;
  // Kept: StepX is what the last play frame left and is never cut here, so a
  // leftward fraction walks the ball a pixel per frame and a rightward one
  // does nothing.
  b.X = TruncToInt32(static_cast<double>(b.X) + b.StepX);
  b.Y = TruncToInt32(static_cast<double>(b.Y) + b.StepY);
  // Drawn here: the enemies stand still and face by the fractions the last
  // play frame left them.
  FaceByStep(map);
  b.StepY = Frac(b.StepY);
  return Sub32(b.Y, g.CameraY) > rules::kFallOffDepth;
}

void ShowResults(World& g) {
  const Level& map = *g.CurrentLevel;
  ResultsCard card;
  card.Frames = map.PlayFrames;
  // Life runs past full only inside a frame and below zero only in the frame
  // that loses; the card shows what the bar can.
  card.Life = TruncToInt32(std::clamp(map.Ball.Life, 0.0, rules::kFullLife));
  card.Hits = map.Hits;
  // A stage number past the count (files gone) keeps no best.
  if (g.StageNo >= 1 && g.StageNo <= g.StageCount) {
    const auto slot = static_cast<std::size_t>(g.StageNo - 1);
    if (g.BestFrames.size() <= slot) {
      g.BestFrames.resize(slot + 1, 0);
    }
    card.BestFrames = g.BestFrames[slot];
    card.NewBest = card.BestFrames <= 0 || card.Frames < card.BestFrames;
    if (card.NewBest) {
      g.BestFrames[slot] = card.Frames;
    }
  }
  g.Card = card;
  g.RunCleared = Add32(g.RunCleared, 1);
  g.RunFrames = Add32(g.RunFrames, card.Frames);
}

}  // namespace zandolin
