/*
 * Checks how a picture becomes a texture and how that texture is queued for drawing. Pictures are
 * made in memory, loaded on a device whose DeviceCaps restrict sizes or formats, and then examined
 * either texel by texel under Lock or as the one TSXQuad that a draw call leaves in the scene's
 * queue. Nothing is rendered. A texture may be larger than its picture, and the stride of the
 * rows, the untouched margin and the texture coordinates all follow from that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "zandolin/presentation/SpriteTexture.h"
#include "zandolin/testing/PictureFixtures.h"

namespace zandolin::presentation {
namespace {

using platform::DeviceCaps;
using platform::PixelFormat;
using platform::TSXQuad;
using platform::Video;
using testing::MakeBmp;
using testing::MemoryFiles;
using testing::SolidBmp;

// Uses EXPECT_TRUE because gtest's fatal assertions need a function returning void. On failure the
// caller gets a null pointer along with the reported error.
std::unique_ptr<Video> MakeDevice(const DeviceCaps& caps = {}) {
  std::string error;
  auto v = Video::CreateOffscreen(800, 600, caps, error);
  EXPECT_TRUE(v) << error;
  return v;
}

// The texels of a loaded picture as ARGB.
std::vector<uint32_t> PictureTexels(SpriteTexture& t) {
  std::span<uint32_t> texels;
  std::string error;
  EXPECT_TRUE(t.Lock(texels, error)) << error;
  std::vector<uint32_t> out;
  for (uint32_t y = 0; y < t.PictureHeight(); ++y) {
    for (uint32_t x = 0; x < t.PictureWidth(); ++x) {
      // Rows are TextureWidth() texels apart, not PictureWidth(): a 3 x 3 picture in a 4 x 4
      // texture has its second row at texel 4. The margin is skipped, and each texel is widened
      // from the surface's own format so that one set of expected values serves them all.
      out.push_back(formats::ExpandToArgb(t.Format(), texels[y * t.TextureWidth() + x]));
    }
  }
  EXPECT_TRUE(t.Unlock(error)) << error;
  return out;
}

class ColorKeyDepth : public ::testing::TestWithParam<uint16_t> {};

// Black becomes wholly transparent; everything else, even the nearest thing
// to black each depth can store, wholly opaque.
TEST_P(ColorKeyDepth, BlackAloneIsTransparent) {
  auto device = MakeDevice();
  MemoryFiles files;
  // Black, the smallest step away from black, a grey that 16 bits can still tell from black, and
  // white. LoadPicture applies the black key itself; no SetColorKey call is needed here.
  files.Put("pic\\x.bmp", MakeBmp(4, 1, GetParam(), {0x000000, 0x000001, 0x080808, 0xFFFFFF}));
  std::string error;
  auto t = LoadPicture(*device, files, "pic\\x.bmp", error);
  ASSERT_TRUE(t) << error;
  const auto texels = PictureTexels(*t);
  EXPECT_EQ(texels[0] >> 24, 0U);
  EXPECT_EQ(texels[1] >> 24, GetParam() == 16 ? 0U : 0xFFU) << "16 bits store (0, 0, 1) as black";
  EXPECT_EQ(texels[2] >> 24, 0xFFU);
  EXPECT_EQ(texels[3], 0xFFFFFFFFU);
}

INSTANTIATE_TEST_SUITE_P(Depths, ColorKeyDepth, ::testing::Values(8, 16, 24, 32));

// A 3 x 3 picture on a power-of-two device gets a 4 x 4 texture, so index 3 is the margin column
// of the first row and index 12 = 3 * 4 is the start of the margin row.
TEST(ColorKey, KeyAlphaTakesNoPartAndTheMarginKeepsItsFill) {
  DeviceCaps caps;
  caps.PowerOfTwoOnly = true;
  auto device = MakeDevice(caps);
  SpriteTexture t(*device);
  // FillColor is set before loading, since the load is what writes it into the margin.
  t.FillColor = 0xFF123456;
  std::string error;
  ASSERT_TRUE(
      t.LoadFromMemory(MakeBmp(3, 3, 24, {0x102030, 0x000000, 0x102030, 0, 0, 0, 0, 0, 0}), "k.bmp", error))
      << error;
  // The key is given with alpha 0xFF, yet only red, green and blue decide the match. A matching
  // texel loses its alpha and keeps its colour.
  ASSERT_TRUE(t.SetColorKey(0xFF, 0x10, 0x20, 0x30));
  std::span<uint32_t> texels;
  ASSERT_TRUE(t.Lock(texels, error));
  EXPECT_EQ(texels[0], 0x00102030U);
  // LoadFromMemory applies no key by itself, so black is still opaque after a key of another
  // colour.
  EXPECT_EQ(texels[1], 0xFF000000U);
  EXPECT_EQ(texels[3], 0xFF123456U) << "margin column untouched";
  EXPECT_EQ(texels[12], 0xFF123456U) << "margin row untouched";
  ASSERT_TRUE(t.Unlock(error));
}

// On a 16-bit surface a channel is compared after widening c * 255 / (2^n - 1).
TEST(ColorKey, SixteenBitSurfaceComparesWidenedChannels) {
  DeviceCaps caps;
  // With a single format on offer, the 24-bit picture has to be stored with five bits a channel.
  caps.TextureFormats = {PixelFormat::A1R5G5B5};
  auto device = MakeDevice(caps);
  SpriteTexture t(*device);
  std::string error;
  ASSERT_TRUE(t.LoadFromMemory(MakeBmp(2, 1, 24, {0x080808, 0xFFFFFF}), "k.bmp", error)) << error;
  ASSERT_EQ(t.Format(), PixelFormat::A1R5G5B5);
  // 0x08 is stored as 1, and 1 * 255 / 31 = 8.2 is cut to 8, so a key of 8 matches. Comparing the
  // raw stored 1 with 8 would not.
  ASSERT_TRUE(t.SetColorKey(0, 8, 8, 8));  // 1 of 31 widens to 8
  const auto texels = PictureTexels(t);
  EXPECT_EQ(texels[0], 0x00080808U);
  EXPECT_EQ(texels[1], 0xFFFFFFFFU);
}

TEST(ColorKey, NeedsALoadedPicture) {
  auto device = MakeDevice();
  SpriteTexture t(*device);
  EXPECT_FALSE(t.SetColorKey(0, 0, 0, 0));
}

// Vertex tables of the three queue operations.
struct V {
  float X, Y, U, Vv;
};
// One draw call and the quad expected from it. X and Y are the call's position and come back as
// the quad's Position; Want is relative to that and runs top-left, top-right, bottom-left,
// bottom-right of the picture as stored. Angle is in radians and counts only for Op 1.
struct GeometryCase {
  const char* Name;
  uint32_t W, H;
  bool PowerOfTwo;
  int Op;  // 0 Draw, 1 DrawRotated, 2 DrawMirrored
  int32_t X, Y;
  double Angle;
  std::array<V, 4> Want;
};

class QuadGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(QuadGeometry, VerticesAsTabled) {
  const GeometryCase& c = GetParam();
  DeviceCaps caps;
  caps.PowerOfTwoOnly = c.PowerOfTwo;
  auto device = MakeDevice(caps);
  MemoryFiles files;
  files.Put("p.bmp", SolidBmp(c.W, c.H, 0x808080));
  std::string error;
  auto t = LoadPicture(*device, files, "p.bmp", error);
  ASSERT_TRUE(t) << error;
  // The queue holds a plain pointer to the texture. The scene is declared after t and so destroyed
  // before it, which keeps that pointer valid for the scene's whole life.
  platform::TSXScene scene(*device);
  switch (c.Op) {
    case 0:
      t->Draw(scene, c.X, c.Y, false, 1);
      break;
    case 1:
      t->DrawRotated(scene, c.X, c.Y, c.Angle, false, 1);
      break;
    default:
      t->DrawMirrored(scene, c.X, c.Y, 1);
      break;
  }
  ASSERT_EQ(scene.Queue().size(), 1U);
  const TSXQuad& q = scene.Queue()[0];
  EXPECT_EQ(q.Position.X, static_cast<float>(c.X));
  EXPECT_EQ(q.Position.Y, static_cast<float>(c.Y));
  EXPECT_EQ(q.Texture, t.get());
  EXPECT_EQ(q.BlendMode, 1);
  EXPECT_FALSE(q.Smooth);
  EXPECT_EQ(q.Overlay, c.Op == 2) << "only DrawMirrored forces the overlay layer";
  EXPECT_EQ(q.Depth, 0.0F);
  // Corners may have gone through sine and cosine and are allowed an error of 1e-4. U and V are
  // not touched by the rotation, so they are compared to within float rounding.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(q.Vertices[i].X, c.Want[i].X, 1e-4) << "vertex " << i + 1;
    EXPECT_NEAR(q.Vertices[i].Y, c.Want[i].Y, 1e-4) << "vertex " << i + 1;
    EXPECT_FLOAT_EQ(q.Vertices[i].U, c.Want[i].U) << "vertex " << i + 1;
    EXPECT_FLOAT_EQ(q.Vertices[i].V, c.Want[i].Vv) << "vertex " << i + 1;
    EXPECT_EQ(q.Vertices[i].Color, 0xFFFFFFFFU);
  }
}

constexpr double kPi = std::numbers::pi;
// The share of a power-of-two texture that a 100 x 60 picture fills. Sampling up to 1 would draw
// the margin as well.
constexpr float kU = 0.78125F;  // 100 / 128
constexpr float kV = 0.9375F;   // 60 / 64

// Draw puts the corners from (0, 0) to the picture's size. DrawMirrored keeps those corners and
// swaps U between left and right, so its left edge samples kU. DrawRotated puts them around the
// centre at half the size in whole pixels: 33 / 2 = 16, so the ball's quad runs from -16 to 16 and
// is 32 wide. With y pointing down, (x, y) turns to (x cos a - y sin a, x sin a + y cos a); a
// quarter turn takes (-16, -16) to (16, -16).
INSTANTIATE_TEST_SUITE_P(
    Table, QuadGeometry,
    ::testing::Values(GeometryCase{"Draw32At_10_5",
                                   32,
                                   32,
                                   false,
                                   0,
                                   -10,
                                   5,
                                   0,
                                   {{{0, 0, 0, 0}, {32, 0, 1, 0}, {0, 32, 0, 1}, {32, 32, 1, 1}}}},
                      GeometryCase{"Draw100x60PowerOfTwo",
                                   100,
                                   60,
                                   true,
                                   0,
                                   3,
                                   4,
                                   0,
                                   {{{0, 0, 0, 0}, {100, 0, kU, 0}, {0, 60, 0, kV}, {100, 60, kU, kV}}}},
                      GeometryCase{"Mirrored100x60PowerOfTwo",
                                   100,
                                   60,
                                   true,
                                   2,
                                   0,
                                   0,
                                   0,
                                   {{{0, 0, kU, 0}, {100, 0, 0, 0}, {0, 60, kU, kV}, {100, 60, 0, kV}}}},
                      GeometryCase{"Rotated33Angle0",
                                   33,
                                   33,
                                   false,
                                   1,
                                   100,
                                   100,
                                   0,
                                   {{{-16, -16, 0, 0}, {16, -16, 1, 0}, {-16, 16, 0, 1}, {16, 16, 1, 1}}}},
                      // Clockwise on screen: the top-left corner swings to the top-right.
                      GeometryCase{"Rotated33HalfPi",
                                   33,
                                   33,
                                   false,
                                   1,
                                   100,
                                   100,
                                   kPi / 2,
                                   {{{16, -16, 0, 0}, {16, 16, 1, 0}, {-16, -16, 0, 1}, {-16, 16, 1, 1}}}},
                      GeometryCase{
                          "Rotated100x60PowerOfTwoPi",
                          100,
                          60,
                          true,
                          1,
                          0,
                          0,
                          kPi,
                          {{{50, 30, 0, 0}, {-50, 30, kU, 0}, {50, -30, 0, kV}, {-50, -30, kU, kV}}}}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(Texture, SizesAndTextureCoordinates) {
  DeviceCaps pow2;
  pow2.PowerOfTwoOnly = true;
  DeviceCaps square;
  square.SquareOnly = true;
  DeviceCaps both = pow2;
  both.SquareOnly = true;
  struct Case {
    DeviceCaps Caps;
    uint32_t W, H, TexW, TexH;
    float U, Vv;
  };
  // Power-of-two rounds each side up by itself, 100 to 128 and 60 to 64; square takes the longer
  // side for both, giving V = 60 / 100 = 0.6. With both rules the sides are 128 x 128. Sizes that
  // already fit, 64 x 64 and 1 x 1, must not grow.
  for (const Case& c : {Case{{}, 100, 60, 100, 60, 1.0F, 1.0F}, Case{pow2, 100, 60, 128, 64, kU, kV},
                        Case{pow2, 64, 64, 64, 64, 1.0F, 1.0F}, Case{square, 100, 60, 100, 100, 1.0F, 0.6F},
                        Case{both, 100, 60, 128, 128, kU, 60.0F / 128}, Case{pow2, 1, 1, 1, 1, 1.0F, 1.0F}}) {
    auto device = MakeDevice(c.Caps);
    SpriteTexture t(*device);
    std::string error;
    ASSERT_TRUE(t.LoadFromMemory(SolidBmp(c.W, c.H, 0x101010), "t.bmp", error)) << error;
    EXPECT_EQ(t.PictureWidth(), c.W);
    EXPECT_EQ(t.PictureHeight(), c.H);
    EXPECT_EQ(t.TextureWidth(), c.TexW);
    EXPECT_EQ(t.TextureHeight(), c.TexH);
    EXPECT_FLOAT_EQ(t.MaxU(), c.U);
    EXPECT_FLOAT_EQ(t.MaxV(), c.Vv);
  }
}

}  // namespace
}  // namespace zandolin::presentation
