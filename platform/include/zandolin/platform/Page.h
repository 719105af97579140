#pragma once
// The web page around the game: it asks for runs of the game (the title, a
// replay, the classic game) and hears how each ended. Only the browser
// platform has a page.

#include <string>
#include <vector>

namespace zandolin::platform {

// Waits, letting the page go on, until the page asks for a run; the run's
// command-line words.
[[nodiscard]] std::vector<std::string> WaitForPageRun();
// The run ended with this exit status; the page says why.
void PageRunEnded(int status);

}  // namespace zandolin::platform
