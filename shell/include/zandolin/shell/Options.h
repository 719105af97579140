#pragma once
// The command line. Without options the game runs as it always has; the
// others drive it for tests, benchmarks and recordings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zandolin::shell {

struct ScreenshotRequest {
  int64_t Frame = 0;
  std::string Path;
};

// --overview N:PATH.png: stage N drawn whole into PATH.
struct OverviewRequest {
  int32_t Stage = 0;
  std::string Path;
};

struct RunOptions {
  std::string DataDir;            // --data: changed into before anything is opened; empty: searched for
  bool Headless = false;          // --headless
  std::string ReplayFile;         // --replay
  std::string RecordFile;         // --record
  bool NoRecord = false;          // --no-record: no recording of a windowed session
  std::string DumpFile;           // --dump
  std::optional<int64_t> Frames;  // --frames: stop after this frame
  std::optional<uint64_t> RandomKeysSeed;  // --random-keys: seeded random play instead of a replay
  std::vector<ScreenshotRequest> Screenshots;
  std::optional<int32_t> Scale;  // --scale: the window is this many times 800 x 600
  bool Fullscreen = false;       // --fullscreen
  // --classic / --full: which game, winning over a replay's own and the
  // settings file's. Empty: a replay's, else the settings file's, else full.
  std::optional<bool> Classic;
  bool Looks = false;  // --looks: each stage drawn with its Look<N>.ini
  bool Help = false;
  bool Version = false;

  // Tools for stage makers; each runs instead of the game.
  std::optional<std::string> CheckDir;  // --check [DIR]: empty for the data folder
  std::vector<OverviewRequest> Overviews;
  int32_t OverviewWidth = 4096;  // --overview-width: the widest an overview may be
};

// args without the program name. Nothing, with error set, for a command line
// that cannot be followed.
[[nodiscard]] std::optional<RunOptions> ParseOptions(const std::vector<std::string>& args,
                                                     std::string& error);

[[nodiscard]] std::string UsageText();
// The game's keys, one a line with their pad controls, from the key table.
[[nodiscard]] std::string KeysHelp();
// The keys the shell keeps for itself, one a line.
[[nodiscard]] std::string ComfortKeysHelp();

}  // namespace zandolin::shell
