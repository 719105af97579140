/*
 * Measures a stage by running a fresh World frame by frame and reading what each RunFrame call
 * leaves behind. MeasureReplay must come first when random players are wanted, because the route
 * it samples is the yardstick RandomPlayerReach holds the ball against. RandomPlayersReach
 * averages that over seeds. The beam functions need no route: they hand the stage to the solver
 * and read its status. Failures come back as false or nothing, with the reason in error.
 */
#include "StageStats.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Solve.h"
#include "zandolin/world/Game.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/RandomKeys.h"

namespace zandolin::stagestats {
namespace {

constexpr double kScreenWidth = 800.0;
constexpr double kScreenHeight = 600.0;

// Needs a current level: callers use it during play, or on the route's frames up to the clear.
[[nodiscard]] RoutePoint BallAt(const World& game) {
  return {game.CurrentLevel->Ball.X, game.CurrentLevel->Ball.Y, game.CurrentLevel->Ball.Life};
}

// Tells only whether the frame hurt the ball, so two Hurt effects in one frame still count as one
// hit.
[[nodiscard]] bool Hurt(const FrameResult& result) {
  return std::find(result.Effects.begin(), result.Effects.end(), Effect::Hurt) != result.Effects.end();
}

// A square test, edges included: with 64 pixels, a point 64 off in both x and y is near, one 65
// off in x alone is not.
[[nodiscard]] bool Near(const RoutePoint& a, const RoutePoint& b, int32_t pixels) {
  // Positions of a sane stage are far from the 32-bit edges; the difference
  // is taken in 64 bits so a wild one cannot overflow.
  return std::llabs(static_cast<int64_t>(a.X) - b.X) <= pixels &&
         std::llabs(static_cast<int64_t>(a.Y) - b.Y) <= pixels;
}

}  // namespace

bool MeasureReplay(FileSource& files, const PictureSizes& pictures, int32_t stage,
                   const std::vector<formats::ReplayEvent>& keys, int64_t lastFrame, ReplayFigures& figures,
                   std::string& error) {
  figures = ReplayFigures{};
  World game;
  // Until the clear the full game plays as the classic one does; only it
  // tells of the checkpoints touched.
  game.Mode = GameMode::Full;
  if (const auto failure = StartGame(game, pictures, files)) {
    error = DescribeLevelLoadError(*failure);
    return false;
  }
  // Counted in play frames, so title frames never enter a stretch. With checkpoints at play frames
  // 100 and 250 and the clear at 300, the stretches are 100, 150 and 50, and the longest is 150.
  int64_t lastSafe = 0;
  const auto reachSafety = [&] {
    figures.LongestStretch = std::max(figures.LongestStretch, figures.PlayFrames - lastSafe);
    lastSafe = figures.PlayFrames;
  };
  formats::ReplayFeed feed(keys);
  for (int64_t frame = 1; frame <= lastFrame; ++frame) {
    const std::vector<formats::KeyEvent>& events = feed.EventsOf(frame);
    // Taken before the frame runs, since RunFrame may change the state: the clearing frame thus
    // still counts as a play frame.
    const bool playing = game.State == GameState::Play && game.StageNo == stage;
    // Recorded before the first play frame moves the ball, so the route begins at the starting
    // position.
    if (playing && figures.Route.empty()) {
      figures.Route.push_back(BallAt(game));
    }
    const FrameResult result = RunFrame(game, events, files);
    if (result.Failure) {
      error = DescribeLevelLoadError(*result.Failure);
      return false;
    }
    if (playing) {
      ++figures.PlayFrames;
      figures.Hits += Hurt(result) ? 1 : 0;
      if (result.CheckpointTouched || std::find(result.FullGameEffects.begin(), result.FullGameEffects.end(),
                                                Effect::Heal) != result.FullGameEffects.end()) {
        reachSafety();
      }
      if (figures.PlayFrames % kRouteStep == 0) {
        figures.Route.push_back(BallAt(game));
      }
    }
    if (game.State == GameState::Clear) {
      if (game.StageNo != stage) {
        error = "clears stage " + std::to_string(game.StageNo) + " in program frame " +
                std::to_string(frame) + ", not stage " + std::to_string(stage);
        return false;
      }
      figures.LifeLeft = game.CurrentLevel->Ball.Life;
      reachSafety();
      // A clear on a multiple of kRouteStep was already sampled above. A clear at play frame 20
      // gives points at 0, 8, 16 and 20; one at 16 gives 0, 8 and 16.
      if (figures.PlayFrames % kRouteStep != 0) {
        figures.Route.push_back(BallAt(game));
      }
      figures.TravelScreens = TravelInScreens(figures.Route);
      return true;
    }
    if (game.State == GameState::GameOver) {
      error = "the game is over in program frame " + std::to_string(frame) + ", before stage " +
              std::to_string(stage) + " is cleared";
      return false;
    }
  }
  error = "does not clear stage " + std::to_string(stage) + " by program frame " + std::to_string(lastFrame);
  return false;
}

// An empty or one-point route gives 0, as the loop starts at the second point.
double TravelInScreens(const std::vector<RoutePoint>& route) {
  double screens = 0.0;
  for (size_t i = 1; i < route.size(); ++i) {
    screens +=
        static_cast<double>(std::llabs(static_cast<int64_t>(route[i].X) - route[i - 1].X)) / kScreenWidth;
    screens +=
        static_cast<double>(std::llabs(static_cast<int64_t>(route[i].Y) - route[i - 1].Y)) / kScreenHeight;
  }
  return screens;
}

bool RandomPlayerReach(FileSource& files, const PictureSizes& pictures, int32_t stage,
                       const std::vector<RoutePoint>& route, uint64_t seed, const RandomSettings& settings,
                       double& share, std::string& error) {
  share = 0.0;
  World game;
  if (const auto failure = StartGame(game, pictures, files)) {
    error = DescribeLevelLoadError(*failure);
    return false;
  }
  const formats::TitleOpening opening = formats::OpenStage(stage);
  formats::ReplayFeed feed(opening.Events);
  RandomKeys player(seed);
  std::vector<formats::KeyEvent> events;
  // Index of the furthest route point reached; it only grows. The start counts as reached, so it
  // earns no share.
  size_t furthest = 0;
  for (int64_t frame = 1; frame <= settings.FrameCap; ++frame) {
    events.clear();
    feed.ForFrame(frame, [&](const formats::KeyEvent& e) { events.push_back(e); });
    if (frame >= opening.FirstPlayFrame) {
      // Checked once, before the first play frame runs, when the title keys have had all their
      // frames to take effect.
      if (frame == opening.FirstPlayFrame && (game.State != GameState::Play || game.StageNo != stage)) {
        error = "the title keys did not start stage " + std::to_string(stage) + " (the data has " +
                std::to_string(game.StageCount) + " stages)";
        return false;
      }
      // The player sees what the previous frame left, as in the headless
      // runner.
      const std::vector<formats::KeyEvent> more =
          player.ForFrame({game.State, game.StageNo, game.StageCount});
      events.insert(events.end(), more.begin(), more.end());
    }
    const FrameResult result = RunFrame(game, events, files);
    if (result.Failure) {
      error = DescribeLevelLoadError(*result.Failure);
      return false;
    }
    if (game.State == GameState::Clear && game.StageNo == stage) {
      share = 1.0;
      return true;
    }
    if (frame < opening.FirstPlayFrame) {
      continue;  // still choosing the stage on the title
    }
    // Another stage's positions mean nothing on this route, so leaving the stage ends the run with
    // the reach so far.
    if (game.State == GameState::GameOver || game.StageNo != stage) {
      break;
    }
    if (game.State == GameState::Play && game.CurrentLevel) {
      const RoutePoint at = BallAt(game);
      // Searches from the route's end down to the point after furthest, so the first match is the
      // best one. With 5 points and furthest at 1 it tries 4, 3 and 2. Points in between need not
      // have been neared.
      for (size_t i = route.size(); i-- > furthest + 1;) {
        if (Near(at, route[i], settings.NearPixels)) {
          furthest = i;
          break;
        }
      }
    }
  }
  // Divides by the last index: furthest 3 of 5 points gives 0.75. A shorter route keeps 0 and
  // avoids dividing by zero.
  if (route.size() > 1) {
    share = static_cast<double>(furthest) / static_cast<double>(route.size() - 1);
  }
  return true;
}

bool RandomPlayersReach(FileSource& files, const PictureSizes& pictures, int32_t stage,
                        const std::vector<RoutePoint>& route, const RandomSettings& settings, double& percent,
                        std::string& error) {
  percent = 0.0;
  // No players means 0 percent, not an error, and no division by zero below.
  if (settings.Seeds < 1) {
    return true;
  }
  double sum = 0.0;
  for (int32_t seed = 1; seed <= settings.Seeds; ++seed) {
    double share = 0.0;
    if (!RandomPlayerReach(files, pictures, stage, route, static_cast<uint64_t>(seed), settings, share,
                           error)) {
      return false;
    }
    sum += share;
  }
  percent = 100.0 * sum / static_cast<double>(settings.Seeds);
  return true;
}

// False has two meanings: bad input, which fills error, or a search that found no way, which
// leaves error untouched.
bool BeamClears(FileSource& files, const PictureSizes& pictures, int32_t stage, int32_t beam,
                const solver::SearchSettings& settings, std::string& error) {
  solver::SearchSettings s = settings;
  s.Beam = beam;
  const solver::Solution solution = solver::SolveStage(files, pictures, stage, s);
  if (solution.Status == solver::SolveStatus::BadInput) {
    error = solution.Summary;
  }
  return solution.Status == solver::SolveStatus::Found;
}

// Returns the first rung that clears, so the ladder must run from narrow to wide. Pass error in
// empty: text already there would end the climb after the first failed rung.
std::optional<int32_t> NarrowestBeam(FileSource& files, const PictureSizes& pictures, int32_t stage,
                                     const solver::SearchSettings& settings, std::string& error,
                                     std::span<const int32_t> ladder) {
  for (const int32_t beam : ladder) {
    if (BeamClears(files, pictures, stage, beam, settings, error)) {
      return beam;
    }
    // Bad input does not depend on the beam, so wider rungs are not tried.
    if (!error.empty()) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace zandolin::stagestats
