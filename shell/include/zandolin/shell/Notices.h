#pragma once
// The full game's short notices in a corner of the window: what a comfort
// key, the focus or a pad just did, and each warning about the player's
// files, which a player who started the game from a menu never sees on
// standard error.
//
// They change nothing in play, so they live in the shell: a replay plays the
// same whatever was noticed. The presenter draws them in the full game only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zandolin::shell {

enum class NoticeKind : uint8_t {
  FocusPause,   // frames stopped while another window has the focus
  Sound,        // mute or unmute
  Volume,       // the effects' volume stepped (or stayed at an end)
  Fullscreen,   // fullscreen or back to the window
  Pad,          // a pad connected or lost
  FileWarning,  // a line of settings.ini or of a language file was not used
};

struct NoticeRow {
  NoticeKind Kind;
  // How long it shows, from the moment it is first drawn; 0: until Drop.
  uint32_t Ms;
  // A newer one takes the older one's place (pressing - five times shows one
  // volume), instead of queueing behind it.
  bool Replaces;
};

inline constexpr std::array kNoticeTable{
    NoticeRow{NoticeKind::FocusPause, 0, true}, NoticeRow{NoticeKind::Sound, 2000, true},
    NoticeRow{NoticeKind::Volume, 2000, true},  NoticeRow{NoticeKind::Fullscreen, 2000, true},
    NoticeRow{NoticeKind::Pad, 3000, false},    NoticeRow{NoticeKind::FileWarning, 6000, false},
};

[[nodiscard]] const NoticeRow& NoticeFor(NoticeKind kind);

// At most this many file warnings show at once; the rest wait their turn,
// so twenty bad lines of settings.ini are all read in the end rather than
// lost, and a key's notice never waits behind them.
inline constexpr size_t kWarningsShown = 3;

class NoticeBoard {
 public:
  void Raise(NoticeKind kind, std::string text);
  // Takes away every notice of kind (the focus came back).
  void Drop(NoticeKind kind);
  // The lines to show at nowMs (a wrapping millisecond clock), oldest first.
  // A notice's time starts the first time it is shown here.
  [[nodiscard]] std::vector<std::string> Showing(uint32_t nowMs);
  [[nodiscard]] bool Empty() const { return items_.empty(); }

 private:
  struct Item {
    NoticeKind Kind;
    std::string Text;
    bool Shown = false;
    uint32_t Since = 0;
  };
  // The items shown now, by index, oldest first.
  [[nodiscard]] std::vector<size_t> Visible() const;

  std::vector<Item> items_;
};

// A warning as the file readers word it ("FILE:LINE: reason" or "FILE:
// reason") in the player's language, with the file's name only, as a
// notice has little room.
[[nodiscard]] std::string FileWarningNotice(std::string_view message);

}  // namespace zandolin::shell
