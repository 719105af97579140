// What of the keyboard and the pads reaches the game's key handlers, and
// what the shell keeps for itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "zandolin/shell/InputRouter.h"

namespace zandolin::shell {
namespace {

using formats::KeyAction;
using platform::ComfortKey;
using platform::PadControl;
using platform::PadEvent;
using platform::WindowKey;

constexpr int32_t kScanA = 4;
constexpr int32_t kScanM = 16;
constexpr int32_t kScanReturn = 40;
constexpr int32_t kScanKeypadEnter = 88;
constexpr int32_t kScanRight = 79;
constexpr int32_t kScanLeftAlt = 226;

class InputRouterTest : public ::testing::Test {
 protected:
  Settings settings;
  std::vector<std::string> game;
  std::vector<ComfortKey> comfort;

  InputRouter Make() {
    InputRouter r(settings);
    r.ToGame = [this](const formats::KeyEvent& e) {
      const char* a = e.Action == KeyAction::Down ? "down" : e.Action == KeyAction::Up ? "up" : "repeat";
      game.push_back(std::string(a) + " " + std::to_string(e.Key));
    };
    r.OnComfort = [this](ComfortKey k) { comfort.push_back(k); };
    return r;
  }
  static WindowKey Key(KeyAction a, int32_t vk, int32_t scancode, ComfortKey c = ComfortKey::None,
                       uint32_t time = 0) {
    return {{a, vk}, scancode, c, time};
  }
  static PadEvent Button(int32_t pad, PadControl c, bool pressed) {
    return {PadEvent::Kind::Button, pad, c, pressed, 0};
  }
  static PadEvent Stick(int32_t pad, int32_t x) {
    return {PadEvent::Kind::Axis, pad, PadControl::LeftStickX, false, x};
  }
};

TEST_F(InputRouterTest, KeysOfTheKeyboardPassAsTheyAlwaysDid) {
  InputRouter r = Make();
  // Both Enters down, one let go: the game hears it go up, as it always has.
  r.HandleKey(Key(KeyAction::Down, 13, kScanReturn));
  r.HandleKey(Key(KeyAction::Down, 13, kScanKeypadEnter));
  r.HandleKey(Key(KeyAction::Repeat, 13, kScanKeypadEnter));
  r.HandleKey(Key(KeyAction::Up, 13, kScanReturn));
  r.HandleKey(Key(KeyAction::Up, 13, kScanKeypadEnter));
  // A key that went down before the window had the keyboard.
  r.HandleKey(Key(KeyAction::Up, 65, kScanA));
  EXPECT_EQ(game, (std::vector<std::string>{"down 13", "down 13", "repeat 13", "up 13", "up 13", "up 65"}));
}

TEST_F(InputRouterTest, ComfortKeysNeverReachTheGameNorDoTheirRepeatsAndUps) {
  InputRouter r = Make();
  r.HandleKey(Key(KeyAction::Down, 39, kScanRight));
  r.HandleKey(Key(KeyAction::Down, 18, kScanLeftAlt));
  r.HandleKey(Key(KeyAction::Down, 13, kScanReturn, ComfortKey::Fullscreen));
  r.HandleKey(Key(KeyAction::Repeat, 13, kScanReturn, ComfortKey::Fullscreen));
  r.HandleKey(Key(KeyAction::Up, 18, kScanLeftAlt));
  // Alt went up first: Enter's own going up no longer looks like Alt+Enter.
  r.HandleKey(Key(KeyAction::Up, 13, kScanReturn));
  r.HandleKey(Key(KeyAction::Down, 'M', kScanM, ComfortKey::Mute));
  r.HandleKey(Key(KeyAction::Up, 'M', kScanM, ComfortKey::Mute));
  r.HandleKey(Key(KeyAction::Down, 0xBB, 46, ComfortKey::VolumeUp));
  r.HandleKey(Key(KeyAction::Repeat, 0xBB, 46, ComfortKey::VolumeUp, 500));
  r.HandleKey(Key(KeyAction::Up, 0xBB, 46, ComfortKey::VolumeUp));
  EXPECT_EQ(game, (std::vector<std::string>{"down 39", "down 18", "up 18"}));
  EXPECT_EQ(comfort, (std::vector<ComfortKey>{ComfortKey::Fullscreen, ComfortKey::Mute, ComfortKey::VolumeUp,
                                              ComfortKey::VolumeUp}));
}

struct HeldVolume {
  uint32_t RepeatEveryMs;  // the keyboard's repeat rate
  int Repeats;
  int Steps;  // volume steps in all, the press's own included
};

class HeldVolumeKeyTest : public InputRouterTest, public ::testing::WithParamInterface<HeldVolume> {};

// A held volume key steps again and again, but never faster than a player
// can follow, however fast the keyboard repeats.
TEST_P(HeldVolumeKeyTest, StepsAtASteadyRate) {
  InputRouter r = Make();
  uint32_t time = 1'000'000;
  r.HandleKey(Key(KeyAction::Down, 0xBD, 45, ComfortKey::VolumeDown, time));
  time += 500;  // the keyboard's delay before it repeats
  for (int i = 0; i < GetParam().Repeats; ++i, time += GetParam().RepeatEveryMs) {
    r.HandleKey(Key(KeyAction::Repeat, 0xBD, 45, ComfortKey::VolumeDown, time));
  }
  r.HandleKey(Key(KeyAction::Up, 0xBD, 45, ComfortKey::VolumeDown, time));
  EXPECT_EQ(comfort, std::vector<ComfortKey>(static_cast<size_t>(GetParam().Steps), ComfortKey::VolumeDown));
  EXPECT_TRUE(game.empty());
}

INSTANTIATE_TEST_SUITE_P(Rates, HeldVolumeKeyTest,
                         ::testing::Values(HeldVolume{33, 30, 7},   // 30 a second: one in five
                                           HeldVolume{200, 5, 6},   // slower than the limit: each
                                           HeldVolume{150, 4, 5},   // just at it: each
                                           HeldVolume{33, 0, 1}));  // let go before it repeats

TEST_F(InputRouterTest, BoundKeysBecomeTheGameKeyTheyAreBoundTo) {
  settings.Bindings[static_cast<size_t>(GameKey::Left)] = {kScanA};
  settings.Bindings[static_cast<size_t>(GameKey::Start)] = {44};
  InputRouter r = Make();
  r.HandleKey(Key(KeyAction::Down, 'Q', kScanA));  // an AZERTY A types Q: the place counts
  r.HandleKey(Key(KeyAction::Repeat, 'Q', kScanA));
  r.HandleKey(Key(KeyAction::Up, 'Q', kScanA));
  r.HandleKey(Key(KeyAction::Down, 32, 44));
  r.HandleKey(Key(KeyAction::Up, 32, 44));
  EXPECT_EQ(game, (std::vector<std::string>{"down 37", "repeat 37", "up 37", "down 13", "up 13"}));
}

// Each game key's line in settings.ini binds to that key's own code: a
// setting and a code that disagree would bind silently to nothing.
TEST_F(InputRouterTest, EveryGameKeysSettingBindsToItsOwnCode) {
  for (const formats::KeyRow& row : formats::kKeyTable) {
    SCOPED_TRACE(std::string(row.SettingName));
    const SettingsText doc = SettingsText::Parse(std::string(row.SettingName) + " = A\n");
    ASSERT_TRUE(doc.Warnings().empty());
    settings = doc.Values();
    game.clear();
    InputRouter r = Make();
    r.HandleKey(Key(KeyAction::Down, 'A', kScanA));
    r.HandleKey(Key(KeyAction::Up, 'A', kScanA));
    const std::string code = std::to_string(row.Code);
    EXPECT_EQ(game, (std::vector<std::string>{"down " + code, "up " + code}));
  }
}

TEST_F(InputRouterTest, AGameKeyHeldByABoundKeyOrAPadStaysDownWhileAnyHoldsIt) {
  settings.Bindings[static_cast<size_t>(GameKey::Right)] = {7};
  InputRouter r = Make();
  r.HandleKey(Key(KeyAction::Down, 39, kScanRight));
  r.HandleKey(Key(KeyAction::Down, 'D', 7));
  r.HandlePad(Button(3, PadControl::DPadRight, true));
  r.HandleKey(Key(KeyAction::Up, 39, kScanRight));
  r.HandlePad(Button(3, PadControl::DPadRight, false));
  r.HandleKey(Key(KeyAction::Up, 'D', 7));
  EXPECT_EQ(game, (std::vector<std::string>{"down 39", "down 39", "down 39", "up 39"}));
}

struct PadCase {
  PadControl Control;
  int32_t Key;  // 0: not one of the game's
};

class PadButtonTest : public InputRouterTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadButtonTest, IsTheMatchingKey) {
  InputRouter r = Make();
  r.HandlePad(Button(0, GetParam().Control, true));
  r.HandlePad(Button(0, GetParam().Control, true));  // said twice: still one press
  r.HandlePad(Button(0, GetParam().Control, false));
  if (GetParam().Key == 0) {
    EXPECT_TRUE(game.empty());
  } else {
    const std::string k = std::to_string(GetParam().Key);
    EXPECT_EQ(game, (std::vector<std::string>{"down " + k, "up " + k}));
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, PadButtonTest,
                         ::testing::Values(PadCase{PadControl::DPadLeft, 37},
                                           PadCase{PadControl::DPadRight, 39},
                                           PadCase{PadControl::DPadUp, 38}, PadCase{PadControl::South, 38},
                                           PadCase{PadControl::West, 32}, PadCase{PadControl::East, 32},
                                           PadCase{PadControl::Start, 13}, PadCase{PadControl::DPadDown, 40},
                                           PadCase{PadControl::Back, 27}, PadCase{PadControl::North, 0},
                                           PadCase{PadControl::LeftShoulder, 0},
                                           PadCase{PadControl::RightTrigger, 0},
                                           PadCase{PadControl::Other, 0}));

// A pad button bound in the settings presses its game key; the west button
// bound elsewhere no longer rolls faster; a button held while the bindings
// change still lets its key go, and then presses what it is bound to now.
TEST_F(InputRouterTest, PadButtonsBoundInTheSettingsPressTheirGameKey) {
  settings.PadBindings[static_cast<size_t>(GameKey::Dash)] = {};
  settings.PadBindings[static_cast<size_t>(GameKey::Jump)] = {PadControl::RightShoulder, PadControl::West};
  settings.PadBindings[static_cast<size_t>(GameKey::Start)] = {PadControl::LeftTrigger};
  // Not the settings reader's doing, but a fixed button must stay fixed.
  settings.PadBindings[static_cast<size_t>(GameKey::Left)] = {PadControl::South};
  InputRouter r = Make();
  r.HandlePad(Button(0, PadControl::RightShoulder, true));
  r.HandlePad(Button(0, PadControl::RightShoulder, false));
  r.HandlePad(Button(0, PadControl::West, true));
  r.HandlePad(Button(0, PadControl::West, false));
  r.HandlePad(Button(0, PadControl::LeftTrigger, true));
  r.HandlePad(Button(0, PadControl::South, true));
  r.HandlePad(Button(0, PadControl::South, false));
  settings.PadBindings[static_cast<size_t>(GameKey::Start)] = {};
  settings.PadBindings[static_cast<size_t>(GameKey::Right)] = {PadControl::LeftTrigger};
  r.Rebind(settings);
  r.HandlePad(Button(0, PadControl::LeftTrigger, false));
  r.HandlePad(Button(0, PadControl::LeftTrigger, true));
  EXPECT_EQ(game, (std::vector<std::string>{"down 38", "up 38", "down 38", "up 38", "down 13", "down 38",
                                            "up 38", "up 13", "down 39"}));
}

// In the full game's menu A chooses and B goes back, as Enter and Esc do;
// what went down as Enter goes up as Enter, whenever the menu closed.
TEST_F(InputRouterTest, InTheMenuAChoosesAndBGoesBack) {
  bool inMenu = true;
  InputRouter r = Make();
  r.InMenu = [&] { return inMenu; };
  r.HandlePad(Button(0, PadControl::South, true));
  inMenu = false;
  r.HandlePad(Button(0, PadControl::South, false));
  r.HandlePad(Button(0, PadControl::East, true));
  inMenu = true;
  r.HandlePad(Button(0, PadControl::East, false));
  r.HandlePad(Button(0, PadControl::East, true));
  r.HandlePad(Button(0, PadControl::DPadUp, true));
  EXPECT_EQ(game, (std::vector<std::string>{"down 13", "up 13", "down 32", "up 32", "down 27", "down 38"}));
}

TEST_F(InputRouterTest, TheStickHasADeadZoneAndALittleHysteresis) {
  InputRouter r = Make();
  r.HandlePad(Stick(0, 9000));             // inside the dead zone
  r.HandlePad(Stick(0, kStickPress));      // right
  r.HandlePad(Stick(0, kStickRelease));    // near the edge: still right
  r.HandlePad(Stick(0, kStickPress + 1));  // no new press
  r.HandlePad(Stick(0, kStickRelease - 1));
  r.HandlePad(Stick(0, -32768));  // straight across
  r.HandlePad(Stick(0, 32767));
  r.HandlePad(Stick(0, 0));
  EXPECT_EQ(game, (std::vector<std::string>{"down 39", "up 39", "down 37", "up 37", "down 39", "up 39"}));
}

TEST_F(InputRouterTest, TwoPadsBothWorkAndAPadPulledOutLetsGo) {
  InputRouter r = Make();
  r.HandlePad(Button(1, PadControl::South, true));
  r.HandlePad(Button(2, PadControl::South, true));
  r.HandlePad(Button(1, PadControl::South, false));  // pad 2 still holds Up
  r.HandlePad(Stick(2, -30000));
  r.HandlePad({PadEvent::Kind::Removed, 2, PadControl::Other, false, 0});
  r.HandlePad(Button(1, PadControl::Start, true));
  r.ReleasePads();
  EXPECT_EQ(game, (std::vector<std::string>{"down 38", "down 38", "down 37", "up 38", "up 37", "down 13",
                                            "up 13"}));
}

// The focus pause on the injected clock: no frame while away, and on the
// way back the grid starts from that moment, with no burst of the frames
// that were due meanwhile.
class FocusPauseTest : public testing::FormTest {};

TEST_F(FocusPauseTest, NoFramesWhileAwayAndNoBurstOnReturn) {
  Start();
  FocusPause pause(true);
  clock.Now += 33;
  ASSERT_TRUE(form->ApplicationEvents1Idle().FrameRan);
  const int64_t before = form->FrameCount;

  EXPECT_TRUE(pause.FocusChanged(false));
  EXPECT_TRUE(pause.Paused());
  EXPECT_FALSE(pause.FocusChanged(false));
  clock.Now += 5000;  // the runner calls no idle handler meanwhile

  EXPECT_TRUE(pause.FocusChanged(true));
  EXPECT_FALSE(pause.Paused());
  form->RestartFrameGrid();
  for (int ms = 0; ms < 33; ++ms) {
    EXPECT_FALSE(form->ApplicationEvents1Idle().FrameRan) << "frame " << ms << " ms after the return";
    ++clock.Now;
  }
  EXPECT_TRUE(form->ApplicationEvents1Idle().FrameRan);
  EXPECT_FALSE(form->ApplicationEvents1Idle().FrameRan) << "one frame, not a burst";
  EXPECT_EQ(form->FrameCount, before + 1);
}

TEST(FocusPauseSettingTest, OffKeepsFramesRunningAndNoFocusEverSaidRunsToo) {
  FocusPause off(false);
  EXPECT_FALSE(off.FocusChanged(false));
  EXPECT_FALSE(off.Paused());
  const FocusPause fresh(true);
  EXPECT_FALSE(fresh.Paused()) << "a window never told it has the focus still plays";
}

}  // namespace
}  // namespace zandolin::shell
