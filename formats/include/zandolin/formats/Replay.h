#pragma once
// Key input as text, one event a line: "<frame> <down|up|repeat> <key>", key
// a replay word of the key table (left, right, up, space, enter) or a decimal
// virtual-key code, after an optional line "mode classic|full". '#' starts a comment. The events of frame F
// are handled, in file order, just before frame F runs; frames count from 1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zandolin/formats/KeyEvent.h"

namespace zandolin::formats {

struct ReplayEvent {
  int64_t Frame = 1;
  KeyEvent Event;
};

// One line. True with no event for a blank or comment line; false with the
// reason for a line that is not an event.
[[nodiscard]] bool ParseReplayLine(std::string_view line, std::optional<ReplayEvent>& event,
                                   std::string& reason);

struct ReplayError {
  int Line = 0;  // 1-based
  std::string Reason;
};

// A whole file. The events come out ordered by frame, in file order within a
// frame, so lines written out of frame order still reach their frame. A last
// line that has no line break and does not read is skipped: a recording torn
// off there by a crash.
[[nodiscard]] std::optional<std::vector<ReplayEvent>> ParseReplay(std::string_view text, ReplayError& error);

// Which game a recording was made in. A recording names it in a line
// "mode classic" or "mode full" before its first event; one made before the
// game had modes names none and is played as the classic game.
enum class ReplayMode : uint8_t { Unnamed, Classic, Full };

struct ReplayFile {
  ReplayMode Mode = ReplayMode::Unnamed;
  std::vector<ReplayEvent> Events;
};

// A whole file with its mode line, read as ParseReplay reads the events. A
// mode line after an event, a second one or an unknown mode is an error.
[[nodiscard]] std::optional<ReplayFile> ParseReplayFile(std::string_view text, ReplayError& error);

// The mode line (without its line break) for a recording of that game.
[[nodiscard]] std::string FormatReplayMode(ReplayMode mode);

// The line (without its line break) that ParseReplayLine reads back as event,
// for a recording of the game mode names (the full game's own keys are
// words only in the full game's recordings).
[[nodiscard]] std::string FormatReplayEvent(const ReplayEvent& event, ReplayMode mode = ReplayMode::Unnamed);

// The key input that chooses stage `stage` on the title screen and starts
// it, from program start: Right pressed stage - 1 times, each press a frame
// of its own and let go in the next (the title acts only on a fresh press),
// then Enter.
struct TitleOpening {
  std::vector<ReplayEvent> Events;
  int64_t FirstPlayFrame = 0;  // the program frame in which play of the stage begins
};
[[nodiscard]] TitleOpening OpenStage(int32_t stage);

// A recording is played on this many frames after its last event, so a ball
// still rolling toward the goal gets there.
inline constexpr int64_t kReplayGraceFrames = 600;

// The last frame a recording is played to: its last event's frame (0 with
// none) and the grace after it. Events are ordered by frame.
[[nodiscard]] inline int64_t ReplayEndFrame(const std::vector<ReplayEvent>& events) {
  return (events.empty() ? 0 : events.back().Frame) + kReplayGraceFrames;
}

// Hands out the events of one frame after another.
class ReplayFeed {
 public:
  explicit ReplayFeed(std::vector<ReplayEvent> events) : events_(std::move(events)) {}
  // The events of frame, in order. Frames must be asked for in rising order;
  // events of frames passed over are dropped.
  template <typename Fn>
  void ForFrame(int64_t frame, Fn&& handle) {
    while (next_ < events_.size() && events_[next_].Frame <= frame) {
      if (events_[next_].Frame == frame) {
        handle(events_[next_].Event);
      }
      ++next_;
    }
  }
  // The same, gathered for the game's frame entry; good until the next call.
  [[nodiscard]] const std::vector<KeyEvent>& EventsOf(int64_t frame) {
    frameEvents_.clear();
    ForFrame(frame, [this](const KeyEvent& e) { frameEvents_.push_back(e); });
    return frameEvents_;
  }

 private:
  std::vector<ReplayEvent> events_;
  size_t next_ = 0;
  std::vector<KeyEvent> frameEvents_;
};

}  // namespace zandolin::formats
