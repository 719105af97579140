/*
 * Starts a fresh game and feeds it the recorded keys frame by frame, noting the lowest life, a
 * game over and the first clear. It returns true even if nothing was cleared, so callers must look
 * at check.Cleared.
 */
#include "PlayReplay.h"

#include <algorithm>

#include "zandolin/world/Game.h"
#include "zandolin/world/LevelLoader.h"

namespace zandolin::stageplay {

bool PlayReplay(FileSource& files, const PictureSizes& pictures,
                const std::vector<formats::ReplayEvent>& keys, int64_t lastFrame, ReplayCheck& check,
                std::string& error) {
  check = ReplayCheck{};
  World game;
  if (const auto failure = StartGame(game, pictures, files)) {
    error = DescribeLevelLoadError(*failure);
    return false;
  }
  check.LowestLife = game.CurrentLevel->Ball.Life;
  formats::ReplayFeed feed(keys);
  for (int64_t frame = 1; frame <= lastFrame; ++frame) {
    // Taken before RunFrame changes it: the frame that ends play still counts towards LowestLife.
    const GameState state = game.State;
    const FrameResult result = RunFrame(game, feed.EventsOf(frame), files);
    if (result.Failure) {
      error = DescribeLevelLoadError(*result.Failure);
      return false;
    }
    // Set in the frame before, so this frame has already moved StageNo on. A clear in lastFrame
    // itself leaves NextStage at 0.
    if (check.Cleared) {
      check.NextStage = game.StageNo;
      return true;
    }
    if (state == GameState::Play) {
      check.LowestLife = std::min(check.LowestLife, game.CurrentLevel->Ball.Life);
    }
    if (game.State == GameState::GameOver) {
      check.GameOver = true;
    }
    if (game.State == GameState::Clear) {
      check.Cleared = true;
      check.ClearFrame = frame;
      check.ClearedStage = game.StageNo;
      check.LifeAtClear = game.CurrentLevel->Ball.Life;
    }
  }
  return true;
}

}  // namespace zandolin::stageplay
