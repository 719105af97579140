// Look<N>.ini as a stage maker writes (and damages) it. Whatever the text,
// the reader hands back a look the drawing can use as it is, and a warning
// for each line it could not use.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zandolin/formats/Look.h"

namespace {

using namespace zandolin::formats;

void Check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LookFile f = ParseLook(text);
  const StageLook& l = f.Look;
  size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  lines += text.empty() || text.back() == '\n' ? 0 : 1;

  Check(l.SkyTop <= 0xFFFFFFU && l.SkyBottom <= 0xFFFFFFU && l.TintColour <= 0xFFFFFFU);
  Check(l.Tiles.empty() || IsPlainFileName(l.Tiles));
  Check(l.Music.empty() || IsPlainFileName(l.Music));
  Check(l.Backdrops.size() <= kMaxBackdrops);
  for (const BackdropLayer& b : l.Backdrops) {
    Check(IsPlainFileName(b.Picture));
    Check(b.Parallax >= 0.0 && b.Parallax <= 1.0);
    Check(b.Line >= 1 && static_cast<size_t>(b.Line) <= lines);
  }
  Check(l.DarkPercent >= 0 && l.DarkPercent <= 100);
  Check(l.LightRadius >= 0 && l.LightRadius <= kMaxLightRadius);
  int previous = 0;
  for (const LookWarning& w : f.Warnings) {
    Check(!w.Reason.empty() && w.Reason.size() < 400);
    Check(w.Line >= previous && w.Line >= 1 && static_cast<size_t>(w.Line) <= lines);
    for (const char c : w.Reason) Check(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
    previous = w.Line;
  }
  // Reading is a function of the text alone.
  Check(ParseLook(text).Look == l);
  return 0;
}
