// Preloaded into the desktop program by measure_roundings.py: appends each
// atan2, sin, cos and sincos the program itself makes (not its libraries)
// with its arguments and the C library's results to $ANGLE_CALLS, as five
// doubles: which (0 atan2, 1 sin, 2 cos, 3 sincos), two arguments, two results.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>

static FILE* calls;

static int FromProgram(void* at) {
  Dl_info info;
  struct link_map* map = NULL;
  // The program's own map has an empty name.
  return dladdr1(at, &info, (void**)&map, RTLD_DL_LINKMAP) && map && map->l_name[0] == '\0';
}

static void Record(void* at, int which, double a, double b, double r1, double r2) {
  if (!FromProgram(at)) {
    return;
  }
  if (!calls) {
    const char* path = getenv("ANGLE_CALLS");
    calls = fopen(path ? path : "angle-calls.bin", "ab");
    if (!calls) {
      abort();
    }
  }
  const double row[5] = {which, a, b, r1, r2};
  fwrite(row, sizeof row, 1, calls);
}

double atan2(double y, double x) {
  static double (*next)(double, double);
  if (!next) next = (double (*)(double, double))dlsym(RTLD_NEXT, "atan2");
  const double r = next(y, x);
  Record(__builtin_return_address(0), 0, y, x, r, 0);
  return r;
}

double sin(double x) {
  static double (*next)(double);
  if (!next) next = (double (*)(double))dlsym(RTLD_NEXT, "sin");
  const double r = next(x);
  Record(__builtin_return_address(0), 1, x, 0, r, 0);
  return r;
}

double cos(double x) {
  static double (*next)(double);
  if (!next) next = (double (*)(double))dlsym(RTLD_NEXT, "cos");
  const double r = next(x);
  Record(__builtin_return_address(0), 2, x, 0, r, 0);
  return r;
}

void sincos(double x, double* s, double* c) {
  static void (*next)(double, double*, double*);
  if (!next) next = (void (*)(double, double*, double*))dlsym(RTLD_NEXT, "sincos");
  next(x, s, c);
  Record(__builtin_return_address(0), 3, x, 0, *s, *c);
}

__attribute__((destructor)) static void Close(void) {
  if (calls) fclose(calls);
}
