#include "zandolin/world/Angles.h"

// The WebAssembly build: its C library rounds differently from the desktop's,
// so it plays with the desktop's results wherever they are known.
namespace zandolin::angles {

double Atan2(double y, double x) { return DesktopAtan2(y, x); }
SinCos SinAndCos(double x) { return {DesktopSin(x), DesktopCos(x)}; }

}  // namespace zandolin::angles
