/*
 * Joins each stage's own files, which give its name and key, with the progress store, which is
 * searched by that key. StageAt reads a stage's files once and caches the result, and the other
 * lookups go through it. The number of cleared stages is cached apart from that: SummaryFor counts
 * when no number is held, and AfterFrame drops the number after a new clear. AfterFrame compares
 * the game state with the one from its previous call, so it has to run every frame.
 */
#include "zandolin/shell/StageRecords.h"

#include <cstdio>

#include "zandolin/formats/Progress.h"
#include "zandolin/formats/ReadLimits.h"
#include "zandolin/world/LevelLoader.h"

namespace zandolin::shell {

StageRecords::StageRecords(FileSource& files, ProgressStore store)
    : files_(files), store_(std::move(store)) {}

const StageRecords::Stage& StageRecords::StageAt(int32_t stageNo) {
  static const Stage kNone;
  if (stageNo < 1) {
    return kNone;
  }
  const auto slot = static_cast<std::size_t>(stageNo - 1);
  if (stages_.size() <= slot) {
    // Asking for stage 3 first makes three slots; 1 and 2 stay unread until they are asked for.
    stages_.resize(slot + 1);
  }
  Stage& s = stages_[slot];
  if (!s.Read) {
    // Set before the reads, so a file that fails to load is not tried again and the stage keeps an
    // empty name or key.
    s.Read = true;
    const auto map = files_.ReadAtMost(MapFileName(stageNo), formats::kMaxStageFileBytes);
    const auto enemies = files_.ReadAtMost(EnemyFileName(stageNo), formats::kMaxStageFileBytes);
    if (map) {
      s.Name = formats::StageName(*map);
    }
    if (map && enemies) {
      s.Key = formats::StageKey(*map, *enemies);
    }
  }
  return s;
}

const formats::StageProgress* StageRecords::Kept(int32_t stageNo) {
  const std::string& key = StageAt(stageNo).Key;
  if (key.empty()) {
    return nullptr;
  }
  const auto& stages = store_.Values().Stages;
  const auto at = stages.find(key);
  return at == stages.end() ? nullptr : &at->second;
}

void StageRecords::CountCleared(int32_t stageCount) {
  int32_t n = 0;
  // An empty store gives 0 without reading every stage's files.
  if (!store_.Values().Stages.empty()) {
    for (int32_t stage = 1; stage <= stageCount; ++stage) {
      const formats::StageProgress* kept = Kept(stage);
      n += kept != nullptr && kept->Cleared ? 1 : 0;
    }
  }
  cleared_ = n;
}

void StageRecords::FillBestTimes(World& g) {
  g.BestFrames.assign(static_cast<std::size_t>(std::max(g.StageCount, 0)), 0);
  if (store_.Values().Stages.empty()) {
    return;
  }
  for (int32_t stage = 1; stage <= g.StageCount; ++stage) {
    if (const formats::StageProgress* kept = Kept(stage)) {
      g.BestFrames[static_cast<std::size_t>(stage - 1)] = kept->BestFrames;
    }
  }
}

void StageRecords::AfterFrame(const World& g, const std::string& recording) {
  const GameState before = lastState_;
  // Stored before the early return, so a run of Results frames records one clear, on its first.
  lastState_ = g.State;
  if (g.Mode != GameMode::Full || g.State != GameState::Results || before == GameState::Results) {
    return;
  }
  const std::string& key = StageAt(g.StageNo).Key;
  if (key.empty()) {
    return;
  }
  std::string error;
  const formats::StageClear clear{g.Card.Frames, g.Card.Life, g.Card.Hits, recording};
  if (!store_.RecordClear(key, clear, error) && !store_.File().empty() && !warned_) {
    warned_ = true;
    std::fprintf(stderr, "zandolin: %s; the progress of this session is not kept\n", error.c_str());
    std::fflush(stderr);
  }
  cleared_.reset();
}

presentation::StageSummary StageRecords::SummaryFor(int32_t stageNo, int32_t stageCount) {
  presentation::StageSummary s;
  s.Name = StageAt(stageNo).Name;
  s.StageCount = stageCount;
  if (const formats::StageProgress* kept = Kept(stageNo)) {
    s.Cleared = kept->Cleared;
    s.BestFrames = kept->BestFrames;
    s.BestLife = kept->BestLife;
  }
  if (!cleared_) {
    CountCleared(stageCount);
  }
  s.ClearedCount = *cleared_;
  return s;
}

}  // namespace zandolin::shell
