#include "Solve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "zandolin/world/Game.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/LevelLoader.h"

namespace zandolin::solver {
namespace {

// Hands out a replay's key events frame by frame, as the program's replay
// feed does, gathered for the frame entry.
class KeyFeed {
 public:
  explicit KeyFeed(const std::vector<formats::ReplayEvent>& events) : all_(events) {}
  // The events of frame, in order; frames are asked for in rising order.
  [[nodiscard]] const std::vector<formats::KeyEvent>& ForFrame(int64_t frame) {
    events_.clear();
    while (next_ < all_.size() && all_[next_].Frame <= frame) {
      if (all_[next_].Frame == frame) {
        events_.push_back(all_[next_].Event);
      }
      ++next_;
    }
    return events_;
  }

 private:
  const std::vector<formats::ReplayEvent>& all_;
  size_t next_ = 0;
  std::vector<formats::KeyEvent> events_;
};

[[nodiscard]] std::string Fixed(double v) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

}  // namespace

bool PlayReplay(FileSource& files, const PictureSizes& pictures,
                const std::vector<formats::ReplayEvent>& keys, int64_t lastFrame, ReplayCheck& check,
                std::string& error) {
  check = ReplayCheck{};
  World game;
  if (const auto failure = StartGame(game, pictures, files)) {
    error = DescribeLevelLoadError(*failure);
    return false;
  }
  check.LowestLife = game.CurrentLevel->Ball.Life;
  KeyFeed feed(keys);
  for (int64_t frame = 1; frame <= lastFrame; ++frame) {
    const GameState state = game.State;
    const FrameResult result = RunFrame(game, feed.ForFrame(frame), files);
    if (result.Failure) {
      error = DescribeLevelLoadError(*result.Failure);
      return false;
    }
    if (check.Cleared) {
      check.NextStage = game.StageNo;
      return true;
    }
    if (state == GameState::Play) {
      check.LowestLife = std::min(check.LowestLife, game.CurrentLevel->Ball.Life);
    }
    if (game.State == GameState::GameOver) {
      check.GameOver = true;
    }
    if (game.State == GameState::Clear) {
      check.Cleared = true;
      check.ClearFrame = frame;
      check.ClearedStage = game.StageNo;
      check.LifeAtClear = game.CurrentLevel->Ball.Life;
    }
  }
  return true;
}

Solution SolveStage(FileSource& files, const PictureSizes& pictures, int32_t stage,
                    const SearchSettings& settings) {
  Solution s;
  const std::string name = "stage " + std::to_string(stage);
  World game;
  if (const auto failure = StartGame(game, pictures, files)) {
    s.Summary = name + ": " + DescribeLevelLoadError(*failure);
    return s;
  }
  if (stage < 1 || stage > game.StageCount) {
    s.Summary = name + ": the data has stages 1 to " + std::to_string(game.StageCount);
    return s;
  }
  const formats::TitleOpening opening = formats::OpenStage(stage);
  KeyFeed feed(opening.Events);
  for (int64_t frame = 1; frame < opening.FirstPlayFrame; ++frame) {
    const FrameResult result = RunFrame(game, feed.ForFrame(frame), files);
    if (result.Failure) {
      s.Summary = name + ": " + DescribeLevelLoadError(*result.Failure);
      return s;
    }
  }
  // The opening's last keys are handled just before the first play frame.
  for (const formats::KeyEvent& key : feed.ForFrame(opening.FirstPlayFrame)) {
    HandleKey(game, key);
  }
  if (game.State != GameState::Play || game.StageNo != stage) {
    s.Summary = name + ": the title screen did not start the stage";
    return s;
  }

  const SearchResult found = SearchForClear(game, settings);
  const std::string effort =
      std::to_string(found.States) + " frames simulated in " + Fixed(found.Seconds) + " processor s";
  if (!found.Found) {
    s.Status = SolveStatus::NotFound;
    s.Summary = name + ": no way found within the limits (" + found.Why + "; " + effort + ")";
    return s;
  }

  s.Keys = opening.Events;
  const std::vector<formats::ReplayEvent> play = KeysForFrames(found.Frames, opening.FirstPlayFrame);
  s.Keys.insert(s.Keys.end(), play.begin(), play.end());
  s.ClearPlayFrame = static_cast<int64_t>(found.Frames.size());

  // The replay is only as good as its playing back: through the title, the
  // key latch and the key table, as the program will play it.
  ReplayCheck check;
  std::string error;
  const int64_t clearFrame = opening.FirstPlayFrame + s.ClearPlayFrame - 1;
  if (!PlayReplay(files, pictures, s.Keys, clearFrame + 1, check, error)) {
    s.Summary = name + ": " + error;
    return s;
  }
  if (!check.Cleared || check.ClearFrame != clearFrame || check.ClearedStage != stage || check.GameOver ||
      check.LowestLife <= 0.0) {
    s.Status = SolveStatus::NotFound;
    s.Summary = name + ": the way found did not hold up when its replay was played back (cleared " +
                (check.Cleared ? "at frame " + std::to_string(check.ClearFrame) : std::string("never")) +
                ", expected frame " + std::to_string(clearFrame) + ")";
    return s;
  }
  s.LifeLeft = check.LifeAtClear;
  s.Status = SolveStatus::Found;
  s.Summary = name + ": cleared at play frame " + std::to_string(s.ClearPlayFrame) + ", life left " +
              Fixed(std::floor(s.LifeLeft));

  std::string& text = s.ReplayText;
  text +=
      "# Clears stage " + std::to_string(stage) + " from program start: the title picks the stage, Enter\n";
  text += "# starts it in program frame " + std::to_string(opening.FirstPlayFrame) +
          ", the goal is touched in play frame " + std::to_string(s.ClearPlayFrame) + " (program frame " +
          std::to_string(clearFrame) + ")\n";
  text += "# with life " + Fixed(std::floor(s.LifeLeft)) + " left.\n";
  text += "# Found by zandolin_solve (" + found.Settings + "; " + std::to_string(found.States) +
          " frames simulated).\n";
  for (const formats::ReplayEvent& key : s.Keys) {
    text += formats::FormatReplayEvent(key) + "\n";
  }
  return s;
}

}  // namespace zandolin::solver
