#!/usr/bin/env python3
"""Where the desktop's C library rounds atan2, sin and cos the other way.

    measure_roundings.py ZANDOLIN DATA [OUTPUT]

Plays every pinned run (each shipped stage's replay and the seeded random
players, in the classic and the full game) with the desktop program ZANDOLIN,
recording each atan2, sin, cos and sincos it makes and the C library's
result (record_calls.c, preloaded). Each result is compared with the correctly
rounded value (mpmath, 300 bits), and every argument where they differ is
written to OUTPUT (default world/src/DesktopRoundings.cpp), the table the
WebAssembly build corrects its own correctly rounded results with.
Needs gcc and python3-mpmath.
"""
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "golden"))
import golden  # noqa: E402
import mpmath  # noqa: E402

mpmath.mp.prec = 300


def nearest(v):
    return float(v)  # mpmath rounds to nearest, ties to even


def record(program, data, scratch):
    shim = os.path.join(scratch, "record_calls.so")
    subprocess.run(["gcc", "-O2", "-shared", "-fPIC", os.path.join(HERE, "record_calls.c"), "-o", shim, "-ldl"],
                   check=True)
    log = os.path.join(scratch, "calls.bin")
    env = dict(os.environ, LD_PRELOAD=shim, ANGLE_CALLS=log)
    for name, args, _shots in golden.cases(data):
        for mode in ("--classic", "--full"):
            subprocess.run([program, "--data", data, "--headless", mode, "--dump", os.path.join(scratch, "d.jsonl")]
                           + args, env=env, check=True)
        print("recorded", name, file=sys.stderr)
    with open(log, "rb") as f:
        return set(struct.iter_unpack("5d", f.read()))


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    program, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    output = sys.argv[3] if len(sys.argv) == 4 else os.path.join(ROOT, "world", "src", "DesktopRoundings.cpp")
    with tempfile.TemporaryDirectory() as scratch:
        calls = record(program, data, scratch)
    atan2, sin, cos = {}, {}, {}
    for which, a, b, r1, r2 in calls:
        which = int(which)
        if which == 0:
            atan2[(a, b)] = r1
        if which in (1, 3):
            sin[a] = r1
        if which == 2:
            cos[a] = r1
        if which == 3:
            cos[a] = r2
    atan2_rows = sorted((y, x, r) for (y, x), r in atan2.items()
                        if nearest(mpmath.atan2(mpmath.mpf(y), mpmath.mpf(x))) != r)
    apart = {x for x, r in sin.items() if nearest(mpmath.sin(mpmath.mpf(x))) != r}
    apart |= {x for x, r in cos.items() if nearest(mpmath.cos(mpmath.mpf(x))) != r}
    sincos_rows = []
    for x in sorted(apart):
        s = sin.get(x, nearest(mpmath.sin(mpmath.mpf(x))))
        c = cos.get(x, nearest(mpmath.cos(mpmath.mpf(x))))
        sincos_rows.append((x, s, c))
    with open(output, "w") as out:
        out.write("// Written by tools/angles/measure_roundings.py: do not edit.\n")
        out.write("// Of %d atan2 and %d sin/cos arguments the pinned runs reach on the desktop,\n"
                  % (len(atan2), len(set(sin) | set(cos))))
        out.write("// these are where its C library's result is not the correctly rounded one.\n")
        out.write("#include <algorithm>\n#include <iterator>\n#include <tuple>\n\n")
        out.write('#include "zandolin/world/Angles.h"\n\nnamespace zandolin::angles {\nnamespace {\n\n')
        out.write("constexpr Atan2Rounding kAtan2[] = {\n")
        for y, x, r in atan2_rows:
            out.write("    {%s, %s, %s},\n" % (y.hex(), x.hex(), r.hex()))
        out.write("};\n\nconstexpr SinCosRounding kSinCos[] = {\n")
        for x, s, c in sincos_rows:
            out.write("    {%s, %s, %s},\n" % (x.hex(), s.hex(), c.hex()))
        out.write("};\n\n")
        out.write(LOOKUPS)
    print("%d atan2 and %d sin/cos arguments apart, written to %s" % (len(atan2_rows), len(sincos_rows), output))


LOOKUPS = """const SinCosRounding* FindSinCos(double x) {
  const auto* it = std::lower_bound(std::begin(kSinCos), std::end(kSinCos), x,
                                    [](const SinCosRounding& r, double v) { return r.X < v; });
  return it != std::end(kSinCos) && it->X == x ? it : nullptr;
}

}  // namespace

DesktopRoundings MeasuredDesktopRoundings() { return {kAtan2, std::size(kAtan2), kSinCos, std::size(kSinCos)}; }

double DesktopAtan2(double y, double x) {
  const auto* it = std::lower_bound(std::begin(kAtan2), std::end(kAtan2), std::tuple(y, x),
                                    [](const Atan2Rounding& r, const std::tuple<double, double>& v) {
                                      return std::tuple(r.Y, r.X) < v;
                                    });
  return it != std::end(kAtan2) && it->Y == y && it->X == x ? it->Result : ExactAtan2(y, x);
}

double DesktopSin(double x) {
  const SinCosRounding* r = FindSinCos(x);
  return r ? r->Sin : ExactSin(x);
}

double DesktopCos(double x) {
  const SinCosRounding* r = FindSinCos(x);
  return r ? r->Cos : ExactCos(x);
}

}  // namespace zandolin::angles
"""

if __name__ == "__main__":
    main()
