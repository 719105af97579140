// settings.ini as players edit (and damage) it: the settings reader and the
// writer that puts a changed setting back into the player's own text. The
// input is the file itself; its first byte, when there is one, also picks
// the setting the game changes in it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zandolin/shell/Settings.h"

namespace {

using namespace zandolin::shell;

void Check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

size_t CountLines(std::string_view text) {
  size_t n = 0;
  for (const char c : text) n += c == '\n' ? 1 : 0;
  return n + (text.empty() || text.back() == '\n' ? 0 : 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SettingsText doc = SettingsText::Parse(text);
  const Settings& s = doc.Values();
  // What the game is handed is always a value it can use.
  Check(s.Scale >= 0 && s.Scale <= kMaxScale);
  Check(s.Volume >= 0 && s.Volume <= kMaxVolume);
  Check(s.MusicVolume >= 0 && s.MusicVolume <= kMaxVolume);
  for (const auto& keys : s.Bindings) {
    for (const int32_t code : keys) Check(!ScancodeName(code).empty());
  }
  const size_t lines = CountLines(text);
  int previous = 0;
  for (const SettingsWarning& w : doc.Warnings()) {
    Check(!w.Reason.empty() && w.Reason.size() < 400);
    Check(w.Line > previous && static_cast<size_t>(w.Line) <= lines);
    previous = w.Line;
  }

  // Written back untouched, the text reads as the same settings.
  const std::string same = doc.Text();
  Check(SettingsText::Parse(same).Values() == s);

  // The game changes what the keys can change; the rest of the text stays.
  SettingsText changed = doc;
  Settings wanted = s;
  const uint8_t pick = size > 0 ? data[0] : 0;
  wanted.Fullscreen = (pick & 1) != 0 ? !wanted.Fullscreen : wanted.Fullscreen;
  wanted.Mute = (pick & 2) != 0 ? !wanted.Mute : wanted.Mute;
  wanted.Volume = (pick & 4) != 0 ? (wanted.Volume + 10) % (kMaxVolume + 1) : wanted.Volume;
  changed.Update(wanted);
  const std::string rewritten = changed.Text();
  const SettingsText reread = SettingsText::Parse(rewritten);
  Check(reread.Values() == wanted);
  // Lines are only ever rewritten in place or added at the end.
  Check(CountLines(rewritten) >= CountLines(same));
  Check(CountLines(rewritten) <= CountLines(same) + 3);
  return 0;
}
