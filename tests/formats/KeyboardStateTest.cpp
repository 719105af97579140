// The key table the steering reads: which keys are down after the events
// handled so far.

#include <gtest/gtest.h>

#include "zandolin/formats/KeyboardState.h"

namespace zandolin::formats {
namespace {

TEST(KeyboardStateTest, FollowsTheEventsHandled) {
  KeyboardState keys;
  keys.Handle({KeyAction::Down, 37});
  keys.Handle({KeyAction::Repeat, 39});
  EXPECT_TRUE(keys.IsDown(37));
  EXPECT_TRUE(keys.IsDown(39));
  keys.Handle({KeyAction::Up, 37});
  EXPECT_FALSE(keys.IsDown(37));
  EXPECT_TRUE(keys.IsDown(39));
  // Codes outside the 16-bit range are no keys at all.
  keys.Handle({KeyAction::Down, 0x10000});
  keys.Handle({KeyAction::Down, -1});
  EXPECT_FALSE(keys.IsDown(0x10000));
  EXPECT_FALSE(keys.IsDown(-1));
  EXPECT_FALSE(keys.IsDown(0));
}

}  // namespace
}  // namespace zandolin::formats
