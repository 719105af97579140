/*
 * Rebuilds the ball's path from a recorded best clear by playing the recording again in a World of
 * its own. ReplayGhostFile reads the file and ReplayGhost runs it frame by frame, keeping one pose
 * per play frame until a clear matches the expected frame count. GhostChooser::AfterFrame watches
 * the live game, loads the track when play begins on another stage and drops it on the title,
 * results and ending screens. A recording that cannot be read, parsed or matched simply gives no
 * track.
 */
#include "zandolin/shell/Ghost.h"

#include <algorithm>
#include <string>
#include <vector>

#include "zandolin/formats/ReadLimits.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/world/Game.h"

namespace zandolin::shell {

std::optional<presentation::GhostTrack> ReplayGhost(std::string_view recording, int32_t stageNo,
                                                    int32_t bestFrames, const PictureSizes& pictures,
                                                    FileSource& files) {
  if (bestFrames <= 0) {
    return std::nullopt;
  }
  formats::ReplayError error;
  std::optional<formats::ReplayFile> replay = formats::ParseReplayFile(recording, error);
  // Best clears are only ever kept by the full game.
  if (!replay || replay->Mode != formats::ReplayMode::Full) {
    return std::nullopt;
  }
  // Read before the next line moves the events out of the replay.
  const int64_t end = formats::ReplayEndFrame(replay->Events);
  formats::ReplayFeed feed(std::move(replay->Events));

  World g;
  g.Mode = GameMode::Full;
  if (StartGame(g, pictures, files)) {
    return std::nullopt;
  }
  presentation::GhostTrack track;
  track.StageNo = stageNo;
  std::vector<presentation::GhostPose>& poses = track.Poses;
  for (int64_t frame = 1; frame <= end; ++frame) {
    const GameState before = g.State;
    const FrameResult result = RunFrame(g, feed.EventsOf(frame), files);
    if (result.Failure || result.CloseWindow) {
      return std::nullopt;
    }
    if (g.StageNo != stageNo || !g.CurrentLevel) {
      poses.clear();
      continue;
    }
    const Ball& ball = g.CurrentLevel->Ball;
    const auto played = static_cast<std::size_t>(std::max(g.CurrentLevel->PlayFrames, 0));
    // poses[n - 1] belongs to play frame n. With 3 poses, play frame 4 appends, play frame 1 cuts
    // the list to 0 and starts again, and play frame 6 leaves a gap, so the list is emptied and
    // collects nothing until play is back at frame 1.
    if (played == 0) {
      poses.clear();
    } else if (played == poses.size() + 1) {
      poses.push_back({ball.X, ball.Y, ball.Angle});
    } else if (played < poses.size()) {
      // Another try from the start: its first play frame, this one.
      poses.resize(played - 1);
      poses.push_back({ball.X, ball.Y, ball.Angle});
    } else if (played > poses.size()) {
      poses.clear();
    }
    // Frames that played no play frame (a pause, the clear) keep the track.
    if (g.State == GameState::Results && before != GameState::Results) {
      // Both counts must agree: the card says this is the wanted clear, and the list says no pose
      // of it is absent. Otherwise the search goes on, since a later clear may match.
      if (g.Card.Frames == bestFrames && poses.size() == static_cast<std::size_t>(bestFrames)) {
        return track;
      }
      poses.clear();
    }
  }
  return std::nullopt;
}

std::optional<presentation::GhostTrack> ReplayGhostFile(const std::filesystem::path& recording,
                                                        int32_t stageNo, int32_t bestFrames,
                                                        const PictureSizes& pictures, FileSource& files) {
  std::string text;
  std::string reason;
  if (formats::ReadBoundedFile(recording, kMaxGhostRecordingBytes, "a recording", text, reason) !=
      formats::BoundedRead::Read) {
    return std::nullopt;
  }
  return ReplayGhost(text, stageNo, bestFrames, pictures, files);
}

bool GhostChooser::AfterFrame(const World& g, FileSource& files) {
  if (g.Mode != GameMode::Full) {
    return false;
  }
  if (g.State == GameState::Title || g.State == GameState::Results || g.State == GameState::Ending) {
    chosenFor_ = 0;
    const bool had = track_.has_value();
    track_.reset();
    return had;
  }
  if (g.State != GameState::Play || g.StageNo == chosenFor_) {
    return false;
  }
  // Noted before loading, so a stage without a usable recording is not tried again on each frame.
  // Leaving through the title or results sets it to 0 and allows a fresh choice.
  chosenFor_ = g.StageNo;
  const bool had = track_.has_value();
  track_.reset();
  if (const std::optional<Best> best = bestOf_(g.StageNo); best && !best->Recording.empty()) {
    track_ = ReplayGhostFile(best->Recording, g.StageNo, best->Frames, g.Pictures, files);
  }
  // Also true when one track replaces another, not only when one appears or goes.
  return had || track_.has_value();
}

}  // namespace zandolin::shell
