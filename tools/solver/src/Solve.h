#pragma once
// A stage solved end to end: the game started as the program starts it, the
// stage chosen on the title screen, the search, the replay written out, and
// the replay played back through the same rules to check it clears.

#include <cstdint>
#include <string>
#include <vector>

#include "ReplayKeys.h"
#include "Search.h"
#include "zandolin/formats/FileSource.h"
#include "zandolin/world/World.h"

namespace zandolin::solver {

enum class SolveStatus : uint8_t { Found = 0, NotFound = 1, BadInput = 2 };

struct Solution {
  SolveStatus Status = SolveStatus::BadInput;
  std::string Summary;     // the one line for the stage maker
  std::string ReplayText;  // when found: the whole replay file
  std::vector<formats::ReplayEvent> Keys;
  int64_t ClearPlayFrame = 0;  // counted from the stage's first play frame, 1
  double LifeLeft = 0.0;
};

// An earlier proof of the stage, before it was edited: its replay from
// program start and the stage's two files as they were then.
struct EarlierProof {
  std::vector<formats::ReplayEvent> Keys;
  std::string MapText;
  std::string EnemyText;
};

// With an earlier proof, its keys are played on the stage as it was and as
// it is, side by side, up to the first play frame in which the two games
// differ: the edit cannot have changed anything before it. The search starts
// a little before that frame, the earlier keys leading up to it; when it
// finds nothing there, it searches from the start of play as without one.
[[nodiscard]] Solution SolveStage(FileSource& files, const PictureSizes& pictures, int32_t stage,
                                  const SearchSettings& settings, const EarlierProof* earlier = nullptr);

}  // namespace zandolin::solver
