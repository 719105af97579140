#pragma once
// The program: the window and its parts, start-up, the message loop with its
// idle frames, and release. Also drives the game headless for tests.

#include <cstdint>
#include <functional>

#include "zandolin/formats/Replay.h"
#include "zandolin/shell/Options.h"
#include "zandolin/world/World.h"

namespace zandolin::shell {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailureMessage = 1;
inline constexpr int kExitBadInput = 2;  // command line, replay, or a file the options name
inline constexpr int kExitHalted = 3;    // a picture, the display or the drawing device failed

// For a test that plays along from inside the process (a virtual gamepad):
// called with 0 after start-up and with every frame's number once it has
// ended; what it does before the next frame is heard before that frame.
struct RunHooks {
  std::function<void(int64_t)> BetweenFrames;
};

// Which game a run plays: --classic or --full wins; a replay plays in the
// game it was recorded in (one without a mode line is older than the full
// game, so classic); else the player's classic setting decides. replayMode
// is Unnamed too when there is no replay, so give hasReplay.
[[nodiscard]] GameMode ChooseMode(const RunOptions& options, bool hasReplay, formats::ReplayMode replayMode,
                                  bool classicSetting);

// Runs the game as the options say and returns the exit status.
[[nodiscard]] int RunGame(const RunOptions& options, const RunHooks& hooks = {});

}  // namespace zandolin::shell
