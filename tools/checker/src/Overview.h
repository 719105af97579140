#pragma once
// A whole stage in one picture: drawn by the game's own drawing, an 800 x 600
// camera tile at a time, stitched and scaled down; with a replay, the ball's
// path over it, the frames it was hurt and the clear marked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"

namespace zandolin::checker {

struct BallTrack {
  struct Step {
    int32_t X = 0;  // the ball's centre after a play frame of the stage
    int32_t Y = 0;
    bool Hurt = false;
    bool Clear = false;
  };
  std::vector<Step> Steps;
};

// Plays a replay from program start and keeps the ball's way through stage
// `stage` up to its clear. False with a message for a level that cannot be
// built or a bad replay.
[[nodiscard]] bool TrackReplay(FileSource& files, int32_t stage, const std::string& replayText,
                               BallTrack& track, std::string& error);

struct OverviewPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Argb;
};

// Stage `stage` of the current folder, at most maxWidth pixels wide (never
// enlarged). False with a message naming the file for a stage or picture
// that cannot be loaded.
[[nodiscard]] bool DrawOverview(FileSource& files, int32_t stage, int32_t maxWidth,
                                const std::optional<BallTrack>& track, OverviewPicture& picture,
                                std::string& error);

struct OverviewJob {
  int32_t Stage = 0;
  std::string Path;
};

// zandolin --overview: every job written as PNG; dataDir is changed into
// first, replayFile and the paths are taken from where the program started.
// Returns the exit status: 0, 1 for a stage that cannot be loaded, 2 for a
// bad replay or a file that cannot be written, 3 for a picture.
[[nodiscard]] int RunOverviews(const std::string& dataDir, const std::vector<OverviewJob>& jobs,
                               const std::string& replayFile, int32_t maxWidth);

}  // namespace zandolin::checker
