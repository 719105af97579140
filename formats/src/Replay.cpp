/*
 * Turns the text of a key replay into events ordered by frame, writes the mode and events back as
 * lines of the same form, and builds the key presses that open a given stage. Each line is first
 * tried as a mode line and then as an event, and the first bad line ends the parse with its
 * number. An unreadable last line without a line break is dropped instead, so a recording that was
 * cut off still loads.
 */
#include "zandolin/formats/Replay.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "zandolin/formats/KeyTable.h"

namespace zandolin::formats {

namespace {

// "left, right, up, space, enter": the replay words, for messages.
std::string KeyWords() {
  std::string words;
  for (const KeyRow& row : kKeyTable) {
    words += (words.empty() ? "" : ", ") + std::string(row.ReplayName);
  }
  return words;
}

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
      if (static_cast<unsigned char>(line[i]) < 0x20 || line[i] == 0x7F) {
        reason = "control character in line";
        return false;
      }
      ++i;
    }
    fields.push_back(line.substr(start, i - start));
  }
  return true;
}

// Digits only: no sign, no spaces, no hexadecimal.
template <typename Int>
bool ParseDecimal(std::string_view text, Int& value) {
  // The digit check is needed because from_chars takes a leading minus for signed types. A number
  // too big for Int comes back as an error in ec, so it fails rather than wraps.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The mode of a line whose first field is "mode"; nothing for any other
// line, with reason set when it is a mode line that does not read.
std::optional<ReplayMode> ModeLine(std::string_view line, std::string& reason) {
  if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  std::vector<std::string_view> fields;
  std::string ignored;
  // A control character gives no reason here: the line is passed on as "not a mode line", and
  // ParseReplayLine then reports it.
  if (!SplitFields(line, fields, ignored) || fields.empty() || fields[0] != "mode") {
    return std::nullopt;
  }
  if (fields.size() == 2 && fields[1] == "classic") {
    return ReplayMode::Classic;
  }
  if (fields.size() == 2 && fields[1] == "full") {
    return ReplayMode::Full;
  }
  reason = "expected \"mode classic\" or \"mode full\"";
  return std::nullopt;
}

}  // namespace

// Blank and comment-only lines return true with event empty, so a caller has to test both the
// result and event. On false, reason is set and event stays empty, since it is assigned only after
// all three fields have been read.
bool ParseReplayLine(std::string_view line, std::optional<ReplayEvent>& event, std::string& reason) {
  event.reset();
  if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  // For files with CRLF line ends. When the line has a comment, the carriage return has already
  // gone with it.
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
    e.Event.Action = KeyAction::Down;
  } else if (fields[1] == "up") {
    e.Event.Action = KeyAction::Up;
  } else if (fields[1] == "repeat") {
    e.Event.Action = KeyAction::Repeat;
  } else {
    reason = "event \"" + std::string(fields[1]) + "\" is not down, up or repeat";
    return false;
  }

  const std::string_view key = fields[2];
  // Names are tried before numbers. A number must lie in range: 0 and 65536 both end in the error
  // below.
  if (const KeyRow* named = FindReplayName(key)) {
    e.Event.Key = named->Code;
  } else if (int32_t code = 0; ParseDecimal(key, code) && code >= 1 && code <= kMaxKeyCode) {
    e.Event.Key = code;
  } else {
    reason =
        "key \"" + std::string(key) + "\" is not " + KeyWords() + " or a virtual-key code from 1 to 65535";
    return false;
  }
  event = e;
  return true;
}

// For callers that need only the events; the mode is read and checked all the same, then dropped.
std::optional<std::vector<ReplayEvent>> ParseReplay(std::string_view text, ReplayError& error) {
  auto file = ParseReplayFile(text, error);
  if (!file) {
    return std::nullopt;
  }
  return std::move(file->Events);
}

std::optional<ReplayFile> ParseReplayFile(std::string_view text, ReplayError& error) {
  ReplayFile file;
  bool modeRead = false;
  std::vector<ReplayEvent>& events = file.Events;
  int lineNo = 0;
  size_t pos = 0;
  // Text that ends in a line break leaves pos at text.size(), so no empty extra line is counted.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    ++lineNo;
    std::optional<ReplayEvent> event;
    std::string reason;
    const std::string_view line = text.substr(pos, end - pos);
    // Three outcomes: a mode, a reason without a mode (a malformed mode line), or neither, which
    // sends the line on to ParseReplayLine.
    if (const auto mode = ModeLine(line, reason); mode || !reason.empty()) {
      if (reason.empty() && !events.empty()) {
        reason = "the mode line must come before the first event";
      } else if (reason.empty() && modeRead) {
        reason = "a second mode line";
      }
      // An unfinished "mode fu" at the very end is skipped and file.Mode keeps the value it had.
      if (!reason.empty() && end == text.size()) {
        break;  // torn off by a crash, as below
      }
      if (!reason.empty()) {
        error = {lineNo, reason};
        return std::nullopt;
      }
      // With reason empty, the condition above guarantees that mode holds a value.
      file.Mode = *mode;
      modeRead = true;
      pos = end + 1;
      continue;
    }
    if (!ParseReplayLine(line, event, reason)) {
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
    pos = end + 1;
  }
  // Lines may come out of frame order. The sort is stable because a down and an up on the same
  // frame must keep the order they were written in.
  std::stable_sort(events.begin(), events.end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.Frame < b.Frame; });
  return file;
}

std::string FormatReplayMode(ReplayMode mode) {
  return mode == ReplayMode::Full ? "mode full" : "mode classic";
}

// Gives one line without a line break, in the form ParseReplayLine reads: frame, action, key.
std::string FormatReplayEvent(const ReplayEvent& event, ReplayMode mode) {
  std::string line = std::to_string(event.Frame);
  switch (event.Event.Action) {
    case KeyAction::Down:
      line += " down ";
      break;
    case KeyAction::Repeat:
      line += " repeat ";
      break;
    case KeyAction::Up:
      line += " up ";
      break;
  }
  const KeyRow* named = FindKeyCode(event.Event.Key);
  // Outside full mode, a key that only the full game has is written as its number, which the
  // parser takes as well.
  if (named != nullptr && named->FullGameOnly && mode != ReplayMode::Full) {
    named = nullptr;
  }
  line += named != nullptr ? std::string(named->ReplayName) : std::to_string(event.Event.Key);
  return line;
}

// Each stage past the first costs one press of Right over two frames. For stage 3, Right goes down
// on 1 and 3 and up on 2 and 4, Start goes down on 5 and up on 6, and FirstPlayFrame is 6. A stage
// of 1 or less skips the loop, and FirstPlayFrame is 2.
TitleOpening OpenStage(int32_t stage) {
  TitleOpening opening;
  int64_t frame = 1;
  for (int32_t s = 1; s < stage; ++s) {
    opening.Events.push_back({frame, {KeyAction::Down, KeyCode(GameKey::Right)}});
    opening.Events.push_back({frame + 1, {KeyAction::Up, KeyCode(GameKey::Right)}});
    frame += 2;
  }
  // Enter is still down in the first play frame; it is released before that
  // frame runs, so it cannot pause the game later either.
  opening.Events.push_back({frame, {KeyAction::Down, KeyCode(GameKey::Start)}});
  opening.Events.push_back({frame + 1, {KeyAction::Up, KeyCode(GameKey::Start)}});
  opening.FirstPlayFrame = frame + 1;
  return opening;
}

}  // namespace zandolin::formats
