#pragma once
// The stage's figures in the panel: how long it is, the longest stretch
// without a heal item or a checkpoint, and the life curve of a way through
// it (the stage's replay when it is opened, the solver's way after a
// proof), measured by playing that way through the game's frame entry as
// zandolin_stagestats does.

#include <cstdint>
#include <string>

#include "StageDocument.h"
#include "StageStats.h"
#include "zandolin/formats/FileSource.h"
#include "zandolin/world/Pictures.h"

namespace zandolin::editor {

class StatsPanel {
 public:
  // Plays replayText (a replay file's text) on stage `stage` of files;
  // `source` says whose way it is ("the stage's replay", "the solver's way").
  void Measure(FileSource& files, const PictureSizes& pictures, int32_t stage, const std::string& replayText,
               uint64_t version, const std::string& source);
  void Forget() { measured_ = false, error_.clear(); }

  // version: the stage's change count, so figures of an older stage say so.
  void Draw(const StageContent& content, uint64_t version) const;

 private:
  bool measured_ = false;
  std::string error_;
  std::string source_;
  uint64_t version_ = 0;
  stagestats::ReplayFigures figures_;
};

}  // namespace zandolin::editor
