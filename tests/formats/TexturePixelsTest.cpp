/*
 * Checks how a picture becomes texels of a larger surface and how a colour key then makes pixels
 * see-through. The first suite runs PictureTexels and then ApplyColorKey on the same vector, once
 * per pixel format, and reads the texels back through ExpandToArgb, so one set of expectations
 * serves them all. The second calls ApplyColorKey alone, with sizes that do or do not fit the
 * vector.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zandolin/formats/TexturePixels.h"

namespace zandolin::formats {
namespace {

// A 2 x 1 picture of black and the darkest grey every format keeps, on a 4 x 2 surface.
class TexturePixels : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(TexturePixels, PictureAtTopLeftKeyedBlackAndMarginKeepsItsFill) {
  const PixelFormat format = GetParam();
  // 0x10 is 16, which comes to 1 in four bits and 2 in five, so the grey still differs from black
  // after packing.
  BmpPicture picture{2, 1, 24, {0xFF000000U, 0xFF101010U}};
  std::vector<uint32_t> texels = PictureTexels(picture, TextureSize{4, 2}, format, 0xFFFFFFFFU);
  ASSERT_EQ(texels.size(), 8U);
  ASSERT_TRUE(ApplyColorKey(texels, 4, 2, 1, format, 0x000000));
  EXPECT_EQ(ExpandToArgb(format, texels[0]) >> 24U, 0U) << "black is see-through";
  EXPECT_EQ(ExpandToArgb(format, texels[1]) >> 24U, 255U) << "near-black stays opaque";
  for (size_t i : {2U, 3U, 4U, 5U, 6U, 7U}) {
    EXPECT_EQ(ExpandToArgb(format, texels[i]), 0xFFFFFFFFU) << "margin texel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, TexturePixels,
                         ::testing::Values(PixelFormat::A8R8G8B8, PixelFormat::A4R4G4B4,
                                           PixelFormat::A1R5G5B5));

struct FitCase {
  const char* Name;
  size_t Texels;
  uint32_t Stride;
  uint32_t Width;
  uint32_t Height;
  bool Fits;
};

class ColorKeyFit : public ::testing::TestWithParam<FitCase> {};

// The key never writes outside the texels it is given.
TEST_P(ColorKeyFit, RefusesAPictureLargerThanItsTexels) {
  const FitCase c = GetParam();
  // Each texel starts as the key colour, so a write made before the refusal would show.
  std::vector<uint32_t> texels(c.Texels, 0xFF000000U);
  EXPECT_EQ(ApplyColorKey(texels, c.Stride, c.Width, c.Height, PixelFormat::A8R8G8B8, 0), c.Fits);
  if (!c.Fits) {
    EXPECT_EQ(texels, std::vector<uint32_t>(c.Texels, 0xFF000000U)) << "nothing touched";
  }
}

// WiderThanStride must be refused although it ends inside its 8 texels (2 + 3 = 5): rows of 3 at
// stride 2 overlap.
INSTANTIATE_TEST_SUITE_P(Cases, ColorKeyFit,
                         ::testing::Values(FitCase{"Fits", 8, 4, 4, 2, true},
                                           FitCase{"WiderThanStride", 8, 2, 3, 2, false},
                                           FitCase{"TooFewRows", 6, 4, 4, 2, false},
                                           FitCase{"ZeroStride", 8, 0, 1, 1, false},
                                           FitCase{"EmptyPicture", 0, 0, 0, 0, true}),
                         [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace zandolin::formats
