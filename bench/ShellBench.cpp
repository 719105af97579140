// The whole program headless: start-up to the end of the first frame, and
// frames per second on the bundled stage 1.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "zandolin/shell/Runner.h"

namespace zandolin {
namespace {

namespace fs = std::filesystem;

// The bundled data beside the sources; absolute, since every run changes
// into it.
std::string DataDir() { return ZANDOLIN_DATA_DIR; }

// Enter on the title, so the frames are play frames.
std::string PlayReplay() {
  const fs::path path = fs::temp_directory_path() / "zandolin-bench-play.txt";
  std::ofstream(path) << "1 down enter\n2 up enter\n";
  return path.string();
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  shell::RunOptions o;
  o.DataDir = DataDir();
  o.Headless = true;
  o.Frames = 1;
  for (auto _ : state) {
    if (shell::RunGame(o) != shell::kExitOk) {
      state.SkipWithError("the game did not run");
      break;
    }
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames per second of the headless runner, start-up included; arg 1 adds the
// per-frame dump.
void BM_HeadlessPlayFrames(benchmark::State& state) {
  shell::RunOptions o;
  o.DataDir = DataDir();
  o.Headless = true;
  o.ReplayFile = PlayReplay();
  o.Frames = 20000;
  if (state.range(0) != 0) {
    o.DumpFile = "/dev/null";
  }
  for (auto _ : state) {
    if (shell::RunGame(o) != shell::kExitOk) {
      state.SkipWithError("the game did not run");
      break;
    }
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(*o.Frames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessPlayFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zandolin
