#pragma once
// Key events as the runner's replay files hold them, and the opening every
// solved replay shares: choosing the stage on the title screen and starting it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/world/UDefs.h"

namespace zandolin::solver {

struct ReplayKey {
  int64_t Frame = 1;  // the events of frame F are handled just before frame F runs
  bool Down = true;   // a repeat counts as down: it keeps the key down and sets the last key
  int32_t Key = 0;    // virtual-key code
};

// "12 down right"; codes without a name are written as numbers.
[[nodiscard]] std::string FormatReplayKey(const ReplayKey& key);

// Reads the events of a replay text, ordered by frame and within a frame in
// text order. Nothing, with the 1-based line and the reason, for a bad line.
[[nodiscard]] std::optional<std::vector<ReplayKey>> ParseReplayKeys(std::string_view text, int& badLine,
                                                                    std::string& reason);

// The title keys that select stage `stage` and start it: Right pressed
// stage - 1 times, each press a frame of its own with a frame released
// between (the title acts only on a fresh press), then Enter.
struct TitleOpening {
  std::vector<ReplayKey> Keys;
  int64_t FirstPlayFrame = 0;  // the program frame in which play of the stage begins
};
[[nodiscard]] TitleOpening OpenStage(int32_t stage);

// The key events that turn one key state per play frame into presses and
// releases. frames[0] is played in program frame firstPlayFrame; every key
// still down after the last frame is released in the frame after it.
[[nodiscard]] std::vector<ReplayKey> KeysForFrames(const std::vector<KeyInput>& frames,
                                                   int64_t firstPlayFrame);

}  // namespace zandolin::solver
