/*
 * Keeps the best results of each stage under a key hashed from the stage's files, and turns them
 * into text and back. ParseProgress collects the records below a heading in a Section and merges
 * it through Progress::Join once the next heading or the end comes. Faulty lines are skipped with
 * a warning and the rest still counts, but a version newer than this code reads ends the parsing.
 * Record adds one clear, and FormatProgress writes the text that ParseProgress takes.
 */
#include "zandolin/formats/Progress.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

#include "zandolin/formats/Look.h"

namespace zandolin::formats {
namespace {

constexpr std::string_view kSpaces = " \t";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSectionWord = "stage";
constexpr std::size_t kKeyDigits = 16;

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) {
    return {};
  }
  // Some other character is known to exist here, so the second search cannot give npos.
  return s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
}

// What the file said, for a message: control bytes shown as '?', cut short,
// so a binary file makes readable warnings.
std::string Quote(std::string_view s) {
  constexpr std::size_t kLongest = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  }
  if (s.size() > kLongest) {
    out += "...";
  }
  return out + "\"";
}

std::optional<int32_t> Count(std::string_view s) {
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The whole text must be a number, so "12x" and an empty text give nothing, as do negative
  // numbers.
  if (ec != std::errc() || end != s.data() + s.size() || n < 0) {
    return std::nullopt;
  }
  return n;
}

bool IsKey(std::string_view s) {
  return s.size() == kKeyDigits && std::all_of(s.begin(), s.end(), [](char c) {
           // Lower case only, which is how StageKey writes its digits; a key in upper case would
           // never match one.
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// Splits at "\n", "\r\n" and a bare "\r" alike: a file moved between
// systems or edited by hand reads the same.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      // "\r\n" is one break. Taken as two, it would add an empty line each time and put the line
      // numbers of the warnings out.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      start = i + 1;
    }
  }
  // A break at the very end starts no further line.
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
  return lines;
}

// The records one section sets, and the line each was set on.
struct Section {
  std::string Key;
  // The line of the heading, or -1 under a heading that was refused, whose records are skipped.
  int32_t Line = 0;
  StageProgress Values;
  // std::less<> lets a string_view be looked up without making a string of it.
  std::map<std::string, int32_t, std::less<>> SetOn;
};

bool Better(const StageProgress& a, const StageProgress& b) {
  // Frames of 0 or less mean no time yet: 900 beats 0, 0 beats nothing, and equal times are no
  // improvement.
  return a.BestFrames > 0 && (b.BestFrames <= 0 || a.BestFrames < b.BestFrames);
}

}  // namespace

std::string StageKey(std::string_view mapBytes, std::string_view enemyBytes) {
  // This is 64-bit FNV-1a: XOR with the byte, then multiply, wrapping at 64 bits. Any change to
  // the constants, the order or the separator gives every stage a new key, and records already
  // saved no longer match.
  uint64_t hash = 0xCBF29CE484222325ULL;
  const auto take = [&hash](unsigned char c) {
    hash ^= c;
    hash *= 0x100000001B3ULL;
  };
  for (const char c : mapBytes) take(static_cast<unsigned char>(c));
  // Without a separator, a byte moved from the end of one file to the start
  // of the other would keep the key.
  take(0xFF);
  take(0x00);
  for (const char c : enemyBytes) take(static_cast<unsigned char>(c));
  // Sixteen digits and the terminating zero. The format pads with zeros, so a small hash still has
  // the length that IsKey demands.
  char digits[kKeyDigits + 1];
  (void)std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

std::string StageName(std::string_view mapText) {
  std::string_view line = mapText.substr(0, mapText.find_first_of("\r\n"));
  if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    line.remove_prefix(kByteOrderMark.size());
  }
  // Text after " -- " is no part of the name: "Stage 3: Blue Lagoon -- notes" ends as "Blue
  // Lagoon".
  if (const auto cut = line.find(" -- "); cut != std::string_view::npos) {
    line = line.substr(0, cut);
  }
  std::string name(Trim(line));
  // "Stage 3 Blue Lagoon", "Stage 3: Blue Lagoon": whoever shows the name
  // numbers the stage itself.
  if (name.size() > 5 && name.compare(0, 5, "Stage") == 0) {
    std::size_t i = 5;
    while (i < name.size() && name[i] == ' ') ++i;
    const std::size_t digits = i;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) != 0) ++i;
    // "Stagecoach" has no number after the word and stays whole.
    if (i > digits) {
      while (i < name.size() && (name[i] == ':' || name[i] == '.' || name[i] == ' ')) ++i;
      // "Stage 3" alone also stays, since cutting it would leave an empty name.
      if (i < name.size()) {
        name.erase(0, i);
      }
    }
  }
  return name;
}

bool Progress::Record(const std::string& key, const StageClear& clear) {
  StageProgress& s = Stages[key];
  // Read before Cleared is set below; the life and hits depend on it.
  const bool first = !s.Cleared;
  const bool newBest = s.BestFrames <= 0 || (clear.Frames > 0 && clear.Frames < s.BestFrames);
  s.Cleared = true;
  if (newBest) {
    s.BestFrames = clear.Frames;
    // The recording belongs to the best time, so both change together. A name that ParseProgress
    // would refuse is dropped, and the old recording goes with the old time.
    s.Recording = IsPlainFileName(clear.Recording) ? clear.Recording : std::string();
  }
  // On a first clear the stored values say nothing yet and are replaced; a stored 0 would
  // otherwise stay the fewest hits for good. Life and hits are judged apart from the time, so the
  // three bests can come from different clears.
  s.BestLife = first ? clear.Life : std::max(s.BestLife, clear.Life);
  s.FewestHits = first ? clear.Hits : std::min(s.FewestHits, clear.Hits);
  return newBest;
}

void Progress::Join(const Progress& other) {
  for (const auto& [key, theirs] : other.Stages) {
    // A stage not known here is taken over whole; try_emplace leaves one that is known untouched.
    auto [at, added] = Stages.try_emplace(key, theirs);
    if (added) {
      continue;
    }
    StageProgress& ours = at->second;
    if (Better(theirs, ours)) {
      ours.BestFrames = theirs.BestFrames;
      ours.Recording = theirs.Recording;
    }
    if (theirs.Cleared) {
      // Cleared is read here and set last, so values of a stage not yet cleared on this side do
      // not compete. If both are cleared, life 3 with 5 hits and life 2 with 1 hit join to life 3
      // and 1 hit.
      ours.BestLife = ours.Cleared ? std::max(ours.BestLife, theirs.BestLife) : theirs.BestLife;
      ours.FewestHits = ours.Cleared ? std::min(ours.FewestHits, theirs.FewestHits) : theirs.FewestHits;
      ours.Cleared = true;
    }
  }
}

int32_t Progress::ClearedCount(const std::vector<std::string>& keys) const {
  int32_t n = 0;
  for (const std::string& key : keys) {
    // find adds no entry for an unknown key. A key listed twice counts twice.
    const auto at = Stages.find(key);
    n += at != Stages.end() && at->second.Cleared ? 1 : 0;
  }
  return n;
}

ProgressText ParseProgress(std::string_view text) {
  ProgressText doc;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  std::optional<Section> section;
  int32_t versionLine = 0;
  const auto warn = [&doc](int32_t line, std::string reason) {
    doc.Warnings.push_back({line, std::move(reason)});
  };
  const auto close = [&] {
    if (section && section->Line > 0) {
      Progress one;
      one.Stages[section->Key] = section->Values;
      // Joined and not assigned, so two sections with the same key merge into the better values.
      doc.Values.Join(one);
      section.reset();
    }
  };
  int32_t number = 0;
  for (const std::string_view raw : Lines(text)) {
    ++number;
    const std::string_view content = Trim(raw);
    if (content.empty() || content.front() == '#' || content.front() == ';') {
      continue;
    }
    if (content.front() == '[') {
      close();
      // A closing bracket means at least two characters, so size - 2 cannot wrap. Without one the
      // inner text is empty and the heading is refused.
      const std::string_view inner =
          content.back() == ']' ? Trim(content.substr(1, content.size() - 2)) : std::string_view();
      const std::size_t space = inner.find_first_of(kSpaces);
      const std::string_view word = inner.substr(0, space);
      const std::string_view key =
          space == std::string_view::npos ? std::string_view() : Trim(inner.substr(space));
      if (word != kSectionWord || !IsKey(key)) {
        warn(number,
             "not a stage's heading: " + Quote(content) +
                 " (\"[stage KEY]\" with a key of 16 hexadecimal digits expected); its records are skipped");
        // The records under it belong to no stage; they are skipped with
        // one message, not one each.
        section = Section{};
        section->Line = -1;
        continue;
      }
      section = Section{std::string(key), number, {}, {}};
      continue;
    }
    const std::size_t eq = content.find('=');
    if (eq == std::string_view::npos) {
      warn(number, "not a record: " + Quote(content) + " (name = value expected)");
      continue;
    }
    const std::string_view name = Trim(content.substr(0, eq));
    const std::string_view value = Trim(content.substr(eq + 1));
    if (!section) {
      // The version counts only above the first heading; below one it is reported as an unknown
      // record.
      if (name != "version") {
        warn(number, "a record before any \"[stage KEY]\" heading: " + Quote(content));
        continue;
      }
      if (versionLine != 0) {
        warn(number, "the version is already given on line " + std::to_string(versionLine));
        continue;
      }
      versionLine = number;
      const auto version = Count(value);
      if (!version || *version < 1) {
        warn(number, "not a version: " + Quote(value));
        continue;
      }
      if (*version > kProgressVersion) {
        warn(number, "written by a newer version of the game (" + std::to_string(*version) +
                         "; this one reads " + std::to_string(kProgressVersion) + ")");
        doc.Values = {};
        // Newer lets the caller tell this from a file that simply holds no records. No section is
        // open at this point, so none is lost by returning.
        doc.Newer = true;
        return doc;
      }
      continue;
    }
    if (section->Line < 0) {
      continue;
    }
    if (const auto at = section->SetOn.find(name); at != section->SetOn.end()) {
      warn(number, std::string(name) + " is already given on line " + std::to_string(at->second) +
                       "; this line is skipped");
      continue;
    }
    StageProgress& s = section->Values;
    bool known = true;
    bool good = true;
    if (name == "cleared") {
      good = value == "yes" || value == "no";
      // Anything but "yes" leaves the stage not cleared.
      s.Cleared = value == "yes";
    } else if (name == "recording") {
      good = IsPlainFileName(value);
      if (good) {
        s.Recording = std::string(value);
      }
    } else if (name == "best-frames" || name == "best-life" || name == "fewest-hits") {
      const auto n = Count(value);
      good = n.has_value();
      if (good) {
        (name == "best-frames" ? s.BestFrames : name == "best-life" ? s.BestLife : s.FewestHits) = *n;
      }
    } else {
      known = false;
    }
    if (!known) {
      warn(number, "unknown record " + Quote(name));
      continue;
    }
    // Noted even when the value is bad, so a second line with the same name is reported as a
    // repeat and not used. Unknown names are not noted and are each reported as unknown.
    section->SetOn.emplace(std::string(name), number);
    if (!good) {
      warn(number, "not a value for " + std::string(name) + ": " + Quote(value));
    }
  }
  // No heading follows the last section, so it has to be merged here.
  close();
  return doc;
}

std::string FormatProgress(const Progress& progress) {
  std::string out =
      "# Zandolin progress, written by the game whenever a stage is cleared.\n"
      "# Each stage is known by a key made from its map and enemy files.\n"
      "version = " +
      std::to_string(kProgressVersion) + "\n";
  for (const auto& [key, s] : progress.Stages) {
    out += "\n[stage " + key + "]\n";
    out += std::string("cleared = ") + (s.Cleared ? "yes" : "no") + "\n";
    out += "best-frames = " + std::to_string(s.BestFrames) + "\n";
    out += "best-life = " + std::to_string(s.BestLife) + "\n";
    out += "fewest-hits = " + std::to_string(s.FewestHits) + "\n";
    // ParseProgress refuses an empty file name with a warning, so the line is left out when there
    // is no recording.
    if (!s.Recording.empty()) {
      out += "recording = " + s.Recording + "\n";
    }
  }
  return out;
}

}  // namespace zandolin::formats
