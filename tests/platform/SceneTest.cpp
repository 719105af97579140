/*
 * Draws small quads and pixel steps through TSXScene on an offscreen device and checks single
 * pixels of the result. A test makes textures with Load, queues work with Quad or PushPixels and
 * then calls Frame, which renders the queue and refills Pixels for At to read. Quads take their
 * texture by address, so the tests keep the textures alive until Frame has drawn them.
 */
#include <gtest/gtest.h>

#include "zandolin/platform/Scene.h"
#include "zandolin/testing/PictureFixtures.h"

namespace zandolin::platform {
namespace {

using testing::MakeBmp;
using testing::SolidBmp;

constexpr uint32_t kWhite = 0xFFFFFFFFU;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    Device = Video::CreateOffscreen(200, 100, error);
    ASSERT_TRUE(Device) << error;
    Device->Log() = DeviceLog(::testing::TempDir() + "scene_test_log.txt");
    Scene = std::make_unique<TSXScene>(*Device);
  }

  // Sets the alpha of the whole texture to the given value through Lock and Unlock, keeping the
  // colours. The checks are EXPECT because ASSERT can't be used in a function that returns a
  // value.
  std::unique_ptr<DeviceTexture> Load(const std::string& bmp, uint32_t alpha = 0xFF) {
    auto t = std::make_unique<DeviceTexture>(*Device);
    std::string error;
    EXPECT_TRUE(t->LoadFromMemory(bmp, "t.bmp", error)) << error;
    std::span<uint32_t> texels;
    EXPECT_TRUE(t->Lock(texels, error));
    for (uint32_t& texel : texels) {
      texel = (texel & 0x00FFFFFFU) | (alpha << 24U);
    }
    EXPECT_TRUE(t->Unlock(error));
    return t;
  }

  // The corners go top left, top right, bottom left, bottom right, relative to the position x, y.
  // Texture coordinates run to MaxU and MaxV instead of 1, so the quad shows the part of the
  // texture those bounds mark off. With overlay false the quad belongs to the depth layer.
  void Quad(const DeviceTexture& t, float x, float y, float w, float h, int32_t blend, bool smooth = false,
            bool overlay = true) {
    Scene->PushQuad(MakeVector2(x, y),
                    {MakeVertex(kWhite, 0, 0, 0, 0), MakeVertex(kWhite, w, 0, t.MaxU(), 0),
                     MakeVertex(kWhite, 0, h, 0, t.MaxV()), MakeVertex(kWhite, w, h, t.MaxU(), t.MaxV())},
                    &t, blend, smooth, overlay, 0.0F);
  }

  // Draws the queue on a cleared back buffer and returns the window picture.
  void Frame(uint32_t clear = 0xFF000000U) {
    Device->BeginScene();
    Scene->Clear(1, clear, 1.0F, 0);
    Scene->Render();
    Device->EndScene();
    Device->Present();
    Device->SetLifeBar(false, 0);
    std::string error;
    ASSERT_TRUE(Device->ReadWindow(Pixels, error)) << error;
  }

  // The 200 is the width given to CreateOffscreen in SetUp and must change with it. Only the final
  // index is checked, so an x of 200 would read the start of the next row.
  [[nodiscard]] uint32_t At(int x, int y) const {
    return Pixels.at(static_cast<size_t>(y) * 200 + static_cast<size_t>(x));
  }

  // Declared before Scene so that it is destroyed after it, as the scene is built on a reference
  // to the device.
  std::unique_ptr<Video> Device;
  std::unique_ptr<TSXScene> Scene;
  std::vector<uint32_t> Pixels;
};

TEST_F(SceneTest, BlendModes) {
  auto half = Load(SolidBmp(10, 10, 0x804020), 0x80);
  auto full = Load(SolidBmp(10, 10, 0x804020));
  Quad(*half, 0, 0, 10, 10, kBlendAlpha);
  Quad(*half, 20, 0, 10, 10, kBlendAdditive);
  Quad(*full, 40, 0, 10, 10, kBlendAdditive);
  Frame(0xFF204060U);
  // Alpha: s * a + d * (1 - a) with a = 128/255.
  const uint32_t mixed = At(5, 5);
  EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), (0x80 + 0x20) / 2, 2);
  EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), (0x40 + 0x40) / 2, 2);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), (0x20 + 0x60) / 2, 2);
  // Additive: s * a + d.
  const uint32_t added = At(25, 5);
  EXPECT_NEAR(static_cast<int>((added >> 16) & 0xFF), 0x40 + 0x20, 2);
  EXPECT_NEAR(static_cast<int>(added & 0xFF), 0x10 + 0x60, 2);
  // Full alpha leaves no rounding, so the sum is exact: 0x80 + 0x20 = 0xA0, 0x40 + 0x40 = 0x80,
  // 0x20 + 0x60 = 0x80.
  EXPECT_EQ(At(45, 5), 0xFFA08080U);
}

TEST_F(SceneTest, DepthLayerUnderOverlayWhateverTheQueueOrder) {
  auto red = Load(SolidBmp(4, 4, 0xFF0000));
  auto blue = Load(SolidBmp(4, 4, 0x0000FF));
  auto green = Load(SolidBmp(4, 4, 0x00FF00));
  Quad(*red, 0, 0, 20, 20, kBlendAlpha, false, true);
  Quad(*blue, 10, 0, 20, 20, kBlendAlpha, false, false);
  Quad(*green, 5, 10, 20, 20, kBlendAlpha, false, true);
  Frame();
  // Only red and blue cover this point. At 25, 5 there is blue alone, and at 15, 15 all three
  // overlap.
  EXPECT_EQ(At(15, 5), 0xFFFF0000U) << "overlay over the depth layer queued after it";
  EXPECT_EQ(At(25, 5), 0xFF0000FFU);
  EXPECT_EQ(At(15, 15), 0xFF00FF00U) << "later overlay quads over earlier ones";
  EXPECT_TRUE(Scene->Queue().empty()) << "Render empties the queue";
  Frame();
  EXPECT_EQ(At(15, 5), 0xFF000000U) << "nothing is drawn twice";
}

TEST_F(SceneTest, PixelStepsRunInTheirPlaceAmongTheQuads) {
  auto red = Load(SolidBmp(4, 4, 0xFF0000));
  auto blue = Load(SolidBmp(4, 4, 0x0000FF));
  Quad(*red, 0, 0, 20, 20, kBlendAlpha);
  // Sees the red quad queued before it and is covered by the blue one after.
  std::vector<uint32_t> seen;
  // The step runs inside Frame, not here, so seen stays empty until then and must outlive the
  // call.
  Scene->PushPixels(
      [&](const PixelView& to) {
        // Column 5 lies in the red quad and column 30 in none, so the second value is the clear
        // colour.
        seen = {to.Row(5)[5], to.Row(5)[30]};
        for (int y = 0; y < to.H; ++y) std::fill(to.Row(y), to.Row(y) + to.W, 0xFF00FF00U);
      },
      true);
  Quad(*blue, 10, 0, 20, 20, kBlendAlpha);
  // A quad of the depth layer queued last is still under the step.
  Quad(*red, 50, 0, 20, 20, kBlendAlpha, false, false);
  Frame();
  EXPECT_EQ(seen, (std::vector<uint32_t>{0xFFFF0000U, 0xFF000000U}));
  EXPECT_EQ(At(5, 5), 0xFF00FF00U);
  EXPECT_EQ(At(15, 5), 0xFF0000FFU);
  EXPECT_EQ(At(55, 5), 0xFF00FF00U);
  EXPECT_EQ(At(199, 99), 0xFF00FF00U) << "the step reaches every pixel";
  Frame();
  EXPECT_EQ(At(5, 5), 0xFF000000U) << "a step runs in one frame only";
}

TEST_F(SceneTest, NearestOrSmoothPerQuad) {
  // Two texels, black and white, stretched over 100 pixels.
  auto ramp = Load(MakeBmp(2, 1, 24, {0x000000, 0xFFFFFF}));
  Quad(*ramp, 0, 0, 100, 10, kBlendAlpha, false);
  Quad(*ramp, 100, 0, 100, 10, kBlendAlpha, true);
  Quad(*ramp, 0, 20, 100, 10, kBlendAlpha, false);  // same texture, nearest again
  Frame();
  // The border between the two texels falls at x = 50, so 40 and 60 lie clearly on either side. In
  // the smooth quad the same border is at 150, where the two blend.
  EXPECT_EQ(At(40, 5), 0xFF000000U);
  EXPECT_EQ(At(60, 5), 0xFFFFFFFFU);
  const uint32_t middle = At(150, 5) & 0xFF;
  EXPECT_GT(middle, 0x20U) << "linear filtering blends the two texels";
  EXPECT_LT(middle, 0xE0U);
  EXPECT_EQ(At(40, 25), 0xFF000000U);
  EXPECT_EQ(At(60, 25), 0xFFFFFFFFU);
}

TEST_F(SceneTest, PartlyOffScreenQuadShowsTheRightPart) {
  auto halves = Load(testing::HalvesBmp(20, 4, 0xFF0000, 0x0000FF));
  // Half of the 20 pixels are off the left edge, so the blue half covers columns 0 to 9 and column
  // 10 is background.
  Quad(*halves, -10, 0, 20, 4, kBlendAlpha);
  Quad(*halves, -1e9F, 10, 2e9F + 20, 4, kBlendAlpha);  // a billion pixels wide
  Frame();
  EXPECT_EQ(At(0, 1), 0xFF0000FFU);
  EXPECT_EQ(At(10, 1), 0xFF000000U);
  EXPECT_EQ(At(5, 11), 0xFF0000FFU) << "the right half of the huge quad starts left of the screen";
}

TEST_F(SceneTest, QueueKeepsEverythingInOrder) {
  auto t = Load(SolidBmp(2, 2, 0x123456));
  // Quad i sits at x = i and even ones are smooth. Those from 200 on are off the screen but must
  // still be queued.
  for (int i = 0; i < 5000; ++i) {
    Quad(*t, static_cast<float>(i), 0, 2, 2, kBlendAlpha, i % 2 == 0);
  }
  ASSERT_EQ(Scene->Queue().size(), 5000U);
  EXPECT_EQ(Scene->Queue()[4999].Position.X, 4999.0F);
  EXPECT_TRUE(Scene->Queue()[4998].Smooth);
  Frame();
  EXPECT_EQ(At(100, 1), 0xFF123456U);
}

}  // namespace
}  // namespace zandolin::platform
