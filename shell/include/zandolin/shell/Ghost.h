#pragma once
// The ghost of the player's best clear of a stage: its recording played by a
// second copy of the game, away from the real one, and the ball's places in
// the play frames of that clear kept as the ghost's track. The real game is
// never touched, so a session with a ghost records and replays exactly as
// one without.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "zandolin/formats/FileSource.h"
#include "zandolin/presentation/GhostBall.h"
#include "zandolin/world/World.h"

namespace zandolin::shell {

// A best clear's recording is a whole session; it may hold a thousand
// stages' worth of frames, but more than this is no recording of ours.
inline constexpr std::size_t kMaxGhostRecordingBytes = std::size_t{16} << 20;

// The track of stage stageNo's clear in bestFrames play frames within the
// recording (a replay file's text), played on the game's files with the
// pictures' hit boxes. Nothing when the recording holds no such clear: torn
// before it, another stage's, a classic game's, or of a stage since changed.
[[nodiscard]] std::optional<presentation::GhostTrack> ReplayGhost(std::string_view recording, int32_t stageNo,
                                                                  int32_t bestFrames,
                                                                  const PictureSizes& pictures,
                                                                  FileSource& files);

// The same from a file; one that cannot be read is no ghost either.
[[nodiscard]] std::optional<presentation::GhostTrack> ReplayGhostFile(const std::filesystem::path& recording,
                                                                      int32_t stageNo, int32_t bestFrames,
                                                                      const PictureSizes& pictures,
                                                                      FileSource& files);

// Which ghost the field shows: chosen as play of a stage begins, from the
// best clear kept then, and let go on the title, a card or the ending so the
// next play of the stage races a best clear made since.
class GhostChooser {
 public:
  // A stage's best clear: its time and its recording's file, or nothing.
  struct Best {
    int32_t Frames = 0;
    std::filesystem::path Recording;
  };
  using BestOf = std::function<std::optional<Best>(int32_t stageNo)>;

  explicit GhostChooser(BestOf bestOf) : bestOf_(std::move(bestOf)) {}

  // After every frame. True when the ghost to draw changed.
  [[nodiscard]] bool AfterFrame(const World& g, FileSource& files);
  [[nodiscard]] const std::optional<presentation::GhostTrack>& Track() const { return track_; }

 private:
  BestOf bestOf_;
  int32_t chosenFor_ = 0;  // the stage whose ghost was looked for; 0: none
  std::optional<presentation::GhostTrack> track_;
};

}  // namespace zandolin::shell
