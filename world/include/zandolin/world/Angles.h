#pragma once

#include <cstddef>

// The angles enemies steer by. A chaser heads along atan2 of its distance to
// the ball and a flier along its heading; the last bit of these results
// decides where an enemy stands many frames later, so every build must get
// the same bits or a recording plays differently.
//
// The desktop build takes them from the C library (the recordings and dumps
// the game pins were made that way). The WebAssembly build's C library rounds
// a few results the other way, so it takes the game's own correctly rounded
// functions instead, corrected where the desktop's library is known to round
// otherwise (Desktop* below). Which of the two a build uses is chosen by the
// build, not in the code.
namespace zandolin::angles {

struct SinCos {
  double Sin;
  double Cos;
};

[[nodiscard]] double Atan2(double y, double x);
// Both at once: every caller wants both, and the C library computes them
// together for little more than one.
[[nodiscard]] SinCos SinAndCos(double x);

// Correctly rounded: the double nearest the true value, except perhaps when
// the true value lies within about 2^-40 of a unit in the last place from a
// halfway point between two doubles (the sums carry about 100 bits; no
// argument the game was measured to reach comes nearer than 2^-22). Sin and
// Cos pass arguments of magnitude 1.5 * 2^20 or more (never reached in play)
// to the C library.
[[nodiscard]] double ExactAtan2(double y, double x);
[[nodiscard]] double ExactSin(double x);
[[nodiscard]] double ExactCos(double x);

// The desktop's C library's result wherever it was measured to differ from
// the correctly rounded one, and the correctly rounded one everywhere else.
[[nodiscard]] double DesktopAtan2(double y, double x);
[[nodiscard]] double DesktopSin(double x);
[[nodiscard]] double DesktopCos(double x);

// The measured differences, sorted by their arguments.
struct Atan2Rounding {
  double Y;
  double X;
  double Result;
};
struct SinCosRounding {
  double X;
  double Sin;
  double Cos;
};
struct DesktopRoundings {
  const Atan2Rounding* Atan2;
  std::size_t Atan2Count;
  const SinCosRounding* SinCos;
  std::size_t SinCosCount;
};
[[nodiscard]] DesktopRoundings MeasuredDesktopRoundings();

}  // namespace zandolin::angles
