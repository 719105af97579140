/*
 * Reads the game's texts from "key = text" lines and looks them up with their placeholders filled
 * in. Parse never fails as a whole: a line it cannot use becomes a warning and the others still
 * count. Words::Text tries the chosen catalogue, then the built-in English, then gives the key
 * itself, so a refused line costs only its own translation. The English texts go through the same
 * Parse, once, on first use. The words in force are one shared object, replaced by SetGameWords
 * and read through GameWords.
 */
#include "zandolin/formats/Catalogue.h"

#include <cstdio>
#include <utility>

#include "BuiltInEnglish.h"

namespace zandolin::formats {

namespace {

// The carriage return is here so that lines ending in \r\n parse like the others; \n is not
// needed, as Parse splits on it.
constexpr std::string_view kSpaces = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kLongestKey = 64;
// Counted in bytes as written, before escapes are turned, so \n counts as two.
constexpr size_t kLongestText = 1000;

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kSpaces);
  // substr would throw on npos, so a text of nothing but spaces is answered here.
  if (first == std::string_view::npos) {
    return {};
  }
  return s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
}

// What the player wrote, for a warning: control bytes and bytes above ASCII
// escaped (the warning may go where UTF-8 does not show), cut short.
std::string Quote(std::string_view s) {
  // Counts bytes taken in, not characters put out: an escaped byte becomes four.
  constexpr size_t kLongest = 40;
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < kLongest; ++i) {
    // As unsigned char a byte above ASCII compares as 0x80 or more and prints as two hex digits.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > kLongest) {
    out += "...";
  }
  return out + "\"";
}

// Plain ranges, so the answer does not depend on the locale. Capitals are refused.
bool IsKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// Where the first byte that is not part of well-formed UTF-8 is, or npos.
size_t FirstBadUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t length = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, so they are left out here and the overlong
    // test below needs no two-byte case.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1FU;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0FU;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07U;
    } else {
      return i;
    }
    // A sequence cut off by the end of the text is bad from its first byte, and the loop below may
    // not read past the end.
    if (i + length > s.size()) {
      return i;
    }
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0U) != 0x80U) {
        return i;
      }
      // Each following byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
      code = (code << 6) | (next & 0x3FU);
    }
    // Overlong forms, surrogates and what lies past Unicode.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // E0 80 AF, for one, comes to 0x2F, which is below 0x800 and so overlong.
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

// The text with its escapes turned into what they stand for; false with the
// reason for an escape that is not one.
bool Unescape(std::string_view raw, std::string& out, std::string& reason) {
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    if (i + 1 == raw.size()) {
      reason = "a lone \\ at the end of the text (\\\\ writes a backslash)";
      return false;
    }
    // Both characters are used up together, so two backslashes and an n give a backslash and an n,
    // not a line break.
    const char next = raw[++i];
    if (next == 'n') {
      out += '\n';
    } else if (next == '\\') {
      out += '\\';
    } else {
      // i already stands on the second character, so the quote starts one before it.
      reason = "unknown escape " + Quote(raw.substr(i - 1, 2)) + " (\\n is a line break, \\\\ a backslash)";
      return false;
    }
  }
  return true;
}

}  // namespace

std::string_view LanguageCode(Language language) { return language == Language::Japanese ? "ja" : "en"; }

// Takes exactly the codes LanguageCode gives; names such as "ja_JP" are for LanguageOfLocale.
std::optional<Language> LanguageFromCode(std::string_view code) {
  if (code == "en") return Language::English;
  if (code == "ja") return Language::Japanese;
  return std::nullopt;
}

std::string CatalogueFileName(Language language) {
  return "lang/" + std::string(LanguageCode(language)) + ".txt";
}

// Always gives a language: an empty or unknown locale is English. The third character is looked at
// only when there is one.
Language LanguageOfLocale(std::string_view locale) {
  // "ja", "ja_JP", "ja_JP.UTF-8", "ja_JP.eucJP@..." but not "jam".
  if (locale.substr(0, 2) == "ja" &&
      (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@')) {
    return Language::Japanese;
  }
  return Language::English;
}

// Each line becomes an entry, is passed over as blank or a '#' comment, or adds one warning with
// its line number, counted from 1.
Catalogue Catalogue::Parse(std::string_view text) {
  Catalogue c;
  // Left in place, the mark would become part of the first key and spoil it, or hide a '#' at the
  // start.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  // Where each key first appeared, for the warning about a repeat. std::less<> lets find take a
  // string_view without building a string.
  std::map<std::string, int, std::less<>> firstLine;
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = Trim(text.substr(start, end - start));
    // Without a final line break this lands one past the end, which still stops the loop.
    start = end + 1;
    ++number;
    if (line.empty() || line.front() == '#') {
      continue;
    }
    auto warn = [&](std::string reason) { c.warnings_.push_back({number, std::move(reason)}); };
    // The first '=' divides, so a text may hold more: "a = b = c" gives the key a the text "b =
    // c".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      warn("not a text: " + Quote(line) + " (key = text expected)");
      continue;
    }
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view raw = Trim(line.substr(eq + 1));
    if (key.empty()) {
      warn("a text without a key");
      continue;
    }
    bool plainKey = key.size() <= kLongestKey;
    for (const char ch : key) {
      plainKey = plainKey && IsKeyCharacter(ch);
    }
    if (!plainKey) {
      warn("the key " + Quote(key) + " is not lower-case letters, digits, '.', '_' and '-'");
      continue;
    }
    if (const auto seen = firstLine.find(key); seen != firstLine.end()) {
      warn(std::string(key) + " is already given on line " + std::to_string(seen->second) +
           "; this line is ignored");
      continue;
    }
    // Noted before the text is judged, so a later line with this key is ignored even if this one
    // is refused below.
    firstLine.emplace(std::string(key), number);
    if (raw.empty()) {
      warn(std::string(key) + " has no text");
      continue;
    }
    if (raw.size() > kLongestText) {
      warn(std::string(key) + " has a text longer than " + std::to_string(kLongestText) + " bytes");
      continue;
    }
    if (const size_t bad = FirstBadUtf8(raw); bad != std::string_view::npos) {
      warn(std::string(key) + " has a text that is not UTF-8 (byte " + std::to_string(eq + 2 + bad) +
           " of the line); save the file as UTF-8");
      continue;
    }
    // Looks at the text as written, before Unescape, since the line break an escape makes would
    // itself count as a control character. Tabs are allowed.
    bool control = false;
    for (const char ch : raw) {
      const auto u = static_cast<unsigned char>(ch);
      control = control || (u < 0x20 && ch != '\t') || u == 0x7F;
    }
    if (control) {
      warn(std::string(key) + " has a control character in its text");
      continue;
    }
    std::string value;
    std::string reason;
    if (!Unescape(raw, value, reason)) {
      warn(std::string(key) + ": " + reason);
      continue;
    }
    c.entries_.emplace(std::string(key), std::move(value));
  }
  return c;
}

// The view points into the stored text, so it must not outlive the catalogue.
std::optional<std::string_view> Catalogue::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) {
    return std::nullopt;
  }
  return it->second;
}

// Gives lines such as "lang/ja.txt:12: menu.start has no text; the English text is used".
std::string DescribeCatalogueWarning(std::string_view file, const CatalogueWarning& w) {
  return std::string(file) + ":" + std::to_string(w.Line) + ": " + w.Reason + "; the English text is used";
}

// The names in order, repeats included: "{a} of {b}" gives a and b. A '{' that is never closed
// ends the search.
std::vector<std::string> Placeholders(std::string_view text) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = text.find('{', at)) != std::string_view::npos) {
    const size_t close = text.find('}', at);
    if (close == std::string_view::npos) {
      break;
    }
    out.emplace_back(text.substr(at + 1, close - at - 1));
    at = close + 1;
  }
  return out;
}

Words::Words(Language language, Catalogue chosen) : language_(language), chosen_(std::move(chosen)) {}

// Fills the text in a single pass: a value goes straight to the output and is not searched, so
// braces inside it come out as they are.
std::string Words::Text(std::string_view key, std::initializer_list<Fill> fills) const {
  std::optional<std::string_view> found = chosen_.Find(key);
  if (!found) {
    found = BuiltInEnglish().Find(key);
  }
  if (!found) {
    return std::string(key);
  }
  const std::string_view text = *found;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      const size_t close = text.find('}', i);
      if (close != std::string_view::npos) {
        const std::string_view name = text.substr(i + 1, close - i - 1);
        const Fill* fill = nullptr;
        for (const Fill& f : fills) {
          // The search runs to the end, so when a name is given twice the last value counts.
          fill = f.Name == name ? &f : fill;
        }
        if (fill != nullptr) {
          out += fill->Value;
          i = close + 1;
          continue;
        }
      }
    }
    // Also reached by a '{' that is unclosed or names no fill: it is copied as written, and the
    // search goes on right behind it. With y given, "{x{y}" still has its {y} filled.
    out += text[i];
    ++i;
  }
  return out;
}

const Catalogue& BuiltInEnglish() {
  // Parsed at the first call and kept until the program ends, so Text can hold views into it.
  static const Catalogue english = Catalogue::Parse(kBuiltInEnglish);
  return english;
}

namespace {
Words& CurrentWords() {
  // Made at first use, so start-up code in any source file may ask for the words.
  static Words words;
  return words;
}
}  // namespace

const Words& GameWords() { return CurrentWords(); }

// Changes the object behind references GameWords has already given out. Nothing locks here, so no
// other thread may be reading the words meanwhile.
void SetGameWords(Words words) { CurrentWords() = std::move(words); }

}  // namespace zandolin::formats
