#pragma once
// A message that stops the game, in the game's own window.

#include <string>

#include "zandolin/platform/MainWindow.h"
#include "zandolin/platform/Video.h"

namespace zandolin::shell {

// Shows text over the window's picture and returns once the player pressed
// a key or a pad button after it appeared, clicked its button, or closed
// the window. A key still held from before (the Enter that chose a broken
// stage) neither closes it when it goes up nor when it repeats. fullGame:
// the button and the hint speak the player's language.
void ShowMessageInWindow(platform::MainWindow& window, platform::Video& video, const std::string& text,
                         bool fullGame);

}  // namespace zandolin::shell
