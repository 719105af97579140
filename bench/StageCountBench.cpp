#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <fstream>
#include <string>

#include "zandolin/formats/GameFiles.h"
#include "zandolin/world/LevelLoader.h"

namespace zandolin {
namespace {

namespace fs = std::filesystem;

// Counting the stages of a data folder of N stages (map and enemy file each,
// in mixed letter case as stage makers name them), which the game does at
// start-up: the goal is a folder of 10,000 stages counted well within the
// second before the first frame.
void BM_CountStages(benchmark::State& state) {
  const auto stages = static_cast<int>(state.range(0));
  std::string pattern = (fs::temp_directory_path() / "zandolin-stages-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("cannot make a folder");
    return;
  }
  const fs::path dir = pattern;
  for (int n = 1; n <= stages; ++n) {
    std::ofstream(dir / ((n % 2 == 0 ? "Map" : "map") + std::to_string(n) + ".txt")) << "m\n";
    std::ofstream(dir / ("Enemy" + std::to_string(n) + ".TXT")) << "e\n";
  }
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  formats::GameFiles files;
  for (auto _ : state) {
    const int32_t count = CountStages(files);
    if (count != stages) {
      state.SkipWithError("wrong count");
      break;
    }
    benchmark::DoNotOptimize(count);
  }
  fs::current_path(previous);
  std::error_code ec;
  fs::remove_all(dir, ec);
  state.counters["stages"] = static_cast<double>(stages);
}
BENCHMARK(BM_CountStages)->Arg(20)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandolin
