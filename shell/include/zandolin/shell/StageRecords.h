#pragma once
// The full game's records as play uses them: the kept best times handed to
// the world at start-up, each clear written as its card goes up, and what the
// title says of the stage chosen. Stages are known by their files' key, so
// the records follow a stage, not its number.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"
#include "zandolin/presentation/Cards.h"
#include "zandolin/shell/ProgressStore.h"
#include "zandolin/world/World.h"

namespace zandolin::shell {

class StageRecords {
 public:
  // store: the player's file, or a store that keeps nothing (a headless
  // run, the classic game).
  StageRecords(FileSource& files, ProgressStore store);

  // After start-up has counted the stages: their kept best times into g.
  void FillBestTimes(World& g);
  // After every frame: a clear whose card has just gone up is recorded, with
  // recording (a file name in the recordings folder, or empty) as its replay.
  // A file that cannot be written is said once.
  void AfterFrame(const World& g, const std::string& recording);
  [[nodiscard]] presentation::StageSummary SummaryFor(int32_t stageNo, int32_t stageCount);
  [[nodiscard]] const ProgressStore& Store() const { return store_; }
  // What is kept of the stage, or nothing.
  [[nodiscard]] const formats::StageProgress* KeptFor(int32_t stageNo) { return Kept(stageNo); }

 private:
  struct Stage {
    bool Read = false;
    std::string Key;  // empty when its files cannot be read
    std::string Name;
  };
  const Stage& StageAt(int32_t stageNo);
  [[nodiscard]] const formats::StageProgress* Kept(int32_t stageNo);
  void CountCleared(int32_t stageCount);

  FileSource& files_;
  ProgressStore store_;
  std::vector<Stage> stages_;  // by stage number - 1
  std::optional<int32_t> cleared_;
  GameState lastState_ = GameState::Title;
  bool warned_ = false;
};

}  // namespace zandolin::shell
