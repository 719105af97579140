// What a stage's look costs a frame: shipped stages drawn plain and with
// their looks (sky, backdrops, tile set; a tint on 8, the dark about the
// ball on 12), on the offscreen device the headless runner uses, around the
// ball's start.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "zandolin/formats/GameFiles.h"
#include "zandolin/platform/Video.h"
#include "zandolin/presentation/Presenter.h"
#include "zandolin/world/Game.h"
#include "zandolin/world/LevelLoader.h"

namespace zandolin {
namespace {

void BM_DrawShippedStage(benchmark::State& state) {
  std::string error;
  auto video = platform::Video::CreateOffscreen(800, 600, error);
  if (!video) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The game's files are found from the current folder, also the look's
  // while frames are drawn.
  std::error_code ec;
  const auto back = std::filesystem::current_path();
  std::filesystem::current_path(ZANDOLIN_DATA_DIR, ec);
  {
    presentation::Presenter presenter(*video);
    formats::GameFiles files;
    PictureSizes sizes;
    presentation::LoadFailure failure;
    World g;
    if (!presenter.LoadPictures(files, sizes, failure) || StartGame(g, sizes, files)) {
      state.SkipWithError("the shipped data did not load");
    } else {
      g.StageNo = static_cast<int32_t>(state.range(0));
      LevelBuild build = BuildLevel(g, files);
      g.CurrentLevel = std::move(build.Map);
      g.CameraX = g.CurrentLevel->Ball.X - 400;
      g.CameraY = g.CurrentLevel->Ball.Y - 300;
      presenter.SetFullLook(state.range(1) != 0);
      // The first frame reads the look and makes its pictures: that is
      // loading, not drawing, so it stays out of the timing.
      presenter.DrawField(g);
      for (auto _ : state) {
        presenter.DrawField(g);
      }
      state.SetLabel(state.range(1) != 0 ? "with its look" : "plain");
    }
  }
  std::filesystem::current_path(back, ec);
}
BENCHMARK(BM_DrawShippedStage)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 20, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandolin
