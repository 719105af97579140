#pragma once
// 32-bit arithmetic that wraps the way the game's integers always have,
// without the undefined behaviour of signed overflow in C++.

#include <cmath>
#include <cstdint>

namespace zandolin {

[[nodiscard]] constexpr int32_t Add32(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

[[nodiscard]] constexpr int32_t Sub32(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

[[nodiscard]] constexpr int32_t Neg32(int32_t a) noexcept {
  return static_cast<int32_t>(0U - static_cast<uint32_t>(a));
}

// Integer division truncating toward zero; INT32_MIN / -1 wraps to INT32_MIN
// instead of trapping.
[[nodiscard]] constexpr int32_t Div32(int32_t a, int32_t b) noexcept {
  if (b == -1) {
    return Neg32(a);
  }
  return a / b;
}

// Trunc of a double into a 32-bit position. The value is truncated toward zero
// into 64 bits and its low 32 bits are kept, as a 64-bit truncation stored
// into a 32-bit integer does. Values beyond the 64-bit range and NaN have no
// 64-bit result; they give 0 (the low half of the processor's "integer
// indefinite" value).
[[nodiscard]] inline int32_t TruncToInt32(double v) noexcept {
  constexpr double kTwo63 = 9223372036854775808.0;
  if (!(v > -kTwo63 && v < kTwo63)) {
    return 0;
  }
  const auto whole = static_cast<int64_t>(v);  // truncates toward zero
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

// Frac(v) = v - Trunc(v); keeps the sign of v.
[[nodiscard]] inline double Frac(double v) noexcept { return v - std::trunc(v); }

}  // namespace zandolin
