// The full game's notices: which raise replaces which, how long each shows
// from the moment it is first drawn, how a queue of file warnings is shown
// three at a time, and how a warning is worded.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zandolin/shell/Notices.h"

namespace zandolin::shell {
namespace {

// One step of a script: raise a notice, drop a kind, or look at a time.
struct Step {
  enum class Do : uint8_t { Raise, Drop, Look } What;
  // Milliseconds, read by Look steps alone. It is 32 bits wide and unsigned, so a script can run
  // past the wrap.
  uint32_t At = 0;
  // Used by Raise and Drop. A Look asks for the whole board, so the Sound it carries is never
  // read.
  NoticeKind Kind = NoticeKind::Sound;
  std::string Text;                 // Raise
  std::vector<std::string> Expect;  // Look
};

// Raise and Drop leave the time at 0 because the board is not told when they happen: Showing is
// the one call that gives it a time.
Step Raise(NoticeKind kind, std::string text) { return {Step::Do::Raise, 0, kind, std::move(text), {}}; }
Step Drop(NoticeKind kind) { return {Step::Do::Drop, 0, kind, {}, {}}; }
Step Look(uint32_t at, std::vector<std::string> expect) {
  return {Step::Do::Look, at, NoticeKind::Sound, {}, std::move(expect)};
}

struct NoticeCase {
  // Printed when a look fails. The names hold spaces and commas, which GoogleTest does not accept
  // in a test's name, so the suite below names its cases by index.
  const char* Name;
  std::vector<Step> Steps;
};

class NoticeScriptTest : public ::testing::TestWithParam<NoticeCase> {};

// Plays one script on one board, in order. A Look is more than a check: the first Showing after a
// raise starts that notice's time, so adding, moving or removing a Look can change what later ones
// must expect.
TEST_P(NoticeScriptTest, ShowsWhatItShouldForAsLongAsItShould) {
  NoticeBoard board;
  int look = 0;
  for (const Step& s : GetParam().Steps) {
    switch (s.What) {
      case Step::Do::Raise:
        board.Raise(s.Kind, s.Text);
        break;
      case Step::Do::Drop:
        board.Drop(s.Kind);
        break;
      case Step::Do::Look:
        // EXPECT lets the script go on after a failure, and the look number, counted from 0, tells
        // which of several looks went wrong.
        EXPECT_EQ(board.Showing(s.At), s.Expect) << GetParam().Name << ", look " << look;
        ++look;
        break;
    }
  }
}

using K = NoticeKind;
// 256 ms before the 32-bit clock wraps. Adding 1999 gives 1743 and adding 2000 gives 1744, so both
// later looks have a smaller time than the first, and an end time compared with a plain "less
// than" would go wrong.
constexpr uint32_t kNearWrap = 0xFFFFFF00U;

// A notice still shows one millisecond before its time is up and is gone at the exact end. Drawn
// at 1000, a mute is there at 2999 and not at 3000; pads last 3000 and warnings 6000. Waiting
// costs a warning nothing: w4 is first drawn at 6000, so it ends at 12000. The limit of three
// counts warnings alone, which is why a mute appears as a fourth line and leaves at 2000 while the
// warnings stay.
INSTANTIATE_TEST_SUITE_P(
    Scripts, NoticeScriptTest,
    ::testing::Values(NoticeCase{"mute shows two seconds",
                                 {Raise(K::Sound, "Sound off"), Look(1000, {"Sound off"}),
                                  Look(2999, {"Sound off"}), Look(3000, {})}},
                      NoticeCase{"its time starts when first drawn, not when raised",
                                 {Raise(K::Fullscreen, "Fullscreen"), Look(50000, {"Fullscreen"}),
                                  Look(51999, {"Fullscreen"}), Look(52000, {})}},
                      NoticeCase{"a newer volume replaces the older and starts afresh",
                                 {Raise(K::Volume, "Volume 90 %"), Look(0, {"Volume 90 %"}),
                                  Raise(K::Volume, "Volume 80 %"), Look(1500, {"Volume 80 %"}),
                                  Look(3000, {"Volume 80 %"}), Look(3500, {})}},
                      NoticeCase{"unmute replaces mute but not the volume",
                                 {Raise(K::Volume, "Volume 50 %"), Raise(K::Sound, "Sound off"),
                                  Raise(K::Sound, "Sound on"), Look(0, {"Volume 50 %", "Sound on"})}},
                      NoticeCase{"two pads each have their line",
                                 {Raise(K::Pad, "connected: A"), Raise(K::Pad, "connected: B"),
                                  Look(0, {"connected: A", "connected: B"}),
                                  Look(2999, {"connected: A", "connected: B"}), Look(3000, {})}},
                      NoticeCase{"warnings three at a time, the next after one ends",
                                 {Raise(K::FileWarning, "w1"), Raise(K::FileWarning, "w2"),
                                  Raise(K::FileWarning, "w3"), Raise(K::FileWarning, "w4"),
                                  Raise(K::FileWarning, "w5"), Look(0, {"w1", "w2", "w3"}),
                                  Look(5999, {"w1", "w2", "w3"}), Look(6000, {"w4", "w5"}),
                                  Look(11999, {"w4", "w5"}), Look(12000, {})}},
                      NoticeCase{"a mute never waits behind a queue of warnings",
                                 {Raise(K::FileWarning, "w1"), Raise(K::FileWarning, "w2"),
                                  Raise(K::FileWarning, "w3"), Raise(K::FileWarning, "w4"),
                                  Raise(K::Sound, "Sound off"), Look(0, {"w1", "w2", "w3", "Sound off"}),
                                  Look(2000, {"w1", "w2", "w3"}), Look(6000, {"w4"})}},
                      NoticeCase{"the focus pause stays until the focus comes back",
                                 {Raise(K::FocusPause, "Paused"), Look(0, {"Paused"}),
                                  Look(600000, {"Paused"}), Drop(K::FocusPause), Look(600001, {})}},
                      NoticeCase{"the clock wraps while one shows",
                                 {Raise(K::Sound, "Sound off"), Look(kNearWrap, {"Sound off"}),
                                  Look(kNearWrap + 1999U, {"Sound off"}), Look(kNearWrap + 2000U, {})}}),
    [](const ::testing::TestParamInfo<NoticeCase>& param) { return "Case" + std::to_string(param.index); });

struct WordingCase {
  // A path, perhaps a colon and a line number, then a colon, a space and the text.
  const char* Message;
  const char* Notice;
};

class FileWarningNoticeTest : public ::testing::TestWithParam<WordingCase> {};

// The path is cut to its last part and a number after it becomes ", line N"; the text after that
// is kept word for word.
TEST_P(FileWarningNoticeTest, NamesTheFileAndLineShortly) {
  EXPECT_EQ(FileWarningNotice(GetParam().Message), GetParam().Notice);
}

// A folder may have a colon in its name, so the first colon does not always end the path:
// "/a:b/settings.ini: 25 more problems" must still give settings.ini. The 25 there belongs to the
// text and must not be read as a line number. A message with no colon comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Wordings, FileWarningNoticeTest,
    ::testing::Values(
        WordingCase{"/home/p/.config/zandolin/settings.ini:3: scale must be auto; the default is used",
                    "settings.ini, line 3: scale must be auto; the default is used"},
        WordingCase{"lang/ja.txt:12: no \"=\" in the line", "ja.txt, line 12: no \"=\" in the line"},
        // No line: the file alone.
        WordingCase{"lang/ja.txt: missing; the texts are English", "ja.txt: missing; the texts are English"},
        WordingCase{"/a:b/settings.ini: 25 more problems", "settings.ini: 25 more problems"},
        WordingCase{"no colon at all", "no colon at all"}));

}  // namespace
}  // namespace zandolin::shell
