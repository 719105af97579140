#pragma once
// progress.ini: what the player has done in the full game, stage by stage,
// kept between sessions. A stage is known by a key made from its map and
// enemy files, so a stage that was changed starts fresh and another data
// folder keeps its own records in the same file.
//
//   # comments and blank lines are kept by no one: the game writes the file
//   version = 1
//
//   [stage 0123456789abcdef]
//   cleared = yes
//   best-frames = 1520          fastest clear, in play frames
//   best-life = 612             most life left at a clear
//   fewest-hits = 0             fewest times hurt in a clear
//   recording = zandolin-2026-12-17-101500.replay
//
// Every record is a best, so two records of one stage (two games that wrote
// at once, or a file put together by hand) join into the better of each.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zandolin::formats {

inline constexpr int32_t kProgressVersion = 1;

// "0123456789abcdef": 64 bits of FNV-1a over the map file's bytes, a
// separator no text file holds, and the enemy file's bytes.
[[nodiscard]] std::string StageKey(std::string_view mapBytes, std::string_view enemyBytes);

// The name on a map file's first line, the one line the game never reads:
// "Stage 3 Blue Lagoon -- next line: ..." names "Blue Lagoon". Empty when
// the line holds none.
[[nodiscard]] std::string StageName(std::string_view mapText);

struct StageProgress {
  bool Cleared = false;
  int32_t BestFrames = 0;  // 0: no time kept
  int32_t BestLife = 0;
  int32_t FewestHits = 0;  // meaningful once cleared
  // The best clear's recording: a plain file name (Look.h's
  // IsPlainFileName) in the player's recordings folder. Empty: none kept.
  std::string Recording;

  bool operator==(const StageProgress&) const = default;
};

// One clear as the results card shows it.
struct StageClear {
  int32_t Frames = 0;
  int32_t Life = 0;
  int32_t Hits = 0;
  std::string Recording;  // the session's recording, or empty
};

struct Progress {
  std::map<std::string, StageProgress> Stages;  // by StageKey

  // Takes a clear into the stage's records. True when its time is the
  // stage's new best (the first clear's always is); the recording is kept
  // only with a new best.
  bool Record(const std::string& key, const StageClear& clear);
  // The better of each record, stage by stage.
  void Join(const Progress& other);
  // How many of keys are cleared.
  [[nodiscard]] int32_t ClearedCount(const std::vector<std::string>& keys) const;

  bool operator==(const Progress&) const = default;
};

struct ProgressWarning {
  int32_t Line = 0;
  std::string Reason;
};

struct ProgressText {
  Progress Values;
  // The lines not understood, skipped; the rest is kept.
  std::vector<ProgressWarning> Warnings;
  // Written by a newer game: nothing of it is taken and it must not be
  // written over.
  bool Newer = false;
};

[[nodiscard]] ProgressText ParseProgress(std::string_view text);
[[nodiscard]] std::string FormatProgress(const Progress& progress);

}  // namespace zandolin::formats
