// The replay file format: what a line may say, and how a file is read.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "zandolin/formats/Replay.h"

namespace zandolin::formats {
namespace {

using formats::KeyAction;

struct GoodLine {
  const char* Text;
  std::optional<ReplayEvent> Event;  // nothing: blank or comment
};

class ReplayGoodLineTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ReplayGoodLineTest, Reads) {
  std::optional<ReplayEvent> event;
  std::string reason;
  ASSERT_TRUE(ParseReplayLine(GetParam().Text, event, reason)) << reason;
  // This has to stop the test on a mismatch: the block below checks the parsed event and then
  // dereferences the expected one too, which would be undefined if that were empty.
  ASSERT_EQ(event.has_value(), GetParam().Event.has_value());
  if (event) {
    EXPECT_EQ(event->Frame, GetParam().Event->Frame);
    EXPECT_EQ(event->Event.Action, GetParam().Event->Event.Action);
    EXPECT_EQ(event->Event.Key, GetParam().Event->Event.Key);
  }
}

// The first rows tie the key names to their codes (left 37, up 38, right 39, space 32, enter 13);
// a bare number such as 90 is taken as the code itself, up to 65535. Runs of spaces and tabs count
// as one gap, and a trailing comment or carriage return is dropped. Frame 123456789012 does not
// fit in 32 bits, so Frame has to be a wider type.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayGoodLineTest,
    ::testing::Values(GoodLine{"1 down left", ReplayEvent{1, {KeyAction::Down, 37}}},
                      GoodLine{"2 up right", ReplayEvent{2, {KeyAction::Up, 39}}},
                      GoodLine{"3 repeat up", ReplayEvent{3, {KeyAction::Repeat, 38}}},
                      GoodLine{"4 down space", ReplayEvent{4, {KeyAction::Down, 32}}},
                      GoodLine{"5 down enter", ReplayEvent{5, {KeyAction::Down, 13}}},
                      GoodLine{"6 down 90", ReplayEvent{6, {KeyAction::Down, 90}}},
                      GoodLine{"7 down 65535", ReplayEvent{7, {KeyAction::Down, 65535}}},
                      GoodLine{"  8\tdown   enter  ", ReplayEvent{8, {KeyAction::Down, 13}}},
                      GoodLine{"9 up left # let go", ReplayEvent{9, {KeyAction::Up, 37}}},
                      GoodLine{"10 up left\r", ReplayEvent{10, {KeyAction::Up, 37}}},
                      GoodLine{"123456789012 down up", ReplayEvent{123456789012, {KeyAction::Down, 38}}},
                      GoodLine{"", std::nullopt}, GoodLine{"   \t ", std::nullopt},
                      GoodLine{"# a comment", std::nullopt}, GoodLine{"\r", std::nullopt}));

class ReplayBadLineTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ReplayBadLineTest, IsRejectedWithAReason) {
  std::optional<ReplayEvent> event;
  std::string reason;
  EXPECT_FALSE(ParseReplayLine(GetParam(), event, reason));
  EXPECT_FALSE(reason.empty());
  // The event starts out empty, so this shows that a refused line leaves no half-read event with
  // the caller.
  EXPECT_FALSE(event.has_value());
}

// The rows stand just outside what the good lines allow: key codes 0 and 65536 on either side of 1
// to 65535, signs even when positive, words in another case, and a vertical tab, which does not
// separate words as a tab does. 0x25 is 37, the code of left, but hexadecimal is not read.
INSTANTIATE_TEST_SUITE_P(Lines, ReplayBadLineTest,
                         ::testing::Values("0 down left",  // frames count from 1
                                           "-1 down left", "+1 down left", "x down left", "1.5 down left",
                                           "99999999999999999999 down left",  // beyond any frame count
                                           "1 press left", "1 DOWN left", "1 down", "1 down left extra",
                                           "down left", "1 down 0", "1 down 65536", "1 down -37",
                                           "1 down 0x25", "1 down leftish", "1 down Left", "1 down\vleft"));

// Comment and blank lines count towards the line number: the comment is 1, the line ending in a
// carriage return 2, the blank 3, "2 up enter" 4, so the bad word is on 5. The reason has to quote
// that word.
TEST(ReplayFileTest, NamesTheLineOfTheFirstBadLine) {
  ReplayError error;
  EXPECT_FALSE(ParseReplay("# replay\n1 down enter\r\n\n2 up enter\n3 sideways enter\n4 down left\n", error));
  EXPECT_EQ(error.Line, 5);
  EXPECT_NE(error.Reason.find("sideways"), std::string::npos);
}

// The sort by frame must be stable. Frame 5 has three events spread over the text, and if "up
// left" came before "down left" the key would end up held.
TEST(ReplayFileTest, KeepsFileOrderWithinAFrameAndSortsFrames) {
  ReplayError error;
  const auto events = ParseReplay("5 down left\n2 down enter\n5 up left\n2 up enter\n5 down right", error);
  ASSERT_TRUE(events);
  std::vector<std::string> lines;
  for (const auto& e : *events) lines.push_back(FormatReplayEvent(e));
  EXPECT_EQ(lines, (std::vector<std::string>{"2 down enter", "2 up enter", "5 down left", "5 up left",
                                             "5 down right"}));
}

TEST(ReplayFileTest, FeedHandsOutEachFrameOnce) {
  ReplayError error;
  auto events = ParseReplay("1 down left\n3 up left\n3 down 90\n4 up 90\n", error);
  ASSERT_TRUE(events);
  ReplayFeed feed(std::move(*events));
  std::vector<int32_t> seen;
  auto collect = [&](const formats::KeyEvent& e) { seen.push_back(e.Key); };
  feed.ForFrame(1, collect);
  EXPECT_EQ(seen, std::vector<int32_t>{37});
  feed.ForFrame(2, collect);
  feed.ForFrame(3, collect);
  EXPECT_EQ(seen, (std::vector<int32_t>{37, 37, 90}));
  // Asking again for a frame already handed out adds nothing, so the list stays at the three keys
  // of frames 1 and 3, and the event of frame 4 is still waiting.
  feed.ForFrame(3, collect);
  EXPECT_EQ(seen.size(), 3U);
}

TEST(ReplayFileTest, GatheredFeedDropsPassedFramesAndEndsAfterTheGrace) {
  ReplayError error;
  auto events = ParseReplay("2 down left\n2 down up\n4 up left\n9 up up\n", error);
  ASSERT_TRUE(events);
  // The end is taken from the last event's frame, here 9, plus the grace; a replay without events
  // counts as ending at frame 0. Both calls come before the events are moved into the feed.
  EXPECT_EQ(ReplayEndFrame(*events), 9 + kReplayGraceFrames);
  EXPECT_EQ(ReplayEndFrame({}), kReplayGraceFrames);
  ReplayFeed feed(std::move(*events));
  const auto keys = [&](int64_t frame) {
    std::vector<int32_t> out;
    for (const KeyEvent& e : feed.EventsOf(frame)) out.push_back(e.Key);
    return out;
  };
  EXPECT_EQ(keys(2), (std::vector<int32_t>{37, 38}));
  EXPECT_TRUE(keys(3).empty());  // the last frame's events are not handed out again
  EXPECT_TRUE(keys(5).empty());  // frame 4 was passed over
  // Passing over frame 4 dropped its "up left" but nothing later, so frame 9 still gives its
  // single key, 38.
  EXPECT_EQ(keys(9), std::vector<int32_t>{38});
}

TEST(ReplayFileTest, ModeLineNamesTheGame) {
  struct Case {
    const char* Text;
    ReplayMode Mode;
  };
  // A file without a mode line is accepted as Unnamed, and comments may stand before the mode line
  // or after its word. The last text has no newline at its end, unlike the misspelt mode lines
  // refused in the next test.
  for (const Case& c : {Case{"1 down enter\n", ReplayMode::Unnamed},  // older than the full game
                        Case{"# made by hand\nmode full\n1 down enter\n", ReplayMode::Full},
                        Case{"mode classic # the old game\r\n1 down enter\n", ReplayMode::Classic},
                        Case{"mode full\n", ReplayMode::Full},
                        // Torn off by a crash while the mode line was written.
                        Case{"mode fu", ReplayMode::Unnamed}}) {
    ReplayError error;
    const auto file = ParseReplayFile(c.Text, error);
    ASSERT_TRUE(file) << c.Text << ": " << error.Reason;
    EXPECT_EQ(file->Mode, c.Mode) << c.Text;
  }
  EXPECT_EQ(FormatReplayMode(ReplayMode::Full), "mode full");
  EXPECT_EQ(FormatReplayMode(ReplayMode::Classic), "mode classic");
}

TEST(ReplayFileTest, ModeLineOutOfPlaceIsRefusedWithItsLine) {
  struct Case {
    const char* Text;
    int Line;
  };
  for (const Case& c :
       {Case{"1 down enter\nmode full\n2 up enter\n", 2}, Case{"mode full\nmode classic\n", 2},
        Case{"mode\n1 down enter\n", 1}, Case{"mode Full\n", 1}, Case{"mode full classic\n", 1}}) {
    ReplayError error;
    EXPECT_FALSE(ParseReplayFile(c.Text, error)) << c.Text;
    EXPECT_EQ(error.Line, c.Line) << c.Text;
    EXPECT_FALSE(error.Reason.empty());
    EXPECT_FALSE(ParseReplay(c.Text, error)) << "the events alone are refused the same";
  }
}

TEST(ReplayFileTest, RecordedLinesReadBack) {
  for (const ReplayEvent& e : {ReplayEvent{1, {KeyAction::Down, 13}}, ReplayEvent{2, {KeyAction::Repeat, 38}},
                               ReplayEvent{3, {KeyAction::Up, 255}}, ReplayEvent{4, {KeyAction::Down, 32}}}) {
    const std::string line = FormatReplayEvent(e);
    std::optional<ReplayEvent> back;
    std::string reason;
    ASSERT_TRUE(ParseReplayLine(line, back, reason)) << line << ": " << reason;
    // A true result is not enough here, since blank and comment lines also parse without giving an
    // event.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Frame, e.Frame);
    EXPECT_EQ(back->Event.Action, e.Event.Action);
    EXPECT_EQ(back->Event.Key, e.Event.Key);
  }
}

// To move the choice, right is pressed and released once per stage after the first, then enter
// starts the game. Stage 3 takes two such pairs in frames 1 to 4 and enter in 5 and 6. Play begins
// in the frame where enter is released, which is 2 for stage 1 and 6 for stage 3.
TEST(ReplayFileTest, OpeningChoosesTheStageWithFreshPressesThenStartsIt) {
  struct Case {
    int32_t Stage;
    const char* Lines;
    int64_t FirstPlayFrame;
  };
  for (const Case& c :
       {Case{1, "1 down enter|2 up enter|", 2},
        Case{3, "1 down right|2 up right|3 down right|4 up right|5 down enter|6 up enter|", 6}}) {
    const TitleOpening opening = OpenStage(c.Stage);
    std::string lines;
    for (const ReplayEvent& e : opening.Events) {
      lines += FormatReplayEvent(e) + "|";
    }
    EXPECT_EQ(lines, c.Lines) << "stage " << c.Stage;
    EXPECT_EQ(opening.FirstPlayFrame, c.FirstPlayFrame) << "stage " << c.Stage;
  }
}

}  // namespace
}  // namespace zandolin::formats
