#pragma once
// The search for key input that clears a stage: a beam search over held keys,
// decided every few frames, run on the real play rules from the state play of
// the stage begins in.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zandolin/world/World.h"

namespace zandolin::solver {

struct SearchSettings {
  int32_t MaxFrames = 6000;    // play frames before giving up
  double BudgetSeconds = 120;  // processor seconds over all passes
  int32_t Beam = 0;            // states kept per step; 0 widens pass by pass
  int32_t StepFrames = 0;      // frames per decision; 0 lets the passes choose
  int32_t Threads = 0;         // threads playing the beam's states; 0: one per core
  // Told now and then how a pass stands (for --verbose); may be empty.
  std::function<void(const std::string&)> Progress;
};

struct SearchResult {
  bool Found = false;
  std::vector<KeyInput> Frames;  // one per play frame, the clearing frame last
  double LifeLeft = 0.0;         // the ball's life after the clearing frame
  std::string Settings;          // the pass that found it, e.g. "beam 400, 4 frames a step"
  std::string Why;               // when not found: how far the search got
  int64_t States = 0;            // states simulated over all passes
  double Seconds = 0.0;          // processor seconds, of every thread
};

// start is the game as it stands when play of the stage begins (state
// GameState::Play, the level built). The result is the same for the same start and
// settings, whatever the number of threads, unless the time budget ends a
// pass. The budget counts the processor time of every thread.
[[nodiscard]] SearchResult SearchForClear(const World& start, const SearchSettings& settings);

}  // namespace zandolin::solver
