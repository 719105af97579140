// The game on a web page: the page asks for runs (the full game, the
// classic game, a replay) and each is played exactly as the desktop program
// plays the same options, one after another, for as long as the page is open.

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "zandolin/platform/Page.h"
#include "zandolin/shell/Options.h"
#include "zandolin/shell/Runner.h"

int main() {
  // The page's C library starts with a mask that takes every permission
  // from new files, so the settings saved would be unreadable; the usual
  // desktop one instead.
  (void)umask(022);
  for (;;) {
    const std::vector<std::string> args = zandolin::platform::WaitForPageRun();
    std::string error;
    const auto options = zandolin::shell::ParseOptions(args, error);
    if (!options) {
      std::fprintf(stderr, "zandolin: %s\n", error.c_str());
      zandolin::platform::PageRunEnded(zandolin::shell::kExitBadInput);
      continue;
    }
    zandolin::platform::PageRunEnded(zandolin::shell::RunGame(*options));
  }
}
