// The sharp-bilinear enlargement against the way it is defined: the picture
// enlarged by a whole factor, nearest pixel, then sampled bilinearly at the
// centre of every target pixel. Written here the slow, plain way.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "zandolin/platform/SharpBilinear.h"

namespace zandolin::platform {
namespace {

std::vector<uint32_t> RandomPicture(int w, int h, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> p(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (uint32_t& px : p) {
    px = static_cast<uint32_t>(random()) & 0x00FFFFFFU;
  }
  return p;
}

// Channel c (0 blue, 1 green, 2 red) of the reference at target pixel (x, y).
double Reference(const std::vector<uint32_t>& picture, int w, int h, int tw, int th, int x, int y, int c) {
  const int k = SharpBilinear::WholeFactor(h, th);
  const int bw = w * k;
  const int bh = h * k;
  const auto big = [&](int bx, int by) {
    bx = std::clamp(bx, 0, bw - 1);
    by = std::clamp(by, 0, bh - 1);
    const uint32_t px =
        picture[static_cast<size_t>(by / k) * static_cast<size_t>(w) + static_cast<size_t>(bx / k)];
    return static_cast<double>((px >> (8 * c)) & 0xFF);
  };
  const double u = std::clamp((x + 0.5) * bw / tw - 0.5, 0.0, bw - 1.0);
  const double v = std::clamp((y + 0.5) * bh / th - 0.5, 0.0, bh - 1.0);
  const int u0 = static_cast<int>(std::floor(u));
  const int v0 = static_cast<int>(std::floor(v));
  const double fu = u - u0;
  const double fv = v - v0;
  const double top = big(u0, v0) * (1 - fu) + big(u0 + 1, v0) * fu;
  const double bottom = big(u0, v0 + 1) * (1 - fu) + big(u0 + 1, v0 + 1) * fu;
  return top * (1 - fv) + bottom * fv;
}

struct Size {
  int W, H, TargetW, TargetH;
};

class SharpBilinearTest : public ::testing::TestWithParam<Size> {};

TEST_P(SharpBilinearTest, IsTheWholeEnlargementSmoothedToSize) {
  const Size s = GetParam();
  const std::vector<uint32_t> picture = RandomPicture(s.W, s.H, 7);
  // A row pitch wider than the row, as windows have them.
  const size_t pitch = static_cast<size_t>(s.TargetW + 3) * 4;
  std::vector<uint32_t> target(pitch / 4 * static_cast<size_t>(s.TargetH), 0xDEADBEEFU);
  SharpBilinear scaler;
  scaler.Prepare(s.W, s.H, s.TargetW, s.TargetH);
  const SharpBilinear::Rows rows =
      scaler.Draw(picture.data(), static_cast<size_t>(s.W) * 4, target.data(), pitch, false);
  EXPECT_EQ(rows.First, 0);
  EXPECT_EQ(rows.Last, s.TargetH - 1);
  int worst = 0;
  for (int y = 0; y < s.TargetH; ++y) {
    for (int x = 0; x < s.TargetW; ++x) {
      const uint32_t got = target[static_cast<size_t>(y) * (pitch / 4) + static_cast<size_t>(x)];
      for (int c = 0; c < 3; ++c) {
        const double want = Reference(picture, s.W, s.H, s.TargetW, s.TargetH, x, y, c);
        worst = std::max(worst, static_cast<int>(std::lround(std::abs(((got >> (8 * c)) & 0xFF) - want))));
      }
    }
    // Nothing written past the row.
    for (size_t x = static_cast<size_t>(s.TargetW); x < pitch / 4; ++x) {
      ASSERT_EQ(target[static_cast<size_t>(y) * (pitch / 4) + x], 0xDEADBEEFU);
    }
  }
  // Two roundings of a weight in 256ths, one per direction.
  EXPECT_LE(worst, 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SharpBilinearTest,
                         ::testing::Values(Size{8, 6, 8, 6},        // as it is
                                           Size{8, 6, 24, 18},      // a whole multiple: nearest pixel
                                           Size{80, 60, 129, 97},   // 1.6: from twice as large, down
                                           Size{80, 60, 100, 75},   // 1.25: smoothed up from the picture
                                           Size{80, 60, 216, 162},  // 2.7, as on 4K
                                           Size{80, 60, 40, 30}));  // smaller than the picture

TEST(SharpBilinearWholeFactor, IsTheNearestAtLeastOne) {
  struct Case {
    int PictureH, TargetH, Factor;
  };
  for (const Case c : {Case{600, 600, 1}, Case{600, 972, 2}, Case{600, 899, 1}, Case{600, 900, 2},
                       Case{600, 1620, 3}, Case{600, 100, 1}, Case{0, 600, 1}}) {
    EXPECT_EQ(SharpBilinear::WholeFactor(c.PictureH, c.TargetH), c.Factor)
        << c.PictureH << " to " << c.TargetH;
  }
}

TEST(SharpBilinearRedraw, LeavesRowsOfUnchangedPictureRowsAlone) {
  std::vector<uint32_t> picture = RandomPicture(80, 60, 3);
  std::vector<uint32_t> target(129 * 97);
  SharpBilinear scaler;
  scaler.Prepare(80, 60, 129, 97);
  (void)scaler.Draw(picture.data(), 80 * 4, target.data(), 129 * 4, false);

  const SharpBilinear::Rows still = scaler.Draw(picture.data(), 80 * 4, target.data(), 129 * 4, false);
  EXPECT_GT(still.First, still.Last) << "an unchanged picture writes nothing";

  picture[30 * 80 + 5] ^= 0xFFFFFFU;
  std::vector<uint32_t> fresh(129 * 97);
  SharpBilinear once;
  once.Prepare(80, 60, 129, 97);
  (void)once.Draw(picture.data(), 80 * 4, fresh.data(), 129 * 4, false);
  const SharpBilinear::Rows changed = scaler.Draw(picture.data(), 80 * 4, target.data(), 129 * 4, false);
  EXPECT_LE(changed.First, changed.Last);
  EXPECT_LE(changed.Last - changed.First, 4) << "one picture row reaches a few target rows only";
  EXPECT_EQ(target, fresh) << "what was redrawn and what was kept make the same picture as a fresh draw";

  const SharpBilinear::Rows all = scaler.Draw(picture.data(), 80 * 4, target.data(), 129 * 4, true);
  EXPECT_EQ(all.First, 0);
  EXPECT_EQ(all.Last, 96);
}

}  // namespace
}  // namespace zandolin::platform
