#pragma once
// The stage checker: every stage of a data folder loaded as the game loads
// it, every problem reported, one a line, for stage makers and for CI.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"
#include "zandolin/world/World.h"

namespace zandolin::checker {

enum class Severity : uint8_t { Error, Warning };

struct Finding {
  std::string File;  // the game's name of the file: "Map3.txt", "pic\W1.bmp", "replays\Stage3.replay"
  int Line = 0;      // 1-based; 0 when no line applies
  Severity Level = Severity::Error;
  std::string Text;
  int32_t Stage = 0;  // the stage it concerns; 0 for the folder
  // For an object: which list and where in it (so the editor can mark it).
  bool IsEnemy = false;
  int32_t ObjectIndex = -1;
};

// "Map3.txt:19: error: ..." or "Map3.txt: warning: ...".
[[nodiscard]] std::string FormatFinding(const Finding& f);

// What loads but cannot work as meant in one stage that the game loads:
// kinds without a picture, the ball or enemies starting inside walls, no
// goal or a buried one, a crusher without a roof. built holds the level as
// BuildLevel made it, with the picture sizes.
[[nodiscard]] std::vector<Finding> StageWarnings(const World& built, int32_t stage);

// Where the ball can get out of a stage: past its left or right end, or
// through its bottom, along tiles no wall closes (the ball may jump, so it
// is followed up to the top of the stage's walls, but not over them). The
// stage's walls are those the ball cannot pass (hazards and the goal count:
// neither lets it through).
enum class OpenSide : uint8_t { Left, Right, Bottom };
// The first way out found, or nothing for a closed stage, one without
// walls, or one too large to follow tile by tile.
[[nodiscard]] std::optional<OpenSide> WayOutOfTheStage(const World& built);
// The same with the place: the first free tile outside the walls' box the
// ball reaches (world pixels of its top-left corner), for the editor to
// mark.
struct WayOut {
  OpenSide Side = OpenSide::Left;
  int64_t X = 0;
  int64_t Y = 0;
};
[[nodiscard]] std::optional<WayOut> FindWayOut(const World& built);

// Everything about the data folder the game runs on, which must be the
// current directory: the pictures and effects, each stage's errors and
// warnings, gaps in the stage numbers, the replays in replays/.
[[nodiscard]] std::vector<Finding> CheckDataFolder(FileSource& files, const std::filesystem::path& folder);

// zandolin --check DIR: prints the findings on standard output and returns
// the exit status (0 no errors, 1 errors).
[[nodiscard]] int RunCheck(const std::string& dir);

}  // namespace zandolin::checker
