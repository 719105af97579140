#pragma once
// The program: the window and its parts, start-up, the message loop with its
// idle frames, and release. Also drives the game headless for tests.

#include "zandolin/shell/Options.h"

namespace zandolin::shell {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailureMessage = 1;
inline constexpr int kExitBadInput = 2;  // command line, replay, or a file the options name
inline constexpr int kExitHalted = 3;    // a picture, the display or the drawing device failed

// Runs the game as the options say and returns the exit status.
[[nodiscard]] int RunGame(const RunOptions& options);

}  // namespace zandolin::shell
