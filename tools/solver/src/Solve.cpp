#include "Solve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ShellModel.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/UMap.h"

namespace zandolin::solver {
namespace {

[[nodiscard]] std::string Fixed(double v) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

}  // namespace

bool PlayReplay(FileSource& files, const PictureSizes& pictures, const std::vector<formats::ReplayEvent>& keys,
                int64_t lastFrame, ReplayCheck& check, std::string& error) {
  check = ReplayCheck{};
  ShellModel model(files, pictures);
  if (!model.Start(error)) {
    return false;
  }
  check.LowestLife = model.Game.CurrentMap->Ball.Life;
  size_t next = 0;
  for (int64_t frame = 1; frame <= lastFrame; ++frame) {
    while (next < keys.size() && keys[next].Frame <= frame) {
      if (keys[next].Frame == frame) {
        model.Key(keys[next]);
      }
      ++next;
    }
    const uint8_t state = model.Game.GameState;
    if (!model.Frame(error)) {
      return false;
    }
    if (check.Cleared) {
      check.NextStage = model.Game.StageNo;
      return true;
    }
    if (state == gsPlay) {
      check.LowestLife = std::min(check.LowestLife, model.Game.CurrentMap->Ball.Life);
    }
    if (model.Game.GameState == gsGameOver) {
      check.GameOver = true;
    }
    if (model.Game.GameState == gsClear) {
      check.Cleared = true;
      check.ClearFrame = frame;
      check.ClearedStage = model.Game.StageNo;
      check.LifeAtClear = model.Game.CurrentMap->Ball.Life;
    }
  }
  return true;
}

Solution SolveStage(FileSource& files, const PictureSizes& pictures, int32_t stage,
                    const SearchSettings& settings) {
  Solution s;
  const std::string name = "stage " + std::to_string(stage);
  ShellModel model(files, pictures);
  std::string error;
  if (!model.Start(error)) {
    s.Summary = name + ": " + error;
    return s;
  }
  if (stage < 1 || stage > model.Game.StageCount) {
    s.Summary = name + ": the data has stages 1 to " + std::to_string(model.Game.StageCount);
    return s;
  }
  const formats::TitleOpening opening = formats::OpenStage(stage);
  for (int64_t frame = 1; frame < opening.FirstPlayFrame; ++frame) {
    for (const formats::ReplayEvent& key : opening.Events) {
      if (key.Frame == frame) {
        model.Key(key);
      }
    }
    if (!model.Frame(error)) {
      s.Summary = name;
      s.Summary += ": " + error;
      return s;
    }
  }
  if (model.Game.GameState != gsPlay || model.Game.StageNo != stage) {
    s.Summary = name + ": the title screen did not start the stage";
    return s;
  }

  const SearchResult found = SearchForClear(model.Game, settings);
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
