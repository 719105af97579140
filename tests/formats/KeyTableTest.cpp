// The key table as the replay format reads it: every row's word and code,
// and the keys and pad controls the game does not know.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/formats/Replay.h"

namespace zandolin::formats {
namespace {

TEST(KeyTableTest, EveryRowsWordAndCodeReadBackAsTheSameKey) {
  for (const KeyRow& row : kKeyTable) {
    SCOPED_TRACE(std::string(row.ReplayName));
    const std::string written = FormatReplayEvent({7, {KeyAction::Down, row.Code}});
    EXPECT_EQ(written, "7 down " + std::string(row.ReplayName));
    for (const std::string& line : {written, "7 down " + std::to_string(row.Code)}) {
      std::optional<ReplayEvent> event;
      std::string reason;
      ASSERT_TRUE(ParseReplayLine(line, event, reason)) << reason;
      ASSERT_TRUE(event.has_value());
      EXPECT_EQ(event->Event.Key, row.Code);
    }
  }
}

TEST(KeyTableTest, AKeyOfNoRowIsWrittenAsItsCodeAndPlaysNoPart) {
  for (const int32_t code : {0, 40, 27, 65, 0xFF}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(FindKeyCode(code), nullptr);
    EXPECT_EQ(KeyPart(code), std::nullopt);
  }
  EXPECT_EQ(FormatReplayEvent({1, {KeyAction::Up, 40}}), "1 up 40");
}

TEST(KeyTableTest, AnUnknownWordIsRefusedNamingEveryWord) {
  std::optional<ReplayEvent> event;
  std::string reason;
  EXPECT_FALSE(ParseReplayLine("1 down jump", event, reason));
  EXPECT_EQ(reason,
            "key \"jump\" is not left, right, up, space, enter or a virtual-key code from 1 to 65535");
}

TEST(KeyTableTest, PadControlsOfNoRowPressNothing) {
  for (const PadControl c :
       {PadControl::DPadDown, PadControl::North, PadControl::LeftStickX, PadControl::Other}) {
    SCOPED_TRACE(PadControlName(c));
    EXPECT_EQ(FindPadControl(c), nullptr);
  }
  EXPECT_EQ(FindPadControl(PadControl::LeftStickLeft), &Row(GameKey::Left));
}

}  // namespace
}  // namespace zandolin::formats
