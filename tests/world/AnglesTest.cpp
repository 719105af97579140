#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "zandolin/world/Angles.h"

namespace zandolin::angles {
namespace {

// Same bits, so -0 is told from 0 and NaN equals NaN.
::testing::AssertionResult SameBits(double got, double want) {
  if (std::memcmp(&got, &want, sizeof got) == 0 || (std::isnan(got) && std::isnan(want))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << std::hexfloat << got << ", want " << want;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Correctly rounded values computed with mpmath at 300 bits. The "halfway"
// cases are the arguments the pinned runs reach whose true value lies nearest
// a halfway point between two doubles (distance in units in the last place):
// a sum carried to too few bits rounds them the wrong way.
TEST(ExactAngles, Atan2IsCorrectlyRounded) {
  struct Case {
    double Y, X, Want;
  };
  const Case cases[] = {
      {57.0, -7867.0, 0x1.91324b0ae2c97p+1},     // halfway within 5.4e-07
      {74.0, -11440.0, 0x1.914bc00c719a1p+1},    // 1.3e-06
      {126.0, 4609.0, 0x1.bfca90885c3b4p-6},     // 2.1e-06
      {91.0, -5434.0, 0x1.8ffb0350b024ap+1},     // 4.5e-06
      {-11.0, -13594.0, -0x1.9205315eb41b3p+1},  // 7.4e-06
      {33.0, 280.0, 0x1.e086b2030ffddp-4},       // the desktop's library gives the other neighbour
      {-0x1.c3aa15dc16262p+19, 0x1.8ece81f0f1cc0p+16, -0x1.75fb9107defe8p+0},
      {0x1.fe41ea6d65268p+17, -0x1.db7148ee5533cp-11, 0x1.921fb5532b590p+0},
      {0x1.07a70c3000000p+28, -0x1.7ca0688800000p+29, 0x1.677282128f4cdp+1},
      {0x1.9d84588d8a02ep+19, 0x1.80240b1c00000p+30, 0x1.1393b0e2d8babp-11},
      {-0x1.b50ad4c800000p+30, -0x1.3fd52d9f7bbccp+17, -0x1.922590046a3f2p+0},
      {-0x1.bae5a372d37fcp-11, 0x1.7d6faee20e260p+18, -0x1.293fce1742e8cp-29},
      {0x1.b24246163f9a4p+19, -0x1.bd4f920000000p+27, 0x1.91a2e2ac5d2a9p+1},
      {1.0, 1.0, 0x1.921fb54442d18p-1},
      {-1.0, -1.0, -0x1.2d97c7f3321d2p+1},
      // Where there is no angle or it is on an axis, by IEEE 754's rules; a
      // chaser sitting on the ball sets off to the right.
      {0.0, 0.0, 0.0},
      {-0.0, 0.0, -0.0},
      {0.0, -0.0, 0x1.921fb54442d18p+1},
      {-0.0, -5.0, -0x1.921fb54442d18p+1},
      {3.0, 0.0, 0x1.921fb54442d18p+0},
      {-3.0, -0.0, -0x1.921fb54442d18p+0},
      {kInf, kInf, 0x1.921fb54442d18p-1},
      {kInf, -kInf, 0x1.2d97c7f3321d2p+1},
      {-2.0, kInf, -0.0},
      {2.0, -kInf, 0x1.921fb54442d18p+1},
      {-kInf, 7.0, -0x1.921fb54442d18p+0},
      {kNaN, 1.0, kNaN},
      {1.0, kNaN, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hexfloat << "atan2(" << c.Y << ", " << c.X << ")");
    EXPECT_TRUE(SameBits(ExactAtan2(c.Y, c.X), c.Want));
  }
}

TEST(ExactAngles, SinAndCosAreCorrectlyRounded) {
  struct Case {
    double X, Sin, Cos;
  };
  const Case cases[] = {
      // Halfway within 2e-06 (sin) and 3.6e-07 (cos).
      {0x1.8af6c96cda6a1p+1, 0x1.c9fdcbfeed20fp-5, -0x1.ff32ffee3ca28p-1},
      {0x1.4654dd5e54a71p-1, 0x1.30ae6f1b2087dp-1, 0x1.9b7a175eb287fp-1},
      {0x1.8e2f7cc934527p+1, 0x1.f807e10a8cdf0p-6, -0x1.ffc1f64d6dcedp-1},
      {-0x1.90d233fb0c863p+1, -0x1.4d7fcfdf1063bp-7, -0x1.fff9361d70221p-1},  // the desktop's library differs
      // Near multiples of pi/2, where the reduction cancels most bits.
      {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1.0000000000000p+0},
      {0x1.921fb54442d18p+0, 0x1.0000000000000p+0, 0x1.1a62633145c07p-54},
      {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 0x1.0000000000000p+0},
      {0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},
      // Far out: headings that keep turning one way grow past 2 pi.
      {-0x1.1342e4e18ebb8p+15, 0x1.ddc7e526a5affp-2, -0x1.c4da3c05942e6p-1},
      {-0x1.10c62a4b8969ap+16, 0x1.d4a424798c75dp-1, 0x1.9c67a5295355ep-2},
      {0x1.d7ab94141ca48p+14, 0x1.3d9fb2b02c625p-1, -0x1.9192200f36a17p-1},
      {-0x1.4e08be1f6424ap+16, 0x1.f957d0fe85d82p-1, 0x1.492dc864435b1p-3},
      {0x1.6e35f00000000p+20, 0x1.ffb23aa3a484cp-1, -0x1.1a28c1a4d2e1ap-5},
      {0x1.25f2046063a00p-1, 0x1.160fd165d406cp-1, 0x1.ade9dcf86ffc3p-1},
      {-0x1.1311b06ace67cp+1, -0x1.acc74f876353fp-1, -0x1.17cf0baccfae5p-1},
      {-0x1.c49bee0b8ed14p+2, -0x1.6b47991105f5cp-1, 0x1.68cb1bff4e48ap-1},
      {0x1.e74ee6deceb80p-4, 0x1.e628d12677188p-4, 0x1.fc617aad2dc6fp-1},
      // Tiny, zero and not finite.
      {0x1.5798ee2308c3ap-27, 0x1.5798ee2308c3ap-27, 1.0},
      {0.0, 0.0, 1.0},
      {-0.0, -0.0, 1.0},
      {kInf, kNaN, kNaN},
      {kNaN, kNaN, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hexfloat << "x = " << c.X);
    EXPECT_TRUE(SameBits(ExactSin(c.X), c.Sin));
    EXPECT_TRUE(SameBits(ExactCos(c.X), c.Cos));
  }
}

// The table the WebAssembly build plays with: each entry must be the
// desktop's own result (this test runs on the desktop's C library), must
// really differ from the correctly rounded one (or it is not needed), and
// must be found by the lookup (which relies on the order).
TEST(DesktopAngles, MeasuredRoundingsAreTheDesktopLibrarys) {
  const DesktopRoundings table = MeasuredDesktopRoundings();
  ASSERT_GT(table.Atan2Count, 0U);
  ASSERT_GT(table.SinCosCount, 0U);
  for (std::size_t i = 0; i < table.Atan2Count; ++i) {
    const Atan2Rounding& r = table.Atan2[i];
    SCOPED_TRACE(::testing::Message() << "atan2(" << r.Y << ", " << r.X << ")");
    EXPECT_TRUE(SameBits(std::atan2(r.Y, r.X), r.Result));
    EXPECT_FALSE(SameBits(ExactAtan2(r.Y, r.X), r.Result));
    EXPECT_TRUE(SameBits(DesktopAtan2(r.Y, r.X), r.Result));
  }
  for (std::size_t i = 0; i < table.SinCosCount; ++i) {
    const SinCosRounding& r = table.SinCos[i];
    SCOPED_TRACE(::testing::Message() << std::hexfloat << "x = " << r.X);
    EXPECT_TRUE(SameBits(std::sin(r.X), r.Sin));
    EXPECT_TRUE(SameBits(std::cos(r.X), r.Cos));
    EXPECT_FALSE(SameBits(ExactSin(r.X), r.Sin) && SameBits(ExactCos(r.X), r.Cos));
    EXPECT_TRUE(SameBits(DesktopSin(r.X), r.Sin));
    EXPECT_TRUE(SameBits(DesktopCos(r.X), r.Cos));
  }
}

TEST(DesktopAngles, ArgumentsOffTheTableAreCorrectlyRounded) {
  // Neighbours of table entries must not be caught by the lookup.
  const DesktopRoundings table = MeasuredDesktopRoundings();
  const Atan2Rounding& a = table.Atan2[0];
  EXPECT_TRUE(SameBits(DesktopAtan2(a.Y, a.X + 1), ExactAtan2(a.Y, a.X + 1)));
  EXPECT_TRUE(SameBits(DesktopAtan2(a.X, a.Y), ExactAtan2(a.X, a.Y)));
  const double x = std::nextafter(table.SinCos[0].X, kInf);
  EXPECT_TRUE(SameBits(DesktopSin(x), ExactSin(x)));
  EXPECT_TRUE(SameBits(DesktopCos(x), ExactCos(x)));
}

}  // namespace
}  // namespace zandolin::angles
