// The dump's numbers where the standard library cannot write doubles (the
// WebAssembly build): the same text as std::to_chars, which the native
// build writes with, or the two builds' dumps part.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "zandolin/shell/ShortestDouble.h"

namespace zandolin::shell {
namespace {

std::string Reference(double v) {
  std::array<char, 64> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  (void)ec;
  return {buf.data(), end};
}

std::string Written(double v) {
  std::string out;
  AppendShortestDouble(out, v);
  return out;
}

TEST(ShortestDoubleTest, WritesWhatToCharsWritesAtTheEdges) {
  const double cases[] = {
      // Short, and born of a float (seventeen digits).
      0.0,
      -0.0,
      0.1,
      0.4,
      699.9,
      1.0 / 3.0,
      static_cast<double>(0.4F),
      // Fixed or "1e+05": whichever is shorter.
      100000.0,
      1234567.0,
      1e15,
      1e16,
      0.0001,
      0.00001,
      0.00012,
      // Whole numbers past 2^53, written with every exact digit.
      9007199254740993.0,
      1e22,
      1e23,
      123456789012345680000.0,
      // Subnormal, smallest normal, largest.
      5e-324,
      2.2250738585072014e-308,
      std::numeric_limits<double>::max(),
      // Powers of two, whose interval is narrower below than above.
      std::ldexp(1.0, 60),
      std::ldexp(1.0, -30),
      std::nextafter(std::ldexp(1.0, 60), 0.0),
  };
  for (const double v : cases) {
    EXPECT_EQ(Written(v), Reference(v)) << std::hexfloat << v;
    EXPECT_EQ(Written(-v), Reference(-v)) << std::hexfloat << -v;
  }
}

TEST(ShortestDoubleTest, WritesWhatToCharsWritesForAnyBits) {
  std::mt19937_64 random(20261217);
  int wrong = 0;
  for (int i = 0; i < 100000 && wrong < 5; ++i) {
    const uint64_t bits = random();
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) {
      continue;
    }
    if (Written(v) != Reference(v)) {
      ++wrong;
      ADD_FAILURE() << std::hexfloat << v << ": " << Written(v) << " instead of " << Reference(v);
    }
  }
}

}  // namespace
}  // namespace zandolin::shell
