/*
 * Checks the 32-bit helpers at their edges: turning a double into an integer, adding, subtracting
 * and dividing with wrap-around, and taking a signed fraction.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "zandolin/world/Wrap.h"

namespace zandolin {
namespace {

struct TruncCase {
  double In;
  int32_t Out;
};

TEST(TruncToInt32, TruncatesTowardZeroAndWrapsBeyond32Bits) {
  // Beyond the range the low 32 bits remain: 4294967297.5 truncates to 2^32 + 1, leaving 1.
  const TruncCase cases[] = {
      {2.7, 2},
      {-2.7, -2},
      {-0.5, 0},
      {2147483647.9, 2147483647},
      {2147483648.0, std::numeric_limits<int32_t>::min()},  // low 32 bits of 2^31
      {4294967297.5, 1},
      {-2147483649.0, 2147483647},
      {1e30, 0},
      {-1e30, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TruncToInt32(c.In), c.Out) << "Trunc(" << c.In << ")";
  }
}

TEST(Wrap32, AddSubtractAndDivideWrapWithoutOverflow) {
  EXPECT_EQ(Add32(std::numeric_limits<int32_t>::max(), 1), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Sub32(std::numeric_limits<int32_t>::min(), 1), std::numeric_limits<int32_t>::max());
  // The true quotient, 2^31, does not fit in int32_t; C++ leaves the plain division undefined.
  EXPECT_EQ(Div32(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Div32(-7, 4), -1);
  EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
  EXPECT_DOUBLE_EQ(Frac(2.75), 0.75);
}

}  // namespace
}  // namespace zandolin
