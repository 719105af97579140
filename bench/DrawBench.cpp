#include <benchmark/benchmark.h>

#include <random>

#include "zandolin/platform/MainWindow.h"
#include "zandolin/platform/Video.h"
#include "zandolin/presentation/Presenter.h"
#include "zandolin/testing/PictureFixtures.h"
#include "zandolin/world/Level.h"

namespace zandolin {
namespace {

using testing::HalvesBmp;
using testing::MemoryFiles;
using testing::SolidBmp;

MemoryFiles Pictures() {
  MemoryFiles files;
  for (int n = 1; n <= 10; ++n) {
    files.Put("pic\\W" + std::to_string(n) + ".bmp", SolidBmp(32, 32, 0x101010U * static_cast<uint32_t>(n)));
  }
  for (int n = 1; n <= 7; ++n) {
    files.Put("pic\\E" + std::to_string(n) + ".bmp", HalvesBmp(32, 32, 0x800000, 0x008000));
  }
  files.Put("pic\\ball1.bmp", SolidBmp(33, 33, 0xC00000));
  return files;
}

// 1,000 walls and 100 enemies of every kind. Spread: laid out as a stage
// is, ten rows of tiles across 3,200 pixels with the camera in the middle,
// so about a quarter is on the screen. Packed: everything on the screen at
// once, the worst a frame can meet.
void FillLevel(World& g, bool packed) {
  g.CurrentLevel.emplace();
  Level& map = *g.CurrentLevel;
  std::mt19937 random(7);
  Stage stage;
  for (int i = 0; i < 1000; ++i) {
    Wall w;
    w.X = packed ? static_cast<int32_t>(random() % 770) : (i % 100) * 32;
    w.Y = packed ? static_cast<int32_t>(random() % 570) : 280 + (i / 100) * 32;
    w.Kind = static_cast<uint8_t>(i % 10 + 1);
    stage.Walls.push_back(w);
  }
  map.Layout = MakeStage(std::move(stage.Walls), g.Pictures);
  for (int i = 0; i < 100; ++i) {
    Enemy e;
    e.X = packed ? static_cast<int32_t>(random() % 770) : i * 32;
    e.Y = packed ? static_cast<int32_t>(random() % 500) : 200;
    e.Kind = static_cast<uint8_t>(i % 7 + 1);
    e.Dir = e.Y + 80;
    e.FacesLeft = i % 2 != 0;
    map.Enemies.push_back(e);
  }
  map.Ball.X = 400;
  map.Ball.Y = 250;
  map.Ball.HurtTimer = -1;
  map.Ball.Angle = 0.3;
  g.CameraX = packed ? 0 : 1200;
  g.CameraY = 0;
}

void DrawFrames(benchmark::State& state, platform::Video& video) {
  presentation::Presenter presenter(video);
  MemoryFiles files = Pictures();
  World g;
  presentation::LoadFailure failure;
  if (!presenter.LoadPictures(files, g.Pictures, failure)) {
    state.SkipWithError(("pictures: " + failure.Reason).c_str());
    return;
  }
  FillLevel(g, state.range(0) != 0);
  for (auto _ : state) {
    presenter.DrawField(g);
  }
  state.SetLabel(state.range(0) != 0 ? "all on screen" : "spread as a stage");
}

void BM_DrawFieldHeadless(benchmark::State& state) {
  std::string error;
  auto video = platform::Video::CreateOffscreen(800, 600, error);
  if (!video) {
    state.SkipWithError(error.c_str());
    return;
  }
  DrawFrames(state, *video);
}
BENCHMARK(BM_DrawFieldHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Needs a display (run under xvfb-run on a machine without one).
void BM_DrawFieldWindow(benchmark::State& state) {
  std::string error;
  auto window = platform::MainWindow::Create(false, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  window->Show();
  auto video = platform::Video::CreateForWindow(*window, error);
  if (!video) {
    state.SkipWithError(error.c_str());
    return;
  }
  DrawFrames(state, *video);
}
BENCHMARK(BM_DrawFieldWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandolin
