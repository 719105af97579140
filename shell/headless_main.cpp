// The headless runner on its own, for builds without a display or SDL (the
// WebAssembly build run by Node.js): the options of `zandolin --headless`,
// played exactly as the desktop program plays them.

#include <cstdio>
#include <string>
#include <vector>

#include "zandolin/shell/Options.h"
#include "zandolin/shell/Runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = zandolin::shell::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "zandolin: %s\n\n%s", error.c_str(), zandolin::shell::UsageText().c_str());
    return zandolin::shell::kExitBadInput;
  }
  if (options->Help) {
    std::fputs(zandolin::shell::UsageText().c_str(), stdout);
    return zandolin::shell::kExitOk;
  }
  if (options->Version) {
    std::puts("Zandolin " ZANDOLIN_VERSION " (headless)");
    return zandolin::shell::kExitOk;
  }
  if (options->CheckDir || !options->Overviews.empty()) {
    std::fputs("zandolin: --check and --overview are the desktop program's\n", stderr);
    return zandolin::shell::kExitBadInput;
  }
  if (!options->Screenshots.empty()) {
    std::fputs("zandolin: this build draws no pictures; --screenshot is the desktop program's\n", stderr);
    return zandolin::shell::kExitBadInput;
  }
  // There is nothing else it could be.
  options->Headless = true;
  return zandolin::shell::RunGame(*options);
}
