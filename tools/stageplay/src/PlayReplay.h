#pragma once
// A recording played from program start through the game's frame entry, as
// the program plays it, watched for its first clear.

#include <cstdint>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/world/World.h"

namespace zandolin::stageplay {

// What a replay does when played from program start.
struct ReplayCheck {
  bool Cleared = false;
  int64_t ClearFrame = 0;  // program frame that ended in GameState::Clear
  int32_t ClearedStage = 0;
  int32_t NextStage = 0;    // the stage the frame after the clear plays
  double LowestLife = 0.0;  // over every play frame up to the clear
  double LifeAtClear = 0.0;
  bool GameOver = false;  // a game over came before any clear
};

// Plays keys from program start through the frame after the first clear, or
// until frame lastFrame. False with a message when a level cannot be built.
[[nodiscard]] bool PlayReplay(FileSource& files, const PictureSizes& pictures,
                              const std::vector<formats::ReplayEvent>& keys, int64_t lastFrame,
                              ReplayCheck& check, std::string& error);

}  // namespace zandolin::stageplay
