// The program entry: options, then the game.

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Overview.h"
#include "StageCheck.h"
#include "zandolin/shell/DataFolder.h"
#include "zandolin/shell/Options.h"
#include "zandolin/shell/Runner.h"

namespace {

// The folder the game itself would play from: --data, or the one its search
// finds. Empty, with the reason told, when there is none.
std::string GameDataFolder(const zandolin::shell::RunOptions& o) {
  if (!o.DataDir.empty()) {
    return o.DataDir;
  }
  const zandolin::shell::DataChoice choice =
      zandolin::shell::FindDataFolder(zandolin::shell::InstalledDataSearch());
  for (const std::string& warning : choice.Warnings) {
    std::fprintf(stderr, "zandolin: %s\n", warning.c_str());
  }
  if (choice.Folder.empty()) {
    std::fprintf(stderr, "zandolin: %s\n", choice.Error.c_str());
  }
  return choice.Folder.string();
}

}  // namespace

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
    const std::string folder = options->CheckDir->empty() ? GameDataFolder(*options) : *options->CheckDir;
    return folder.empty() ? zandolin::shell::kExitBadInput : zandolin::checker::RunCheck(folder);
  }
  if (!options->Overviews.empty()) {
    const std::string folder = GameDataFolder(*options);
    if (folder.empty()) {
      return zandolin::shell::kExitBadInput;
    }
    std::vector<zandolin::checker::OverviewJob> jobs;
    for (const auto& o : options->Overviews) {
      jobs.push_back({o.Stage, o.Path});
    }
    const int status =
        zandolin::checker::RunOverviews(folder, jobs, options->ReplayFile, options->OverviewWidth);
    SDL_Quit();
    return status;
  }
  const int status = zandolin::shell::RunGame(*options);
  // Everything of ours is gone by now; what is left is SDL's own.
  SDL_Quit();
  return status;
}
