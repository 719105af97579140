#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "zandolin/testing/MemoryFiles.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/Stage.h"

namespace zandolin {
namespace {

using testing::MemoryFiles;

// A stage of the given number of walls laid out as stage makers write them:
// comma-separated with blanks, CR LF line ends.
void BM_BuildLevel(benchmark::State& state) {
  const auto walls = static_cast<int>(state.range(0));
  MemoryFiles files;
  std::string map =
      "gravity\r\n25\r\njump\r\n45\r\ndamage\r\n10\r\naccel\r\n7\r\nmax speed\r\n12\r\n"
      "ball\r\n1000\r\n500\r\nmax fall\r\n800\r\ndrain\r\n-3\r\nwalls\r\n";
  for (int i = 0; i < walls; ++i) {
    map += std::to_string((i % 400) * 32) + ", " + std::to_string((i / 400) * 32) + ", " +
           std::to_string(i % 10 + 1) + "\r\n";
  }
  std::string enemies = "enemies\r\n";
  for (int i = 0; i < 200; ++i) {
    enemies += std::to_string(i * 64) + "," + std::to_string(100) + "," + std::to_string(i % 7 + 1) + "\r\n";
  }
  files.Put("Map1.txt", map);
  files.Put("Enemy1.txt", enemies);
  World g;
  std::size_t gridBytes = 0;
  std::size_t enemyGridBytes = 0;
  for (auto _ : state) {
    LevelBuild build = BuildLevel(g, files);
    if (build.Error) {
      state.SkipWithError("level failed to load");
      break;
    }
    benchmark::DoNotOptimize(build.Map.Walls().data());
    gridBytes = build.Map.Layout->Index.Bytes();
    enemyGridBytes = build.Map.Layout->EnemyIndex.Bytes();
  }
  // The two grids' share of the peak memory: the one every rule asks and
  // the enemies' own.
  state.counters["grid_bytes"] = static_cast<double>(gridBytes);
  state.counters["enemy_grid_bytes"] = static_cast<double>(enemyGridBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(map.size()));
  state.counters["walls"] = static_cast<double>(walls);
}
BENCHMARK(BM_BuildLevel)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandolin
