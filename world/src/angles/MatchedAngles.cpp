#include "zandolin/world/Angles.h"

// The WebAssembly build: its C library rounds differently from the desktop's,
// so it plays with the desktop's results wherever they are known.
namespace zandolin::angles {

double Atan2(double y, double x) { return DesktopAtan2(y, x); }
double Sin(double x) { return DesktopSin(x); }
double Cos(double x) { return DesktopCos(x); }

}  // namespace zandolin::angles
