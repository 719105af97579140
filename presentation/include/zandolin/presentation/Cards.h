#pragma once
// The full game's words on the screen: what the title says of the stage
// chosen, the card after a clear, and the ending. Written onto the window
// after the frame's present, over the picture.

#include <cstdint>
#include <string>

#include "zandolin/world/World.h"

namespace zandolin::platform {
class Video;
}

namespace zandolin::presentation {

// What the title screen shows of a stage besides its number.
struct StageSummary {
  std::string Name;  // from its map file; empty: it names none
  bool Cleared = false;
  int32_t BestFrames = 0;  // 0: no time kept
  int32_t BestLife = 0;
  int32_t ClearedCount = 0;  // of all the stages
  int32_t StageCount = 0;
};

// Play frames as the player reads time: "0:50.16" (33 ms a frame).
[[nodiscard]] std::string PlayTime(int32_t frames);

void WriteTitleSummary(platform::Video& device, int32_t stageNo, const StageSummary& summary);
// g.Card over the field.
void WriteResultsCard(platform::Video& device, const World& g);
// The run's clears, its time and the best times kept.
void WriteEnding(platform::Video& device, const World& g);
// A hint's line near the top of the field, clear of the life bar.
void WriteHint(platform::Video& device, const std::string& line);

}  // namespace zandolin::presentation
