/*
 * Checks what an offscreen 800 x 600 device shows on its window, by presenting plain colours with
 * PresentColour and reading single pixels back with At. The tests follow the window through its
 * first present, the life bar, text laid over the picture, a lost device and a screenshot. The
 * last three need no fixture and cover the log file, the font lookup and a refused size.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "zandolin/platform/Scene.h"
#include "zandolin/platform/Text.h"
#include "zandolin/platform/Video.h"
#include "zandolin/testing/PictureFixtures.h"

namespace zandolin::platform {
namespace {

constexpr uint32_t kAqua = 0xFF00FFFFU;
constexpr uint32_t kRed = 0xFFFF0000U;

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    Device = Video::CreateOffscreen(800, 600, error);
    ASSERT_TRUE(Device) << error;
    Device->Log() = DeviceLog(::testing::TempDir() + "video_test_log.txt");
    Scene = std::make_unique<TSXScene>(*Device);
  }

  void PresentColour(uint32_t argb) {
    Device->BeginScene();
    Scene->Clear(1, argb, 1.0F, 0);
    Scene->Render();
    Device->EndScene();
    Device->Present();
  }

  // Reads the whole window afresh on each call, so it sees the latest state. Rows are 800 pixels
  // long: (10, 100) is index 80010.
  uint32_t At(int x, int y) {
    std::string error;
    EXPECT_TRUE(Device->ReadWindow(Pixels, error)) << error;
    return Pixels.at(static_cast<size_t>(y) * 800 + static_cast<size_t>(x));
  }

  std::unique_ptr<Video> Device;
  std::unique_ptr<TSXScene> Scene;
  std::vector<uint32_t> Pixels;
};

TEST_F(VideoTest, WindowShowsTheFormColourUntilTheFirstPresent) {
  Device->SetLifeBar(false, 0);
  EXPECT_EQ(At(400, 300), kAqua);
  PresentColour(0xFF102030U);
  EXPECT_EQ(At(400, 300), 0xFF102030U);
}

TEST_F(VideoTest, BackBufferIsSeenOnlyAfterPresent) {
  Device->SetLifeBar(false, 0);
  PresentColour(0xFF102030U);
  Device->BeginScene();
  // Clear alone reaches the back buffer, without Render; the window keeps the old colour until
  // Present.
  Scene->Clear(1, 0xFF405060U, 1.0F, 0);
  EXPECT_EQ(At(10, 100), 0xFF102030U);
  Device->Present();
  EXPECT_EQ(At(10, 100), 0xFF405060U);
}

TEST_F(VideoTest, LifeBarIsARedBoxAtFortyEight) {
  PresentColour(0xFF000000U);
  // Shows without another Present. The bar starts at x = 40, so width 691 makes 40 + 691 - 1 = 730
  // its last red column; rows 8 to 40 are red.
  Device->SetLifeBar(true, 691);
  EXPECT_EQ(At(40, 8), kRed);
  EXPECT_EQ(At(730, 40), kRed);
  EXPECT_EQ(At(731, 8), 0xFF000000U);
  EXPECT_EQ(At(39, 20), 0xFF000000U);
  EXPECT_EQ(At(40, 41), 0xFF000000U);
  EXPECT_EQ(At(40, 7), 0xFF000000U);
  Device->SetLifeBar(true, 2000);  // wider than the window: cut at its edge
  EXPECT_EQ(At(799, 8), kRed);
}

TEST_F(VideoTest, TextStaysOnTheWindowUntilThePresentAfterIt) {
  if (FindFontFile(kFormFontFamily).empty()) {
    GTEST_SKIP() << "no font installed";
  }
  Device->SetLifeBar(false, 0);
  PresentColour(0xFF000080U);
  Device->TextOut(300, 300, "7面", 40);
  EXPECT_EQ(At(300, 300), kAqua);
  EXPECT_EQ(At(299, 300), 0xFF000080U);
  // Frames that present nothing leave picture and text alone.
  Device->ShowWindow();
  EXPECT_EQ(At(300, 300), kAqua);
  // The same colour is presented again, so the change at (300, 300) can only come from the text
  // going away.
  PresentColour(0xFF000080U);
  EXPECT_EQ(At(300, 300), 0xFF000080U);
}

TEST_F(VideoTest, LostDeviceIsResetAndTexturesComeBack) {
  auto t = std::make_unique<DeviceTexture>(*Device);
  std::string error;
  ASSERT_TRUE(t->LoadFromMemory(testing::SolidBmp(8, 8, 0x336699), "t.bmp", error)) << error;
  // The texture is loaded once, before the loop, so what is drawn after each reset must have been
  // restored by the device. The second pass also needs the first reset to have left the device in
  // order.
  for (SDL_EventType kind : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
    ASSERT_EQ(Device->TestCooperativeLevel(), Video::kOk);
    SDL_Event e{};
    e.type = kind;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(Device->TestCooperativeLevel(), Video::kDeviceNotReset);
    ASSERT_TRUE(Device->ResetDevice(error)) << error;
    EXPECT_EQ(Device->TestCooperativeLevel(), Video::kOk);
    Device->BeginScene();
    Scene->Clear(1, 0xFF000000U, 1.0F, 0);
    Scene->PushQuad(MakeVector2(100, 100),
                    {MakeVertex(0xFFFFFFFFU, 0, 0, 0, 0), MakeVertex(0xFFFFFFFFU, 8, 0, 1, 0),
                     MakeVertex(0xFFFFFFFFU, 0, 8, 0, 1), MakeVertex(0xFFFFFFFFU, 8, 8, 1, 1)},
                    t.get(), kBlendAlpha, false, true, 0.0F);
    Scene->Render();
    Device->Present();
    Device->SetLifeBar(false, 0);
    EXPECT_EQ(At(104, 104), 0xFF336699U) << "after event " << kind;
  }
  // SDL's event queue belongs to the whole process; events left in it could reach a later test.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(VideoTest, ScreenshotIsAPng) {
  PresentColour(0xFF102030U);
  const std::string path = ::testing::TempDir() + "video_test_shot.png";
  std::string error;
  ASSERT_TRUE(Device->SaveScreenshot(path, error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::string head(8, '\0');
  in.read(head.data(), 8);
  // The eight signature bytes that open every PNG file; the stream is binary so that the line ends
  // in them stay as they are.
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
  EXPECT_FALSE(Device->SaveScreenshot("/nonexistent-folder/shot.png", error));
  EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

TEST(DeviceLogFile, FirstLineStartsTheFileAfresh) {
  const std::string path = ::testing::TempDir() + "device_log_test.txt";
  { std::ofstream(path) << "an earlier run\n"; }
  DeviceLog log(path);
  // The first Write replaces the earlier run's text and the second appends. The file is read while
  // the log still exists, so each line must already have been written out.
  log.Write("one");
  log.Write("two");
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "one\ntwo\n");
}

TEST(FormFont, MsPGothicIsAnsweredByIpaPGothic) {
  const std::string ipa = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
  if (!std::ifstream(ipa)) {
    GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
  }
  // Both names must lead to the same file, the form's own family and the Windows font's plain
  // name.
  for (const char* family : {kFormFontFamily, "MS PGothic"}) {
    const std::string file = FindFontFile(family);
    EXPECT_NE(file.find("ipagp.ttf"), std::string::npos) << family << " -> " << file;
  }
}

TEST(Offscreen, NeedsASize) {
  std::string error;
  EXPECT_FALSE(Video::CreateOffscreen(0, 600, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zandolin::platform
