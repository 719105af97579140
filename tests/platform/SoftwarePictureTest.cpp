/*
 * Draws the same textured quads with two renderers and compares the results pixel by pixel. The
 * fixture's Quad queues a quad on the offscreen device's scene and paints it at once on Page;
 * Desktop then renders the queue, presents it and reads the window back. Page must be reset to the
 * clear colour before the quads are added, since Desktop clears only its own side. The second test
 * blends boxes and RGBA pixels on a tiny picture and checks fixed values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "SoftwarePicture.h"
#include "zandolin/platform/Scene.h"
#include "zandolin/testing/PictureFixtures.h"

// The page draws its picture with its own code (platform/browser); it must
// come out as the desktop's software renderer draws the same scene, pixel
// for pixel, or a replay looks different in the browser.
namespace zandolin::platform {
namespace {

constexpr int kW = 160;
constexpr int kH = 80;
constexpr uint32_t kClear = 0xFF204060U;

class SoftwarePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    Device = Video::CreateOffscreen(kW, kH, error);
    ASSERT_TRUE(Device) << error;
    Device->Log() = DeviceLog(::testing::TempDir() + "software_picture_log.txt");
    Scene = std::make_unique<TSXScene>(*Device);
  }

  // A 5 x 3 picture of distinct colours, so a texel picked one off shows.
  std::unique_ptr<DeviceTexture> Load(uint32_t alpha) {
    std::vector<uint32_t> rgb;
    // Blue falls by 17 a step, from 255 at i = 0 to 17 at i = 14, so no two colours are alike; i =
    // 1 gives 0x3589EE.
    for (uint32_t i = 0; i < 15; ++i) {
      rgb.push_back(((i * 53U) & 0xFFU) << 16U | ((i * 97U + 40U) & 0xFFU) << 8U |
                    ((255U - i * 17U) & 0xFFU));
    }
    auto t = std::make_unique<DeviceTexture>(*Device);
    std::string error;
    EXPECT_TRUE(t->LoadFromMemory(testing::MakeBmp(5, 3, 24, rgb), "t.bmp", error)) << error;
    std::span<uint32_t> texels;
    EXPECT_TRUE(t->Lock(texels, error));
    // A 24-bit BMP brings no alpha of its own, so it is set here and the colour kept: 0x3589EE
    // with alpha 0x80 becomes 0x803589EE.
    for (uint32_t& texel : texels) {
      texel = (texel & 0x00FFFFFFU) | (alpha << 24U);
    }
    // Copied while the texture is still locked. Each Load adds one entry, so Texels[n] belongs to
    // the texture of call n, counted from 0.
    Texels.emplace_back(texels.begin(), texels.end());
    EXPECT_TRUE(t->Unlock(error));
    return t;
  }

  // Queues the quad on the desktop's scene and draws it on the page's picture.
  void Quad(const DeviceTexture& t, const std::vector<uint32_t>& texels, float x, float y, float w, float h,
            int32_t blend, uint32_t colour = 0xFFFFFFFFU, bool mirrored = false) {
    const float u0 = mirrored ? t.MaxU() : 0.0F;
    const float u1 = mirrored ? 0.0F : t.MaxU();
    const TSXQuad q{MakeVector2(x, y),
                    {MakeVertex(colour, 0, 0, u0, 0), MakeVertex(colour, w, 0, u1, 0),
                     MakeVertex(colour, 0, h, u0, t.MaxV()), MakeVertex(colour, w, h, u1, t.MaxV())},
                    &t,
                    blend,
                    false,
                    true,
                    0.0F};
    // The scene gets the texture by pointer and draws later, in Desktop, so the texture must live
    // until then.
    Scene->PushQuad(q.Position, q.Vertices, q.Texture, q.BlendMode, q.Smooth, q.Overlay, q.Depth);
    DrawQuad(Page, q,
             TexelView{texels, static_cast<int>(t.TextureWidth()), static_cast<int>(t.TextureHeight())});
  }

  // The desktop's picture, to compare with the page's.
  std::vector<uint32_t> Desktop() {
    Device->BeginScene();
    Scene->Clear(1, kClear, 1.0F, 0);
    Scene->Render();
    Device->EndScene();
    Device->Present();
    // A life bar would lie over the window's picture, and Page has none.
    Device->SetLifeBar(false, 0);
    std::vector<uint32_t> pixels;
    std::string error;
    EXPECT_TRUE(Device->ReadWindow(pixels, error)) << error;
    return pixels;
  }

  // Declared before Scene and so destroyed after it, as the scene is built on this device.
  std::unique_ptr<Video> Device;
  std::unique_ptr<TSXScene> Scene;
  std::vector<std::vector<uint32_t>> Texels;
  Picture Page;
};

TEST_F(SoftwarePictureTest, DrawsTheSceneAsTheDesktopDoes) {
  struct Case {
    const char* What;
    float X, Y, W, H;
    int32_t Blend;
    uint32_t Alpha;
    uint32_t Colour;
    bool Mirrored;
  };
  // The sizes force uneven sampling and cutting: 5 texels over 23 pixels is 4.6 pixels a texel, x
  // = -7 with width 15 leaves columns 0 to 7, and x = 150 with width 20 runs past 160.
  const Case cases[] = {
      {"opaque, texel for pixel", 2, 2, 5, 3, kBlendAlpha, 0xFF, 0xFFFFFFFFU, false},
      {"enlarged by a fraction", 10, 2, 23, 13, kBlendAlpha, 0xFF, 0xFFFFFFFFU, false},
      {"half transparent", 40, 2, 15, 9, kBlendAlpha, 0x80, 0xFFFFFFFFU, false},
      {"added", 60, 2, 15, 9, kBlendAdditive, 0xC0, 0xFFFFFFFFU, false},
      {"tinted by its vertex colour", 80, 2, 15, 9, kBlendAlpha, 0xFF, 0xC080FF40U, false},
      {"mirrored", 100, 2, 15, 9, kBlendAlpha, 0xFF, 0xFFFFFFFFU, true},
      {"at a fraction of a pixel", 120.5F, 2.25F, 15, 9, kBlendAlpha, 0xFF, 0xFFFFFFFFU, false},
      {"over another", 45, 5, 30, 20, kBlendAlpha, 0x60, 0xFFFFFFFFU, false},
      {"partly off the picture", -7, 60, 15, 30, kBlendAlpha, 0xFF, 0xFFFFFFFFU, false},
      {"partly off the right", 150, 40, 20, 9, kBlendAdditive, 0xFF, 0xFFFFFFFFU, true},
  };
  // One case a picture, so a fault is told by its case; then all of them
  // over one another.
  std::vector<std::unique_ptr<DeviceTexture>> textures;
  for (const Case& c : cases) {
    textures.push_back(Load(c.Alpha));
  }
  const auto compare = [&](const char* what) {
    SCOPED_TRACE(what);
    const std::vector<uint32_t> want = Desktop();
    ASSERT_EQ(want.size(), Page.Pixels.size());
    // Counts every differing pixel, but only the first three are printed, so one fault does not
    // flood the output.
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const size_t i = static_cast<size_t>(y) * kW + static_cast<size_t>(x);
        // The window has no alpha to show.
        if ((want[i] & 0x00FFFFFFU) != (Page.Pixels[i] & 0x00FFFFFFU) && differing++ < 3) {
          ADD_FAILURE() << "at (" << x << ", " << y << "): desktop " << std::hex << want[i] << ", page "
                        << Page.Pixels[i];
        }
      }
    }
    EXPECT_EQ(differing, 0);
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    Page.Resize(kW, kH, kClear);
    Quad(*textures[n], Texels[n], c.X, c.Y, c.W, c.H, c.Blend, c.Colour, c.Mirrored);
    compare(c.What);
  }
  Page.Resize(kW, kH, kClear);
  // Same order on both sides, because blending depends on it: "over another" covers x 45 to 74 and
  // so mixes with the quads at 40 and 60.
  for (size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    Quad(*textures[n], Texels[n], c.X, c.Y, c.W, c.H, c.Blend, c.Colour, c.Mirrored);
  }
  compare("all together");
}

TEST_F(SoftwarePictureTest, BoxesAndTextBlendByTheirAlpha) {
  // Cut to the picture wherever they lie.
  Page.Resize(4, 2, 0xFF000000U);
  // Columns -1 to 1 and rows -1 to 0 leave just pixels 0 and 1 inside. Red 0xFF at alpha 0x80 over
  // black gives 0x80.
  BlendBox(Page, -1, -1, 3, 2, 0x80FF0000U);
  EXPECT_EQ(Page.Pixels[0] & 0x00FFFFFFU, 0x800000U);
  EXPECT_EQ(Page.Pixels[1] & 0x00FFFFFFU, 0x800000U);
  EXPECT_EQ(Page.Pixels[2], 0xFF000000U);
  EXPECT_EQ(Page.Pixels[4], 0xFF000000U);
  const std::vector<uint8_t> rgba{0, 255, 0, 0, 0, 0, 255, 255};
  // Place (2, 1) in a picture 4 wide is index 1 * 4 + 2 = 6, so the clear green pixel meets index
  // 6 and the solid blue one index 7.
  BlendRgba(Page, 2, 1, rgba, 2, 1, false);
  EXPECT_EQ(Page.Pixels[6], 0xFF000000U) << "a clear text pixel leaves the picture";
  EXPECT_EQ(Page.Pixels[7] & 0x00FFFFFFU, 0x0000FFU);
  // Only the first pixel lands, at index 3; the second would be at x = 4, past the right edge.
  BlendRgba(Page, 3, 0, rgba, 2, 1, true);
  EXPECT_EQ(Page.Pixels[3] & 0x00FFFFFFU, 0x00FF00U) << "opaque copies even a clear pixel";
}

}  // namespace
}  // namespace zandolin::platform
