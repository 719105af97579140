#pragma once
// The key events that play a found way: one key state per play frame turned
// into presses and releases in the replay format.

#include <cstdint>
#include <vector>

#include "zandolin/formats/Replay.h"
#include "zandolin/world/World.h"

namespace zandolin::solver {

// frames[0] is played in program frame firstPlayFrame; every key still down
// after the last frame is released in the frame after it.
[[nodiscard]] std::vector<formats::ReplayEvent> KeysForFrames(const std::vector<KeyInput>& frames,
                                                              int64_t firstPlayFrame);

}  // namespace zandolin::solver
