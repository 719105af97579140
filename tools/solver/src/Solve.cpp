#include "Solve.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "PlayReplay.h"
#include "zandolin/world/Game.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/PlayFrame.h"

namespace zandolin::solver {
namespace {

[[nodiscard]] std::string Fixed(double v) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

// Program start through the title keys that start `stage`, up to the moment
// its first play frame begins. Empty when that worked, else why not.
[[nodiscard]] std::string StartStage(FileSource& files, const PictureSizes& pictures, int32_t stage,
                                     const formats::TitleOpening& opening, World& game) {
  if (const auto failure = StartGame(game, pictures, files)) {
    return DescribeLevelLoadError(*failure);
  }
  if (stage < 1 || stage > game.StageCount) {
    return "the data has stages 1 to " + std::to_string(game.StageCount);
  }
  formats::ReplayFeed feed(opening.Events);
  for (int64_t frame = 1; frame < opening.FirstPlayFrame; ++frame) {
    const FrameResult result = RunFrame(game, feed.EventsOf(frame), files);
    if (result.Failure) {
      return DescribeLevelLoadError(*result.Failure);
    }
  }
  // The opening's last keys are handled just before the first play frame.
  feed.ForFrame(opening.FirstPlayFrame, [&](const formats::KeyEvent& key) { HandleKey(game, key); });
  if (game.State != GameState::Play || game.StageNo != stage) {
    return "the title screen did not start the stage";
  }
  return {};
}

// The steering keys held in each play frame of a replay, up to its last
// event.
[[nodiscard]] std::vector<KeyInput> HeldKeys(const std::vector<formats::ReplayEvent>& keys,
                                             int64_t firstPlayFrame) {
  std::vector<KeyInput> frames;
  KeyInput held;
  size_t next = 0;
  const int64_t last = keys.empty() ? 0 : keys.back().Frame;
  for (int64_t frame = firstPlayFrame; frame <= last; ++frame) {
    for (; next < keys.size() && keys[next].Frame <= frame; ++next) {
      HoldKey(held, keys[next].Event);
    }
    frames.push_back(held);
  }
  return frames;
}

// What play changes, compared exactly: two games that agree on it play on
// alike under the same keys, so far as their walls let them.
[[nodiscard]] bool SamePlay(const World& a, const World& b) {
  const Level& ma = *a.CurrentLevel;
  const Level& mb = *b.CurrentLevel;
  const Ball& x = ma.Ball;
  const Ball& y = mb.Ball;
  if (x.X != y.X || x.Y != y.Y || x.JumpTimer != y.JumpTimer || x.HurtTimer != y.HurtTimer ||
      x.StepX != y.StepX || x.StepY != y.StepY || x.SpeedX != y.SpeedX || x.SpeedY != y.SpeedY ||
      x.Life != y.Life || x.OnGround != y.OnGround || a.State != b.State || a.Life.Width != b.Life.Width ||
      ma.Gravity != mb.Gravity || ma.RemovedWalls != mb.RemovedWalls ||
      ma.Enemies.size() != mb.Enemies.size()) {
    return false;
  }
  for (size_t i = 0; i < ma.Enemies.size(); ++i) {
    const Enemy& e = ma.Enemies[i];
    const Enemy& f = mb.Enemies[i];
    if (e.X != f.X || e.Y != f.Y || e.Kind != f.Kind || e.Removed != f.Removed || e.Dir != f.Dir ||
        e.Mode != f.Mode || e.StepX != f.StepX || e.StepY != f.StepY || e.SpeedY != f.SpeedY ||
        e.Heading != f.Heading || e.Landed != f.Landed) {
      return false;
    }
  }
  return true;
}

// The stage as an earlier proof saw it: its two files from that proof, every
// other file as it is now.
class EarlierFiles final : public FileSource {
 public:
  EarlierFiles(FileSource& now, int32_t stage, const EarlierProof& earlier)
      : now_(now),
        map_(Lower("Map" + std::to_string(stage) + ".txt")),
        enemies_(Lower("Enemy" + std::to_string(stage) + ".txt")),
        earlier_(earlier) {}
  [[nodiscard]] std::optional<std::string> Read(std::string_view name) override {
    const std::string lower = Lower(name);
    if (lower == map_) {
      return earlier_.MapText;
    }
    if (lower == enemies_) {
      return earlier_.EnemyText;
    }
    return now_.Read(name);
  }
  [[nodiscard]] bool Exists(std::string_view name) override {
    const std::string lower = Lower(name);
    return lower == map_ || lower == enemies_ || now_.Exists(name);
  }

 private:
  [[nodiscard]] static std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
  }
  FileSource& now_;
  std::string map_;
  std::string enemies_;
  const EarlierProof& earlier_;
};

// The search starts this many play frames before the first one an edit
// changed, so it can take another way up to the change (an earlier jump, a
// slower run-up).
constexpr size_t kLeadIn = 90;

}  // namespace

Solution SolveStage(FileSource& files, const PictureSizes& pictures, int32_t stage,
                    const SearchSettings& settings, const EarlierProof* earlier) {
  Solution s;
  const std::string name = "stage " + std::to_string(stage);
  const formats::TitleOpening opening = formats::OpenStage(stage);
  World game;
  if (const std::string why = StartStage(files, pictures, stage, opening, game); !why.empty()) {
    s.Summary = name + ": " + why;
    return s;
  }

  // The earlier proof's keys, as far as they play alike on the stage as it
  // was and as it is.
  std::vector<KeyInput> kept;
  World from = game;
  bool clearedAlready = false;
  if (earlier != nullptr) {
    EarlierFiles before(files, stage, *earlier);
    World was;
    if (StartStage(before, pictures, stage, opening, was).empty() && SamePlay(was, game)) {
      const std::vector<KeyInput> held = HeldKeys(earlier->Keys, opening.FirstPlayFrame);
      World is = game;
      FrameEvents events;
      size_t alike = 0;
      for (; alike < held.size(); ++alike) {
        PlayFrame(was, held[alike], events);
        PlayFrame(is, held[alike], events);
        events.Reset();
        if (!SamePlay(was, is) || is.State == GameState::GameOver) {
          break;
        }
        if (is.State == GameState::Clear) {
          clearedAlready = true;
          ++alike;
          break;
        }
      }
      kept.assign(held.begin(),
                  held.begin() +
                      static_cast<std::ptrdiff_t>(clearedAlready ? alike : alike - std::min(alike, kLeadIn)));
      for (const KeyInput& k : kept) {
        PlayFrame(from, k, events);
        events.Reset();
      }
      if (settings.Progress) {
        settings.Progress(clearedAlready
                              ? "the earlier proof still clears the stage"
                              : "the earlier proof plays alike for " + std::to_string(alike) +
                                    " play frames; searching from frame " + std::to_string(kept.size() + 1));
      }
    }
  }

  SearchResult found;
  if (clearedAlready) {
    found.Found = true;
    found.Frames = kept;
    found.Settings = "the earlier proof, which the edit did not change";
  } else {
    if (!kept.empty()) {
      // Most edits leave the way before them as it was; when this one did
      // not, a third of the budget is spent before searching from the start.
      SearchSettings resumed = settings;
      resumed.BudgetSeconds = settings.BudgetSeconds / 3;
      found = SearchForClear(from, resumed);
      if (found.Found) {
        found.Frames.insert(found.Frames.begin(), kept.begin(), kept.end());
        found.Settings += ", from play frame " + std::to_string(kept.size() + 1) + " of the earlier proof";
      } else if (settings.Progress) {
        settings.Progress("no way from there (" + found.Why + "); searching from the start");
      }
    }
    if (!found.Found) {
      const int64_t states = found.States;
      const double seconds = found.Seconds;
      SearchSettings rest = settings;
      rest.BudgetSeconds = std::max(1.0, settings.BudgetSeconds - seconds);
      found = SearchForClear(game, rest);
      found.States += states;
      found.Seconds += seconds;
    }
  }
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
  stageplay::ReplayCheck check;
  std::string error;
  const int64_t clearFrame = opening.FirstPlayFrame + s.ClearPlayFrame - 1;
  if (!stageplay::PlayReplay(files, pictures, s.Keys, clearFrame + 1, check, error)) {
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
