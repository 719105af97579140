#pragma once
// Numbers in the frame dump: the shortest decimal that reads back as the same
// double, written as std::to_chars(first, last, value) writes it, for
// standard libraries that have no floating-point to_chars (the WebAssembly
// build's), so a dump is the same byte for byte on every build.

#include <string>

namespace zandolin::shell {

// Fixed or scientific ("1e-05", "1.5e+20"), whichever is shorter, fixed on a
// tie; "-0" for negative zero. value must be finite.
void AppendShortestDouble(std::string& out, double value);

}  // namespace zandolin::shell
