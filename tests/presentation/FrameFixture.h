#pragma once
// A presenter on an offscreen device with a full set of small pictures, a
// level to fill in and the window picture to look at.

#include <gtest/gtest.h>

#include "zandolin/platform/Video.h"
#include "zandolin/presentation/Presenter.h"
#include "zandolin/testing/PictureFixtures.h"
#include "zandolin/world/Level.h"

namespace zandolin::testing {

inline constexpr uint32_t kSky = 0xFF40C0FFU;
inline constexpr uint32_t kBallRgb = 0xC80000;   // (200, 0, 0)
inline constexpr uint32_t kWaterRgb = 0x000064;  // (0, 0, 100)
inline constexpr uint32_t kColumnRgb = 0x00FF00;
inline constexpr uint32_t kFacingLeftRgb = 0xAA0000;   // left half of E1 as stored
inline constexpr uint32_t kFacingRightRgb = 0x0000AA;  // right half of E1 as stored
inline constexpr uint32_t kTitleRgb = 0x303030;

inline uint32_t WallRgb(int kind) { return 0x100000U * static_cast<uint32_t>(kind) + 0x0808; }
inline uint32_t EnemyRgb(int kind) { return 0x001000U * static_cast<uint32_t>(kind) + 0x800000; }

// Every file the presenter loads: 32 x 32 walls and enemies in colours of
// their own, a 33 x 33 ball, a 20 x 10 crusher picture, the title picture
// with a black (transparent) top-left corner, and two short waves.
inline MemoryFiles GameData() {
  MemoryFiles files;
  for (int n = 1; n <= 10; ++n) {
    files.Put("pic\\W" + std::to_string(n) + ".bmp", SolidBmp(32, 32, n == 2 ? kWaterRgb : WallRgb(n)));
  }
  for (int n = 2; n <= 6; ++n) {
    files.Put("pic\\E" + std::to_string(n) + ".bmp", SolidBmp(32, 32, EnemyRgb(n)));
  }
  files.Put("pic\\E1.bmp", HalvesBmp(32, 32, kFacingLeftRgb, kFacingRightRgb));
  files.Put("pic\\E7.bmp", SolidBmp(20, 10, kColumnRgb));
  files.Put("pic\\ball1.bmp", SolidBmp(33, 33, kBallRgb));
  std::vector<uint32_t> title(800 * 600, kTitleRgb);
  for (uint32_t y = 0; y < 10; ++y) {
    for (uint32_t x = 0; x < 10; ++x) {
      title[y * 800 + x] = 0;
    }
  }
  files.Put("Menu.bmp", MakeBmp(800, 600, 24, title));
  files.Put("wave\\S0.wav", MakeWav(std::vector<int16_t>(441, 1000)));
  files.Put("wave\\S1.wav", MakeWav(std::vector<int16_t>(441, -1000)));
  return files;
}

class FrameTest : public ::testing::Test {
 public:
  [[nodiscard]] uint32_t At(int x, int y) const {
    return Window.at(static_cast<size_t>(y) * 800 + static_cast<size_t>(x));
  }

 protected:
  void SetUp() override {
    std::string error;
    Device = platform::Video::CreateOffscreen(800, 600, error);
    ASSERT_TRUE(Device) << error;
    Device->Log() = platform::DeviceLog(::testing::TempDir() + "frame_test_log.txt");
    Show = std::make_unique<presentation::Presenter>(*Device);
    Files = GameData();
    presentation::LoadFailure failure;
    ASSERT_TRUE(Show->LoadPictures(Files, G.Pictures, failure)) << failure.File << ": " << failure.Reason;
    G.CurrentLevel.emplace();
    G.CurrentLevel->Ball.HurtTimer = -1;
    G.CurrentLevel->Ball.X = -1000;  // off the screen unless a test wants it
    G.Life.Visible = false;
  }

  Level& Map() { return *G.CurrentLevel; }

  // Returns the index. The walls are the level's shared, read-only part, so
  // each add lays down a new set.
  size_t AddWall(int32_t x, int32_t y, uint8_t kind) {
    Wall w;
    w.X = x;
    w.Y = y;
    w.Kind = kind;
    std::vector<Wall> walls = Map().Walls();
    walls.push_back(w);
    Map().Layout = MakeStage(std::move(walls), G.Pictures);
    return Map().Walls().size() - 1;
  }

  Enemy& AddEnemy(int32_t x, int32_t y, uint8_t kind) {
    Enemy e;
    e.X = x;
    e.Y = y;
    e.Kind = kind;
    Map().Enemies.push_back(e);
    return Map().Enemies.back();
  }

  // One play-field frame and the window the player then sees.
  void FieldFrame() {
    Show->DrawField(G);
    Show->ShowWindow(G);
    Read();
  }

  void Read() {
    std::string error;
    ASSERT_TRUE(Device->ReadWindow(Window, error)) << error;
  }

  std::unique_ptr<platform::Video> Device;
  std::unique_ptr<presentation::Presenter> Show;
  MemoryFiles Files;
  World G;
  std::vector<uint32_t> Window;
};

inline uint32_t Opaque(uint32_t rgb) { return 0xFF000000U | rgb; }

}  // namespace zandolin::testing
