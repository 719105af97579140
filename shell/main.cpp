// The program entry: options, then the game.

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Overview.h"
#include "StageCheck.h"
#include "zandolin/shell/Options.h"
#include "zandolin/shell/Runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = zandolin::shell::ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "zandolin: %s\n\n%s", error.c_str(), zandolin::shell::UsageText().c_str());
    return zandolin::shell::kExitBadInput;
  }
  if (options->Help) {
    std::fputs(zandolin::shell::UsageText().c_str(), stdout);
    return zandolin::shell::kExitOk;
  }
  if (options->Version) {
    std::puts("Zandolin " ZANDOLIN_VERSION);
    return zandolin::shell::kExitOk;
  }
  if (options->CheckDir) {
    return zandolin::checker::RunCheck(options->CheckDir->empty() ? options->DataDir : *options->CheckDir);
  }
  if (!options->Overviews.empty()) {
    std::vector<zandolin::checker::OverviewJob> jobs;
    for (const auto& o : options->Overviews) {
      jobs.push_back({o.Stage, o.Path});
    }
    const int status = zandolin::checker::RunOverviews(options->DataDir, jobs, options->ReplayFile, options->OverviewWidth);
    SDL_Quit();
    return status;
  }
  const int status = zandolin::shell::RunGame(*options);
  // Everything of ours is gone by now; what is left is SDL's own.
  SDL_Quit();
  return status;
}
