#include <cmath>

#include "zandolin/world/Angles.h"

// The desktop build: the C library's own results, which the pinned dumps and
// recordings were made with.
namespace zandolin::angles {

double Atan2(double y, double x) { return std::atan2(y, x); }
SinCos SinAndCos(double x) { return {std::sin(x), std::cos(x)}; }

}  // namespace zandolin::angles
