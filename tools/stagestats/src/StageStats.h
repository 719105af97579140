#pragma once
// Figures of one stage, measured by playing it through the game's frame entry:
// what its replay takes (play frames, life left, hits, the distance the ball
// travels), how far seeded random players get along the replay's route, and
// the narrowest search beam that still finds a way through. Nothing here
// knows a rule of the game; every figure comes from running it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Search.h"
#include "zandolin/formats/FileSource.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/world/World.h"

namespace zandolin::stagestats {

struct RoutePoint {
  int32_t X = 0;
  int32_t Y = 0;
  double Life = 0.0;  // the ball's life there: the route's points make its life curve
};

// The replay's way through the stage.
struct ReplayFigures {
  int64_t PlayFrames = 0;  // play frames of the stage up to and including the clearing one
  double LifeLeft = 0.0;   // the ball's life after the clearing frame
  int32_t Hits = 0;        // play frames in which the ball was hurt
  double TravelScreens = 0.0;
  // The most play frames between two places a loss does not undo: the
  // start, each checkpoint touched, each heal item taken, and the clear.
  // How much a player who fails has to play again, at most.
  int64_t LongestStretch = 0;
  // The ball's top-left corner when play begins, every kRouteStep play
  // frames after that, and at the clear.
  std::vector<RoutePoint> Route;
};

// Play frames between two route points: a step or two of rolling, so that
// the ball's jitter in one place does not count as travel.
inline constexpr int64_t kRouteStep = 8;

// Plays keys from program start, in the full game (whose checkpoints count
// for the stretches), until stage `stage` is cleared. False with
// the reason when a level cannot be built or the keys do not clear that
// stage (a game over, another stage cleared first, or nothing by lastFrame).
[[nodiscard]] bool MeasureReplay(FileSource& files, const PictureSizes& pictures, int32_t stage,
                                 const std::vector<formats::ReplayEvent>& keys, int64_t lastFrame,
                                 ReplayFigures& figures, std::string& error);

// The sum over the route of |dx| / 800 + |dy| / 600: how many screens the
// camera has to show on the way.
[[nodiscard]] double TravelInScreens(const std::vector<RoutePoint>& route);

struct RandomSettings {
  int32_t Seeds = 20;       // seeds 1 to Seeds
  int64_t FrameCap = 6000;  // program frames per player
  int32_t NearPixels = 64;  // how close (in x and in y) counts as reaching a route point
};

// How far one seeded random player, started on stage `stage` with the title
// keys, got along the route before its game over, its clear or the frame
// cap: the index of the furthest route point it came near, as a share of the
// route (0 to 1; a clear is 1). False with the reason when a level cannot be
// built.
[[nodiscard]] bool RandomPlayerReach(FileSource& files, const PictureSizes& pictures, int32_t stage,
                                     const std::vector<RoutePoint>& route, uint64_t seed,
                                     const RandomSettings& settings, double& share, std::string& error);

// The average reach of seeds 1 to settings.Seeds, in percent.
[[nodiscard]] bool RandomPlayersReach(FileSource& files, const PictureSizes& pictures, int32_t stage,
                                      const std::vector<RoutePoint>& route, const RandomSettings& settings,
                                      double& percent, std::string& error);

// The beams tried, narrowest first.
inline constexpr std::array<int32_t, 11> kBeamLadder = {5, 10, 20, 40, 75, 150, 300, 600, 1200, 2500, 5000};

// Whether the solver clears the stage with exactly this beam and settings.
[[nodiscard]] bool BeamClears(FileSource& files, const PictureSizes& pictures, int32_t stage, int32_t beam,
                              const solver::SearchSettings& settings, std::string& error);

// The narrowest beam of a ladder with which the solver clears the stage,
// each rung searched with settings (its Beam replaced); nothing when none
// does or the stage cannot be loaded (error then says why).
[[nodiscard]] std::optional<int32_t> NarrowestBeam(FileSource& files, const PictureSizes& pictures,
                                                   int32_t stage, const solver::SearchSettings& settings,
                                                   std::string& error,
                                                   std::span<const int32_t> ladder = kBeamLadder);

}  // namespace zandolin::stagestats
