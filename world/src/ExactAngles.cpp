#include <cmath>
#include <cstdint>

#include "zandolin/world/Angles.h"

// Correctly rounded atan2, sin and cos in double-double arithmetic: each value
// is carried as an unevaluated sum hi + lo of two doubles (about 106 bits), the
// series below are summed to well under that, and the pair is rounded once at
// the end. Only +, -, * and / of doubles are used (no fused multiply-add), so
// every IEEE machine computes the same bits.

namespace zandolin::angles {
namespace {

struct DD {
  double Hi;
  double Lo;
};

// a + b exactly, for any a and b.
DD TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly, when |a| >= |b| (or a is 0).
DD FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly (Veltkamp's split into 26-bit halves, then Dekker's product).
DD TwoProd(double a, double b) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * a;
  const double ah = ca - (ca - a);
  const double al = a - ah;
  const double cb = kSplit * b;
  const double bh = cb - (cb - b);
  const double bl = b - bh;
  const double p = a * b;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD Add(DD a, DD b) {
  DD s = TwoSum(a.Hi, b.Hi);
  const DD t = TwoSum(a.Lo, b.Lo);
  s = FastTwoSum(s.Hi, s.Lo + t.Hi);
  return FastTwoSum(s.Hi, s.Lo + t.Lo);
}

DD Neg(DD a) { return {-a.Hi, -a.Lo}; }

DD Mul(DD a, DD b) {
  const DD p = TwoProd(a.Hi, b.Hi);
  return FastTwoSum(p.Hi, p.Lo + (a.Hi * b.Lo + a.Lo * b.Hi));
}

DD Div(DD a, DD b) {
  const double q1 = a.Hi / b.Hi;
  DD r = Add(a, Neg(Mul(b, DD{q1, 0.0})));
  const double q2 = r.Hi / b.Hi;
  r = Add(r, Neg(Mul(b, DD{q2, 0.0})));
  const double q3 = r.Hi / b.Hi;
  return Add(FastTwoSum(q1, q2), DD{q3, 0.0});
}

// Sum of c[i] * z^i (c[0] first), by Horner's rule.
template <std::size_t N>
DD Polynomial(const DD (&c)[N], DD z) {
  DD p = c[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) {
    p = Add(Mul(p, z), c[i]);
  }
  return p;
}

// Each constant below is the double nearest the true value and the double
// nearest what remains (computed to 600 bits).
constexpr DD kHalfPi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DD kPi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};

// -1/3!, 1/5!, ... 1/29!: sin r = r + r^3 * P(r^2).
constexpr DD kSinSeries[] = {
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},   {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},  {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},   {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},  {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112}, {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},  {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149}, {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
};

// -1/2!, 1/4!, ... -1/30!: cos r = 1 + r^2 * Q(r^2).
constexpr DD kCosSeries[] = {
    {-0x1.0000000000000p-1, 0.0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {-0x1.3932c5047d60ep-108, -0x1.832b7b530a627p-162},
};

// -1/3, 1/5, ... 1/25: atan u = u + u^3 * A(u^2), for |u| <= 1/32.
constexpr DD kAtanSeries[] = {
    {-0x1.5555555555555p-2, -0x1.5555555555555p-56}, {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {-0x1.2492492492492p-3, -0x1.2492492492492p-57}, {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {-0x1.745d1745d1746p-4, 0x1.745d1745d1746p-59},  {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {-0x1.1111111111111p-4, -0x1.1111111111111p-60}, {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
    {-0x1.af286bca1af28p-5, -0x1.af286bca1af28p-59}, {0x1.8618618618618p-5, 0x1.8618618618618p-59},
    {-0x1.642c8590b2164p-5, -0x1.642c8590b2164p-60}, {0x1.47ae147ae147bp-5, -0x1.eb851eb851eb8p-61},
};

// atan(i/16) for i = 0..16.
constexpr DD kAtanOfSixteenths[] = {
    {0.0, 0.0},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// pi/2 cut into pieces of 30, 30, 30 and 53 bits: k times each of the first
// three is exact for |k| < 2^20.
constexpr double kHalfPi1 = 0x1.921fb54000000p+0;
constexpr double kHalfPi2 = 0x1.10b4611800000p-30;
constexpr double kHalfPi3 = 0x1.313198a000000p-61;
constexpr double kHalfPi4 = 0x1.701b839a25205p-92;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kLargestReduced = 0x1.8p+20;  // k stays under 2^20 below this

// x = k * pi/2 + r with |r| <= pi/4 (a hair more: k comes from a rounded
// product), r to about 2^-105 absolute.
DD Reduce(double x, int32_t& quadrant) {
  const double k = std::floor(x * kTwoOverPi + 0.5);
  quadrant = static_cast<int32_t>(static_cast<int64_t>(k) & 3);
  if (k == 0) {
    return {x, 0.0};
  }
  // x and k * pi/2 are within a factor of two of each other, so this
  // subtraction is exact.
  const double s = x - k * kHalfPi1;
  const DD t = TwoSum(s, -k * kHalfPi2);
  const DD u = TwoSum(t.Hi, -k * kHalfPi3);
  return FastTwoSum(u.Hi, (t.Lo + u.Lo) - k * kHalfPi4);
}

DD SinOfReduced(DD r) {
  const DD r2 = Mul(r, r);
  return Add(r, Mul(Mul(r, r2), Polynomial(kSinSeries, r2)));
}

DD CosOfReduced(DD r) {
  const DD r2 = Mul(r, r);
  return Add(DD{1.0, 0.0}, Mul(r2, Polynomial(kCosSeries, r2)));
}

double Round(DD a) { return a.Hi + a.Lo; }

// atan q for 0 <= q <= 1: atan q = atan c + atan((q - c) / (1 + q c)) with c
// the nearest sixteenth, which leaves |u| <= 1/32 for the series.
DD AtanOfUnit(DD q) {
  const auto i = static_cast<int32_t>(q.Hi * 16.0 + 0.5);
  const double c = i / 16.0;
  const DD u = Div(Add(q, DD{-c, 0.0}), Add(DD{1.0, 0.0}, Mul(q, DD{c, 0.0})));
  const DD u2 = Mul(u, u);
  return Add(kAtanOfSixteenths[i], Add(u, Mul(Mul(u, u2), Polynomial(kAtanSeries, u2))));
}

}  // namespace

double ExactSin(double x) {
  if (!std::isfinite(x)) {
    return x - x;
  }
  // Below 2^-27, x^3/6 is less than half a unit in the last place of x (this
  // also keeps the sign of zero).
  if (std::fabs(x) < 0x1p-27) {
    return x;
  }
  if (std::fabs(x) >= kLargestReduced) {
    return std::sin(x);
  }
  int32_t quadrant = 0;
  const DD r = Reduce(x, quadrant);
  switch (quadrant) {
    case 0:
      return Round(SinOfReduced(r));
    case 1:
      return Round(CosOfReduced(r));
    case 2:
      return Round(Neg(SinOfReduced(r)));
    default:
      return Round(Neg(CosOfReduced(r)));
  }
}

double ExactCos(double x) {
  if (!std::isfinite(x)) {
    return x - x;
  }
  // Below 2^-27, 1 - x^2/2 is nearer 1 than the double below it.
  if (std::fabs(x) < 0x1p-27) {
    return 1.0;
  }
  if (std::fabs(x) >= kLargestReduced) {
    return std::cos(x);
  }
  int32_t quadrant = 0;
  const DD r = Reduce(x, quadrant);
  switch (quadrant) {
    case 0:
      return Round(CosOfReduced(r));
    case 1:
      return Round(Neg(SinOfReduced(r)));
    case 2:
      return Round(Neg(CosOfReduced(r)));
    default:
      return Round(SinOfReduced(r));
  }
}

double ExactAtan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) {
    return x + y;
  }
  const bool left = std::signbit(x);
  if (y == 0) {
    return left ? std::copysign(kPi.Hi, y) : y;
  }
  DD a{};
  if (std::isinf(x) || std::isinf(y)) {
    if (std::isinf(x) && std::isinf(y)) {
      a = left ? DD{0x1.2d97c7f3321d2p+1, 0.0} : DD{0x1.921fb54442d18p-1, 0.0};
    } else if (std::isinf(x)) {
      a = left ? kPi : DD{0.0, 0.0};
    } else {
      a = kHalfPi;
    }
    return std::copysign(Round(a), y);
  }
  if (x == 0) {
    return std::copysign(kHalfPi.Hi, y);
  }
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  if (ay <= ax) {
    a = AtanOfUnit(Div(DD{ay, 0.0}, DD{ax, 0.0}));
  } else {
    a = Add(kHalfPi, Neg(AtanOfUnit(Div(DD{ax, 0.0}, DD{ay, 0.0}))));
  }
  if (left) {
    a = Add(kPi, Neg(a));
  }
  return std::copysign(Round(a), y);
}

}  // namespace zandolin::angles
