// Replay files as players might write or damage them: the replay reader.
// The input is the file itself, so the shipped replays are seeds as they are.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/formats/Replay.h"

namespace {

using namespace zandolin::formats;

void Check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

size_t LineCount(std::string_view text) {
  size_t lines = 0;
  for (size_t pos = 0; pos < text.size(); ++lines) {
    const size_t end = text.find('\n', pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReplayError error;
  const std::optional<ReplayFile> file = ParseReplayFile(text, error);
  if (!file) {
    // The message names a line of the file and says what is wrong with it.
    Check(error.Line >= 1 && static_cast<size_t>(error.Line) <= LineCount(text));
    Check(!error.Reason.empty());
    return 0;
  }
  const std::vector<ReplayEvent>* events = &file->Events;
  Check(events->size() <= LineCount(text));
  int64_t lastFrame = 1;
  // A named mode is written back first, as a recording writes it.
  std::string written = file->Mode == ReplayMode::Unnamed ? "" : FormatReplayMode(file->Mode) + "\n";
  for (const ReplayEvent& e : *events) {
    // Handed out frame by frame, so they must come in frame order.
    Check(e.Frame >= lastFrame);
    lastFrame = e.Frame;
    Check(e.Event.Key >= 1 && e.Event.Key <= 0xFFFF);
    // What --record writes reads back as the same event.
    const std::string line = FormatReplayEvent(e);
    std::optional<ReplayEvent> back;
    std::string reason;
    Check(ParseReplayLine(line, back, reason) && back.has_value());
    Check(back->Frame == e.Frame && back->Event.Action == e.Event.Action && back->Event.Key == e.Event.Key);
    written += line + "\n";
  }
  // A whole file written back reads as the same events in the same order.
  ReplayError again;
  const auto rereadFile = ParseReplayFile(written, again);
  Check(rereadFile.has_value() && rereadFile->Mode == file->Mode);
  const auto* reread = &rereadFile->Events;
  Check(reread->size() == events->size());
  for (size_t i = 0; i < events->size(); ++i) {
    Check((*reread)[i].Frame == (*events)[i].Frame && (*reread)[i].Event.Key == (*events)[i].Event.Key &&
          (*reread)[i].Event.Action == (*events)[i].Event.Action);
  }
  return 0;
}
