#include "zandolin/shell/ShortestDouble.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zandolin::shell {

namespace {

// A decimal significand with its power of ten: value = Digits x 10^Power.
struct Decimal {
  uint64_t Digits = 0;
  int Power = 0;
};

double ValueOf(Decimal d) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%llue%d", static_cast<unsigned long long>(d.Digits), d.Power);
  return std::strtod(text.data(), nullptr);
}

// A decimal of precision significant digits that reads back as a (positive,
// finite), if there is one. The one nearest to a is tried first (printf's
// correct rounding); where a power of two narrows the interval below a, the
// one just beyond it on the other side can be the only one that reads back.
bool ReadsBack(double a, int precision, Decimal& found) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%.*e", precision - 1, a);
  Decimal nearest;
  int exponent = 0;
  for (const char* c = text.data(); *c != '\0'; ++c) {
    if (*c >= '0' && *c <= '9') {
      nearest.Digits = nearest.Digits * 10 + static_cast<uint64_t>(*c - '0');
    } else if (*c == 'e') {
      exponent = std::atoi(c + 1);
      break;
    }
  }
  nearest.Power = exponent - (precision - 1);
  if (std::strtod(text.data(), nullptr) == a) {
    found = nearest;
    return true;
  }
  for (const uint64_t step : {uint64_t{1}, ~uint64_t{0}}) {
    const Decimal other{nearest.Digits + step, nearest.Power};
    if (other.Digits != 0 && ValueOf(other) == a) {
      found = other;
      return true;
    }
  }
  return false;
}

// The fewest significant digits that read back as a. Whatever reads back
// with n digits does with n + 1 (one more zero), so the count is searched
// by halves; seventeen always do.
Decimal Shortest(double a) {
  // Whole numbers below 2^53 (most of a dump) need every digit of theirs
  // and no other: neighbouring doubles there are at most 1 apart.
  if (a < 9007199254740992.0 && a == std::floor(a)) {
    return Decimal{static_cast<uint64_t>(a), 0};
  }
  // Most fractions in play are sums of tenths or born of floats, fifteen to
  // seventeen digits: asked first, they settle in one or two tries.
  int low = 1;
  int high = 17;
  Decimal best;
  if (ReadsBack(a, 15, best)) {
    high = 15;
  } else if (ReadsBack(a, 16, best)) {
    return best;
  } else {
    (void)ReadsBack(a, 17, best);
    return best;
  }
  while (low < high) {
    const int middle = (low + high) / 2;
    Decimal d;
    if (ReadsBack(a, middle, d)) {
      best = d;
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return best;
}

std::string Written(double a) {
  Decimal d = Shortest(a);
  while (d.Digits % 10 == 0) {
    d.Digits /= 10;
    ++d.Power;
  }
  const std::string digits = std::to_string(d.Digits);
  const int count = static_cast<int>(digits.size());
  // The power of ten of the first digit.
  const int leading = d.Power + count - 1;

  std::string scientific = digits.substr(0, 1);
  if (count > 1) {
    scientific += '.';
    scientific += digits.substr(1);
  }
  scientific += leading < 0 ? "e-" : "e+";
  const int magnitude = std::abs(leading);
  if (magnitude < 10) {
    scientific += '0';
  }
  scientific += std::to_string(magnitude);

  std::string fixed;
  if (d.Power >= 0) {
    // A whole number, written with every digit exact as printf writes it;
    // below 2^53 those are the digits found.
    if (a < 9007199254740992.0) {
      fixed = std::to_string(static_cast<uint64_t>(a));
    } else {
      std::array<char, 400> whole{};
      std::snprintf(whole.data(), whole.size(), "%.0f", a);
      fixed = whole.data();
    }
  } else if (leading >= 0) {
    fixed = digits.substr(0, static_cast<size_t>(leading + 1)) + "." +
            digits.substr(static_cast<size_t>(leading + 1));
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-leading - 1), '0') + digits;
  }
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace

void AppendShortestDouble(std::string& out, double value) {
  if (std::signbit(value)) {
    out += '-';
  }
  const double a = std::fabs(value);
  if (a == 0.0) {
    out += '0';
    return;
  }
  // A dump writes the same numbers frame after frame (the gravity, enemies
  // standing still), and finding the digits takes a few round trips through
  // the C library: the last text of each of a few slots is kept.
  struct Slot {
    uint64_t Bits = 0;
    std::string Text;
  };
  constexpr size_t kSlots = 1024;
  thread_local std::array<Slot, kSlots> kept;
  uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  Slot& slot = kept[(bits ^ (bits >> 29)) % kSlots];
  if (slot.Bits != bits || slot.Text.empty()) {
    slot.Bits = bits;
    slot.Text = Written(a);
  }
  out += slot.Text;
}

}  // namespace zandolin::shell
