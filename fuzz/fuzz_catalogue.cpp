// A language file as a translator writes (and damages) it. Whatever the
// text, the reader keeps only keys and texts the game can show, and a
// warning for each line it could not use.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zandolin/formats/Catalogue.h"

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
  const Catalogue c = Catalogue::Parse(text);
  size_t lines = 0;
  for (const char ch : text) lines += ch == '\n' ? 1 : 0;
  lines += text.empty() || text.back() == '\n' ? 0 : 1;

  for (const auto& [key, value] : c.Entries()) {
    Check(!key.empty() && key.size() <= 64);
    for (const char ch : key) {
      Check((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' || ch == '-');
    }
    Check(!value.empty() && value.size() <= 1000);
    for (const char ch : value) {
      const auto u = static_cast<unsigned char>(ch);
      Check(u >= 0x20 || ch == '\t' || ch == '\n');
    }
    // Filling in never loses the text.
    const Words words(Language::Japanese, c);
    Check(!words.Text(key, {{"stage", "3"}}).empty());
  }
  int previous = 0;
  for (const CatalogueWarning& w : c.Warnings()) {
    Check(!w.Reason.empty() && w.Reason.size() < 400);
    Check(w.Line > previous && static_cast<size_t>(w.Line) <= lines);
    for (const char ch : w.Reason) Check(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F);
    previous = w.Line;
  }
  Check(Catalogue::Parse(text).Entries() == c.Entries());
  return 0;
}
