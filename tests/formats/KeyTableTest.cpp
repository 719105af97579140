// The key table as the replay format reads it: every row's word and code,
// and the keys and pad controls the game does not know.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/formats/Replay.h"

namespace zandolin::formats {
namespace {

// Writes each row's key in full mode, then parses both that line and one with the decimal code,
// and expects the row's code from each. A row whose word or code is shared with another key would
// fail here.
TEST(KeyTableTest, EveryRowsWordAndCodeReadBackAsTheSameKey) {
  for (const KeyRow& row : kKeyTable) {
    SCOPED_TRACE(std::string(row.ReplayName));
    const std::string written = FormatReplayEvent({7, {KeyAction::Down, row.Code}}, ReplayMode::Full);
    EXPECT_EQ(written, "7 down " + std::string(row.ReplayName));
    for (const std::string& line : {written, "7 down " + std::to_string(row.Code)}) {
      std::optional<ReplayEvent> event;
      std::string reason;
      // ASSERT stops the test on a refused line, since the event read below would be empty.
      ASSERT_TRUE(ParseReplayLine(line, event, reason)) << reason;
      ASSERT_TRUE(event.has_value());
      EXPECT_EQ(event->Event.Key, row.Code);
    }
  }
}

// Down and Esc are the full game's: a classic recording writes them as the
// codes it always did.
TEST(KeyTableTest, TheFullGamesKeysAreWordsOnlyInItsRecordings) {
  const struct {
    ReplayMode Mode;
    const char* Down;
    const char* Esc;
  } cases[] = {{ReplayMode::Full, "2 down down", "2 up esc"},
               {ReplayMode::Classic, "2 down 40", "2 up 27"},
               {ReplayMode::Unnamed, "2 down 40", "2 up 27"}};
  // Code 40 is "down" and 27 is "esc" in full mode only. The check after the loop shows that
  // classic mode still writes words for other keys: 37 is "left".
  for (const auto& c : cases) {
    EXPECT_EQ(FormatReplayEvent({2, {KeyAction::Down, 40}}, c.Mode), c.Down);
    EXPECT_EQ(FormatReplayEvent({2, {KeyAction::Up, 27}}, c.Mode), c.Esc);
  }
  EXPECT_EQ(FormatReplayEvent({2, {KeyAction::Down, 37}}, ReplayMode::Classic), "2 down left");
}

TEST(KeyTableTest, AKeyOfNoRowIsWrittenAsItsCodeAndPlaysNoPart) {
  for (const int32_t code : {0, 65, 0xFF}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(FindKeyCode(code), nullptr);
    EXPECT_EQ(KeyPart(code), std::nullopt);
  }
  // No mode is passed, so the default applies. With no word to write, the key appears as its
  // decimal code.
  EXPECT_EQ(FormatReplayEvent({1, {KeyAction::Up, 65}}), "1 up 65");
}

TEST(KeyTableTest, AnUnknownWordIsRefusedNamingEveryWord) {
  std::optional<ReplayEvent> event;
  std::string reason;
  EXPECT_FALSE(ParseReplayLine("1 down jump", event, reason));
  // The whole message is compared, so a new word in the table changes this text too.
  EXPECT_EQ(
      reason,
      "key \"jump\" is not left, right, up, space, enter, down, esc or a virtual-key code from 1 to 65535");
}

TEST(KeyTableTest, PadControlsOfNoRowPressNothing) {
  for (const PadControl c : {PadControl::North, PadControl::LeftStickX, PadControl::Other}) {
    SCOPED_TRACE(PadControlName(c));
    EXPECT_EQ(FindPadControl(c), nullptr);
  }
  // Compares addresses: the lookup must return the table's own row, not an equal copy. LeftStickX
  // above has no row, while the direction LeftStickLeft has one.
  EXPECT_EQ(FindPadControl(PadControl::LeftStickLeft), &Row(GameKey::Left));
}

}  // namespace
}  // namespace zandolin::formats
