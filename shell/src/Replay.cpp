/*
 * Reads and writes replay text, one key event a line as frame, action and key. ParseReplay cuts
 * the text into lines, hands each to ParseReplayLine and sorts the events by frame.
 * FormatReplayEvent is the way back, using the same key names.
 */
#include "zandolin/shell/Replay.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace zandolin::shell {

namespace {

struct KeyName {
  std::string_view Name;
  int32_t Code;
};
// Used in both directions, so names and codes must each be unique.
constexpr std::array<KeyName, 5> kKeyNames{{
    {"left", 37},
    {"right", 39},
    {"up", 38},
    {"space", 32},
    {"enter", 13},
}};

constexpr int32_t kMaxKeyCode = 0xFFFF;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at spaces and tabs; any other control character is an error.
bool SplitFields(std::string_view line, std::vector<std::string_view>& fields, std::string& reason) {
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) {
      // The cast keeps bytes from 0x80 up from counting as negative, and so as control characters,
      // where char is signed.
      if (static_cast<unsigned char>(line[i]) < 0x20 || line[i] == 0x7F) {
        reason = "control character in line";
        return false;
      }
      ++i;
    }
    // The fields are views into the line and are valid only as long as its text is.
    fields.push_back(line.substr(start, i - start));
  }
  return true;
}

// Digits only: no sign, no spaces, no hexadecimal.
template <typename Int>
bool ParseDecimal(std::string_view text, Int& value) {
  // Checked first because from_chars would take a minus sign for a signed type. It also makes sure
  // that the text is not empty.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  // A number too large for Int comes back with an error code, so it is refused and not cut down.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Has three outcomes: false with a reason for a bad line, true with an event, and true with no
// event for a blank or comment line. Callers must therefore check event as well.
bool ParseReplayLine(std::string_view line, std::optional<ReplayEvent>& event, std::string& reason) {
  event.reset();
  if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  // Lets files with CRLF line breaks be read, as ParseReplay splits at the line feed alone.
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  std::vector<std::string_view> fields;
  if (!SplitFields(line, fields, reason)) {
    return false;
  }
  if (fields.empty()) {
    return true;
  }
  if (fields.size() != 3) {
    reason = "expected \"<frame> <down|up|repeat> <key>\", found " + std::to_string(fields.size()) +
             " field" + (fields.size() == 1 ? "" : "s");
    return false;
  }

  ReplayEvent e;
  if (!ParseDecimal(fields[0], e.Frame) || e.Frame < 1) {
    reason = "frame \"" + std::string(fields[0]) + "\" is not a frame number (1 or more)";
    return false;
  }

  if (fields[1] == "down") {
    e.Event.Action = platform::KeyAction::Down;
  } else if (fields[1] == "up") {
    e.Event.Action = platform::KeyAction::Up;
  } else if (fields[1] == "repeat") {
    e.Event.Action = platform::KeyAction::Repeat;
  } else {
    reason = "event \"" + std::string(fields[1]) + "\" is not down, up or repeat";
    return false;
  }

  const std::string_view key = fields[2];
  const auto named =
      std::find_if(kKeyNames.begin(), kKeyNames.end(), [&](const KeyName& k) { return k.Name == key; });
  if (named != kKeyNames.end()) {
    // A name and its number mean the same key: "left" and "37" both give 37.
    e.Event.Key = named->Code;
  } else if (int32_t code = 0; ParseDecimal(key, code) && code >= 1 && code <= kMaxKeyCode) {
    e.Event.Key = code;
  } else {
    reason = "key \"" + std::string(key) +
             "\" is not left, right, up, space, enter or a virtual-key code from 1 to 65535";
    return false;
  }
  event = e;
  return true;
}

// Stops at the first bad line and reports its number, counted from 1 with blank and comment lines
// included. Empty text gives an empty list, not an error.
std::optional<std::vector<ReplayEvent>> ParseReplay(std::string_view text, ReplayError& error) {
  std::vector<ReplayEvent> events;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    ++lineNo;
    std::optional<ReplayEvent> event;
    std::string reason;
    if (!ParseReplayLine(text.substr(pos, end - pos), event, reason)) {
      // A last line without its line break that does not read is one cut
      // short by a crash while it was being recorded: what came before is
      // the whole session up to then.
      if (end == text.size()) {
        break;
      }
      error = {lineNo, reason};
      return std::nullopt;
    }
    if (event) {
      events.push_back(*event);
    }
    // For a last line without a break this passes the end of the text, which ends the loop.
    pos = end + 1;
  }
  // Stable, so events of the same frame keep their order in the file; a down and an up in one
  // frame must not change places.
  std::stable_sort(events.begin(), events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.Frame < b.Frame; });
  return events;
}

std::string FormatReplayEvent(const ReplayEvent& event) {
  std::string line = std::to_string(event.Frame);
  switch (event.Event.Action) {
    case platform::KeyAction::Down:
      line += " down ";
      break;
    case platform::KeyAction::Repeat:
      line += " repeat ";
      break;
    case platform::KeyAction::Up:
      line += " up ";
      break;
  }
  const auto named = std::find_if(kKeyNames.begin(), kKeyNames.end(),
                                  [&](const KeyName& k) { return k.Code == event.Event.Key; });
  // Prefers the name, so 32 is written as "space"; a code outside the table is written as its
  // number. ParseReplayLine reads both forms.
  line += named != kKeyNames.end() ? std::string(named->Name) : std::to_string(event.Event.Key);
  return line;
}

}  // namespace zandolin::shell
