#include <gtest/gtest.h>

#include <vector>

#include "zandolin/presentation/PixelShade.h"

namespace zandolin::presentation {
namespace {

struct ShadeCase {
  const char* Name;
  uint32_t Pixel;
  uint32_t Colour;
  uint32_t Alpha;
  uint32_t Want;
};

class ShadeTest : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(ShadeTest, OnePixel) {
  const ShadeCase& c = GetParam();
  EXPECT_EQ(ShadePixel(c.Pixel, ShadeOf(c.Colour, c.Alpha)), c.Want);
}

// Whatever the run's length, the pixels handed four at a time and the few
// left over one by one come out as each pixel alone would.
TEST_P(ShadeTest, RunsOfEveryLengthShadeEachPixelAlike) {
  const ShadeCase& c = GetParam();
  for (size_t n = 1; n <= 9; ++n) {
    std::vector<uint32_t> row(n + 1, c.Pixel);
    row[n] = 0x12345678U;  // past the run: untouched
    ShadeRun(row.data(), n, c.Colour, c.Alpha);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(row[i], c.Want) << "pixel " << i << " of " << n;
    EXPECT_EQ(row[n], 0x12345678U);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shades, ShadeTest,
    ::testing::Values(ShadeCase{"NoAlphaLeavesThePixel", 0xFF336699U, 0x000000U, 0, 0xFF336699U},
                      ShadeCase{"FullAlphaIsTheColour", 0xFF336699U, 0x102030U, 255, 0xFF102030U},
                      ShadeCase{"HalfDarkHalvesEveryChannel", 0xFF80C040U, 0x000000U, 128, 0xFF3F5F1FU},
                      ShadeCase{"TintMixesTowardsItsColour", 0xFF000000U, 0xFF8000U, 128, 0xFF804000U},
                      ShadeCase{"ThePixelsAlphaStays", 0x40FFFFFFU, 0x000000U, 255, 0x40000000U},
                      ShadeCase{"WhiteOverWhiteStaysWhite", 0xFFFFFFFFU, 0xFFFFFFU, 77, 0xFFFFFFFFU}),
    [](const ::testing::TestParamInfo<ShadeCase>& p) { return std::string(p.param.Name); });

TEST(ShadeRunEach, EachPixelAtItsOwnWeight) {
  // Different pixels and weights in every lane, so a lane taking its
  // neighbour's weight or channel shows.
  std::vector<uint32_t> row;
  std::vector<uint32_t> weights;
  for (uint32_t i = 0; i < 11; ++i) {
    row.push_back(0xFF000000U | (i * 0x151B2DU & 0xFFFFFFU));
    weights.push_back(WeightLanes(i * 23U));
  }
  std::vector<uint32_t> want = row;
  for (size_t i = 0; i < want.size(); ++i) {
    const uint32_t w = weights[i] & 0xFFU;
    want[i] = ShadePixel(want[i], ShadeTerm{w, (0x204080U & 0xFF00FFU) * w, (0x204080U & 0xFF00U) * w});
  }
  ShadeRunEach(row.data(), row.size(), 0x204080U, weights.data());
  EXPECT_EQ(row, want);
  // A weight of 255, one short of 256, still makes white black.
  uint32_t pixel = 0xFFFFFFFFU;
  const uint32_t full = WeightLanes(255);
  ShadeRunEach(&pixel, 1, 0, &full);
  EXPECT_EQ(pixel, 0xFF000000U);
}

}  // namespace
}  // namespace zandolin::presentation
