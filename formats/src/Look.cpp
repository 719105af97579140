/*
 * Turns the text of a look file into settings and a list of warnings. ParseLook cuts the text into
 * lines and hands them in order to one Reader, which splits a line at '=', finds the key and
 * passes the value to that key's method. A value that fails its checks leaves a warning with its
 * line number and the reading goes on, so one bad line costs only itself. Settings are stored only
 * once the whole value has passed. Between calls the Reader keeps the current line number and the
 * line where each single-use key was first given.
 */
#include "zandolin/formats/Look.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zandolin::formats {
namespace {

// Longer lines are no look anybody wrote; they are not read into keys.
constexpr size_t kMaxLineLength = 1000;
constexpr size_t kMaxNameLength = 64;

std::string_view Trim(std::string_view s) {
  // '\r' counts as a blank because ParseLook cuts at '\n' only, which leaves it at the end of
  // lines from a "\r\n" file.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Words(std::string_view s) {
  // The words are views into the text given, so they must not outlive it. A blank text gives an
  // empty list, which callers test for before they read the first word.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // Only ASCII letters change, so the result does not depend on the locale and UTF-8 bytes pass
  // through untouched.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

// Quoted for a message, cut short and with control bytes shown as '?', so a
// damaged file cannot make a warning unreadable.
std::string Quote(std::string_view s) {
  constexpr size_t kShown = 40;
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < kShown; ++i) {
    // As a plain char that is signed, a byte from 0x80 up would be negative, fall below 0x20 and
    // show as '?'. The cast keeps UTF-8 text readable.
    const auto c = static_cast<unsigned char>(s[i]);
    out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
  }
  if (s.size() > kShown) out += "...";
  return out + "\"";
}

bool ParseInt(std::string_view s, int32_t& value) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12px"
  // reads 12 but is refused.
  return ec == std::errc() && end == s.data() + s.size();
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
bool ParseFraction(std::string_view s, double& value) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars also takes "inf" and "nan". A NaN would slip through a range test such as < 0.0 or
  // > 1.0, since both comparisons are false for it, so it is refused here.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}
#else
// A standard library without floating-point from_chars (the WebAssembly
// build's): strtod reads the same decimals to the same nearest double, once
// the text is known to be one that from_chars takes whole, with no sign
// other than a leading minus, no spaces and no hexadecimal.
bool ParseFraction(std::string_view s, double& value) {
  size_t i = s.empty() || s[0] != '-' ? 0 : 1;
  // Moves the shared index over a run of digits and tells how many there were.
  const auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
  // "-" fail.
  size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != s.size()) return false;
  // strtod needs a terminating zero, which a view does not promise.
  const std::string text(s);
  // strtod sets errno on a range error but never clears it, so a value left by an earlier call
  // would refuse a good number. With it cleared, "1e999" is refused for being out of range.
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  return errno == 0 && std::isfinite(value);
}
#endif

enum class Key : uint8_t { Tiles, Sky, Backdrop, Darkness, Music };
// In the order of Key: a name's index here is cast to its Key, so a new key must go to the same
// place in both.
constexpr std::array<std::string_view, 5> kKeyNames{"tiles", "sky", "backdrop", "darkness", "music"};

class Reader {
 public:
  LookFile Out;

  // Lines must come in file order with numbers from 1, since 0 stands for "not given yet" in
  // firstLine_.
  void Line(int number, std::string_view line) {
    line_ = number;
    if (line.size() > kMaxLineLength) {
      Warn("the line is longer than " + std::to_string(kMaxLineLength) + " characters; it is ignored");
      return;
    }
    line = Trim(line);
    if (line.empty() || line.front() == '#') {
      return;
    }
    // The first '=' splits the line; later ones stay in the value.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      Warn("not a \"name = value\" line: " + Quote(line));
      return;
    }
    const std::string name = Lower(Trim(line.substr(0, eq)));
    const std::string_view value = Trim(line.substr(eq + 1));
    const auto* found = std::find(kKeyNames.begin(), kKeyNames.end(), name);
    if (found == kKeyNames.end()) {
      Warn("unknown name " + Quote(name) + "; the line is ignored");
      return;
    }
    const auto key = static_cast<Key>(found - kKeyNames.begin());
    // Each backdrop line adds a layer, so that key may repeat. For the others the first line
    // counts, even when its value is then refused, because it is noted before the value is read.
    if (key != Key::Backdrop) {
      int& first = firstLine_[static_cast<size_t>(key)];
      if (first != 0) {
        Warn(name + " was given on line " + std::to_string(first) + " already; this line is ignored");
        return;
      }
      first = number;
    }
    switch (key) {
      case Key::Tiles:
        Tiles(value);
        break;
      case Key::Sky:
        Sky(value);
        break;
      case Key::Backdrop:
        Backdrop(value);
        break;
      case Key::Darkness:
        Dark(value);
        break;
      case Key::Music:
        Music(value);
        break;
    }
  }

 private:
  void Warn(std::string reason) { Out.Warnings.push_back(LookWarning{line_, std::move(reason)}); }

  void Tiles(std::string_view value) {
    if (Lower(value) == "plain") {
      return;
    }
    // A tile set is a name and not a file, so the dot that IsPlainFileName allows is refused here.
    if (!IsPlainFileName(value) || value.find('.') != std::string_view::npos) {
      Warn("tiles needs the name of a tile set (letters, digits, '-', '_'), not " + Quote(value) +
           "; the game's own pictures are used");
      return;
    }
    Out.Look.Tiles = Lower(value);
    Out.Look.TilesLine = line_;
  }

  void Sky(std::string_view value) {
    const auto words = Words(value);
    // Both colours are read into a local array first, so a bad second colour does not leave a new
    // top with an old bottom.
    std::array<uint32_t, 2> colours{};
    bool good = words.size() == 1 || words.size() == 2;
    for (size_t i = 0; good && i < words.size(); ++i) {
      const auto c = ParseColour(words[i]);
      good = c.has_value();
      if (good) colours[i] = *c;
    }
    if (!good) {
      Warn("sky needs one colour or two (top and bottom) as #RRGGBB, not " + Quote(value) +
           "; the plain sky is used");
      return;
    }
    Out.Look.SkyTop = colours[0];
    // One colour fills both ends, which gives a plain sky.
    Out.Look.SkyBottom = words.size() == 2 ? colours[1] : colours[0];
  }

  void Backdrop(std::string_view value) {
    const auto words = Words(value);
    if (words.empty() || words.size() > 4) {
      Warn("backdrop needs a picture, then a parallax, an anchor and tile or once, not " + Quote(value) +
           "; the layer is left out");
      return;
    }
    // The layer is built here and added at the very end, so a fault in a later word leaves nothing
    // half done. "hills.png 0.3 -40 once" gives parallax 0.3, anchor Pixels at y -40 and no
    // tiling.
    BackdropLayer layer;
    layer.Line = line_;
    if (!IsPlainFileName(words[0])) {
      Warn("backdrop needs a picture's file name without folders, not " + Quote(words[0]) +
           "; the layer is left out");
      return;
    }
    layer.Picture = std::string(words[0]);
    if (words.size() > 1 &&
        (!ParseFraction(words[1], layer.Parallax) || layer.Parallax < 0.0 || layer.Parallax > 1.0)) {
      Warn("a backdrop's parallax is a number from 0 to 1, not " + Quote(words[1]) +
           "; the layer is left out");
      return;
    }
    // Only the parallax gets its default here; an anchor or tiling not given keeps what
    // BackdropLayer starts with.
    if (words.size() <= 1) layer.Parallax = 0.5;
    if (words.size() > 2) {
      const std::string anchor = Lower(words[2]);
      if (anchor == "top") {
        layer.Anchor = BackdropAnchor::Top;
      } else if (anchor == "middle") {
        layer.Anchor = BackdropAnchor::Middle;
      } else if (anchor == "bottom") {
        layer.Anchor = BackdropAnchor::Bottom;
      } else if (ParseInt(anchor, layer.AnchorY) && layer.AnchorY >= -2000 && layer.AnchorY <= 2000) {
        layer.Anchor = BackdropAnchor::Pixels;
      } else {
        Warn("a backdrop's anchor is top, middle, bottom or a y from -2000 to 2000, not " + Quote(words[2]) +
             "; the layer is left out");
        return;
      }
    }
    if (words.size() > 3) {
      const std::string tiling = Lower(words[3]);
      if (tiling != "tile" && tiling != "once") {
        Warn("a backdrop is drawn tile or once, not " + Quote(words[3]) + "; the layer is left out");
        return;
      }
      layer.Tiled = tiling == "tile";
    }
    // Checked last, so a faulty line is told its own fault and only accepted layers count towards
    // the limit.
    if (Out.Look.Backdrops.size() >= kMaxBackdrops) {
      Warn("a stage has at most three backdrops; this one is left out");
      return;
    }
    Out.Look.Backdrops.push_back(std::move(layer));
  }

  void Dark(std::string_view value) {
    const auto words = Words(value);
    const std::string kind = words.empty() ? std::string() : Lower(words[0]);
    int32_t percent = 0;
    if (kind == "none" && words.size() == 1) {
      return;
    }
    // Both darkening kinds take three words with the percent second. The word count is tested
    // first, because words[1] and words[2] exist only then.
    const bool percentGood =
        words.size() == 3 && ParseInt(words[1], percent) && percent >= 0 && percent <= 100;
    if (kind == "ball" && percentGood) {
      int32_t radius = 0;
      if (ParseInt(words[2], radius) && radius >= 0 && radius <= kMaxLightRadius) {
        Out.Look.Dark = Darkness::AroundBall;
        Out.Look.DarkPercent = percent;
        Out.Look.LightRadius = radius;
        return;
      }
    } else if (kind == "tint" && percentGood) {
      // "tint 50 #102030" stores Tint, 50 and 0x102030. A bad colour, like a bad radius above,
      // falls through to the one warning at the end.
      if (const auto colour = ParseColour(words[2])) {
        Out.Look.Dark = Darkness::Tint;
        Out.Look.DarkPercent = percent;
        Out.Look.TintColour = *colour;
        return;
      }
    }
    Warn("darkness is none, ball PERCENT RADIUS or tint PERCENT #RRGGBB, not " + Quote(value) +
         "; the stage is not darkened");
  }

  void Music(std::string_view value) {
    if (Lower(value) == "none") {
      return;
    }
    if (!IsPlainFileName(value)) {
      Warn("music needs a track's file name without folders, not " + Quote(value) + "; the stage is silent");
      return;
    }
    // The case is kept, unlike that of a tile set's name.
    Out.Look.Music = std::string(value);
    Out.Look.MusicLine = line_;
  }

  // Set by Line before anything else, so that Warn and the key methods can note it without being
  // passed it.
  int line_ = 0;
  std::array<int, kKeyNames.size()> firstLine_{};
};

}  // namespace

bool IsPlainFileName(std::string_view name) {
  // With separators refused below and no leading dot, neither a path nor ".." can pass; "a..b"
  // can. ParseProgress and Progress::Record use the same test for recording names.
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

std::optional<uint32_t> ParseColour(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Exactly six digits give at most 24 bits, so the sum below cannot overflow. "#FF8000" and
  // "FF8000" both give 0xFF8000.
  if (text.size() != 6) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16U + digit;
  }
  return value;
}

LookFile ParseLook(std::string_view text) {
  // A byte-order mark from an editor is no part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Reader reader;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Without a newline end is npos, and substr then takes the rest as the last line.
    reader.Line(++number, text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  // Out is a member and not a local variable, so without the move it would be copied.
  return std::move(reader.Out);
}

std::string LookFileName(int32_t stageNo) { return "Look" + std::to_string(stageNo) + ".ini"; }

std::string DescribeLookWarning(std::string_view file, const LookWarning& w) {
  std::string out(file);
  // A line of 0 or less means no particular line and is left out; otherwise the text reads like
  // "Look3.ini:7: reason".
  if (w.Line > 0) out += ":" + std::to_string(w.Line);
  return out + ": " + w.Reason;
}

}  // namespace zandolin::formats
