// A gamepad plays the game through the keys: SDL's virtual joystick, handled
// as a game controller, drives the real window in this process through the
// first part of stage 1's replay, and the game it plays, frame by frame, is
// the one the keyboard replay plays headless, and what it records is that
// replay.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../platform/ScopedEnv.h"
#include "../platform/XvfbServer.h"
#include "ProgramRun.h"
#include "VirtualPad.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/shell/Runner.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using formats::FormatReplayEvent;
using formats::ParseReplay;
using formats::ReplayError;
using formats::ReplayEvent;
using platform::ScopedEnv;
using programrun::ReadFile;

constexpr int64_t kFrames = 240;

TEST(GamepadRunTest, AVirtualPadPlaysTheGameTheKeyboardReplayPlays) {
  if (!zandolin::testing::OnPath("Xvfb")) {
    GTEST_SKIP()
        << "Xvfb is not installed (scripts/setup-deps.sh installs it); the real window is not tested";
  }
  programrun::TempDir dir;
  const std::string data = ZANDOLIN_DATA_DIR;
  const std::string replay = data + "/replays/Stage1.replay";
  const programrun::RunResult keys =
      programrun::RunProgram(dir.Path(), {"--headless", "--data", data, "--replay", replay, "--frames",
                                          std::to_string(kFrames), "--dump", "keys.jsonl"});
  ASSERT_EQ(keys.Status, 0) << keys.Err;

  ReplayError error;
  const auto events = ParseReplay(ReadFile(replay), error);
  ASSERT_TRUE(events) << error.Reason;
  std::vector<std::string> expected;
  for (const ReplayEvent& e : *events) {
    if (e.Frame <= kFrames) expected.push_back(FormatReplayEvent(e));
  }

  zandolin::testing::Xvfb server;
  std::string serverError;
  ASSERT_TRUE(server.Start(serverError)) << serverError;
  fs::create_directories(dir.Path() / "config" / "zandolin");
  programrun::WriteFile(dir.Path() / "config" / "zandolin" / "settings.ini", "pause_unfocused = no\n");
  const ScopedEnv display("DISPLAY", server.Display());
  const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  const ScopedEnv config("XDG_CONFIG_HOME", (dir.Path() / "config").string());
  // Nobody gives this server's windows the focus; the pad must be heard anyway.
  const ScopedEnv background("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Zandolin test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(device);
  ASSERT_NE(pad, nullptr) << SDL_GetError();

  // Each key of the replay as the pad's button for it.
  const std::map<int32_t, SDL_GameControllerButton> buttons{{13, SDL_CONTROLLER_BUTTON_START},
                                                            {37, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                                                            {39, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
                                                            {38, SDL_CONTROLLER_BUTTON_A},
                                                            {32, SDL_CONTROLLER_BUTTON_X}};
  bool unmapped = false;
  RunHooks hooks;
  hooks.BetweenFrames = [&](int64_t frame) {
    for (const ReplayEvent& e : *events) {
      if (e.Frame != frame + 1) continue;
      const auto b = buttons.find(e.Event.Key);
      if (b == buttons.end() || e.Event.Action == formats::KeyAction::Repeat) {
        unmapped = true;
        continue;
      }
      SDL_JoystickSetVirtualButton(pad, b->second, e.Event.Action == formats::KeyAction::Down ? 1 : 0);
    }
  };
  RunOptions options;
  options.DataDir = data;
  options.DumpFile = (dir.Path() / "pad.jsonl").string();
  options.RecordFile = (dir.Path() / "pad.replay").string();
  options.Frames = kFrames;
  const fs::path cwd = fs::current_path();
  const int status = RunGame(options, hooks);
  fs::current_path(cwd);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(device);
  SDL_Quit();

  ASSERT_FALSE(unmapped) << "the replay uses a key the test has no button for";
  EXPECT_EQ(status, 0);
  const std::string padDump = ReadFile(dir.Path() / "pad.jsonl");
  const std::string keyDump = ReadFile(dir.Path() / "keys.jsonl");
  ASSERT_EQ(std::count(keyDump.begin(), keyDump.end(), '\n'), kFrames);
  EXPECT_TRUE(padDump == keyDump) << "the pad played another game";
  // Buttons that change between the same two frames reach the game in the
  // pad's order, not the replay's; the dumps above show the game the same.
  ReplayError recordError;
  const auto recorded = ParseReplay(ReadFile(dir.Path() / "pad.replay"), recordError);
  ASSERT_TRUE(recorded) << recordError.Reason;
  std::vector<std::string> got;
  for (const ReplayEvent& e : *recorded) got.push_back(FormatReplayEvent(e));
  const auto byFrame = [](std::vector<std::string>& v) {
    std::stable_sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) {
      return std::stoll(a) < std::stoll(b) || (std::stoll(a) == std::stoll(b) && a < b);
    });
  };
  byFrame(expected);
  byFrame(got);
  EXPECT_EQ(got, expected);
  EXPECT_NE(keyDump.find("\"state\":0"), std::string::npos) << "the replay got as far as play";
}

// One press of a pad control in a script: a button, or a trigger pulled.
struct PadPress {
  SDL_GameControllerButton Button = SDL_CONTROLLER_BUTTON_INVALID;
  SDL_GameControllerAxis Trigger = SDL_CONTROLLER_AXIS_INVALID;
};
constexpr PadPress Press(SDL_GameControllerButton b) { return {b, SDL_CONTROLLER_AXIS_INVALID}; }
constexpr PadPress Pull(SDL_GameControllerAxis a) { return {SDL_CONTROLLER_BUTTON_INVALID, a}; }
constexpr PadPress kNothing{};

// The real window in this process on an X server of the test's own, the
// player's folders in a temporary one, and a virtual pad.
class PadWindowTest : public ::testing::Test {
 protected:
  programrun::TempDir dir;
  zandolin::testing::Xvfb server;
  std::optional<ScopedEnv> display, driver, audio, config, data, state, background;

  void SetUp() override {
    if (!zandolin::testing::OnPath("Xvfb")) {
      GTEST_SKIP()
          << "Xvfb is not installed (scripts/setup-deps.sh installs it); the real window is not tested";
    }
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    display.emplace("DISPLAY", server.Display());
    driver.emplace("SDL_VIDEODRIVER", "x11");
    audio.emplace("SDL_AUDIODRIVER", "dummy");
    config.emplace("XDG_CONFIG_HOME", (dir.Path() / "config").string());
    data.emplace("XDG_DATA_HOME", (dir.Path() / "data").string());
    state.emplace("XDG_STATE_HOME", (dir.Path() / "state").string());
    background.emplace("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
    fs::create_directories(dir.Path() / "config" / "zandolin");
  }

  fs::path SettingsFile() const { return dir.Path() / "config" / "zandolin" / "settings.ini"; }

  // Runs the full game for frames frames; from frame 10 on, every fourth
  // frame presses the script's next control for two frames. Its exit
  // status; pressedAt gets the frame each step of the script pressed in.
  int Play(zandolin::testing::VirtualPad& pad, const std::vector<PadPress>& script, int64_t frames,
           const std::string& name, std::vector<int64_t>& pressedAt) {
    constexpr int64_t kFirst = 10;
    constexpr int64_t kStep = 4;
    RunHooks hooks;
    hooks.BetweenFrames = [&](int64_t frame) {
      if (frame < kFirst || (frame - kFirst) % 2 != 0) return;
      const auto step = static_cast<size_t>((frame - kFirst) / kStep);
      if (step >= script.size()) return;
      const bool down = (frame - kFirst) % kStep == 0;
      const PadPress& p = script[step];
      if (p.Button != SDL_CONTROLLER_BUTTON_INVALID) pad.Button(p.Button, down);
      if (p.Trigger != SDL_CONTROLLER_AXIS_INVALID) pad.Trigger(p.Trigger, down);
      if (down) pressedAt.push_back(frame);
    };
    RunOptions options;
    options.DataDir = ZANDOLIN_DATA_DIR;
    options.DumpFile = (dir.Path() / (name + ".jsonl")).string();
    options.RecordFile = (dir.Path() / (name + ".replay")).string();
    options.Frames = frames;
    options.Scale = 1;
    const fs::path cwd = fs::current_path();
    const int status = RunGame(options, hooks);
    fs::current_path(cwd);
    return status;
  }

  // The events of a recording the run made.
  std::vector<ReplayEvent> Recorded(const std::string& name) {
    ReplayError error;
    auto events = ParseReplay(ReadFile(dir.Path() / (name + ".replay")), error);
    EXPECT_TRUE(events) << error.Reason;
    return events ? *events : std::vector<ReplayEvent>{};
  }
};

// The key a recording holds for a game key between two frames, as its lines.
std::vector<std::string> KeyLines(const std::vector<ReplayEvent>& events, formats::GameKey key, int64_t from,
                                  int64_t to) {
  std::vector<std::string> out;
  for (const ReplayEvent& e : events) {
    if (e.Event.Key == formats::KeyCode(key) && e.Frame > from && e.Frame <= to) {
      out.push_back(e.Event.Action == formats::KeyAction::Down ? "down" : "up");
    }
  }
  return out;
}

// The options screen's key list, worked by the pad alone: the right
// shoulder is bound to Up there and jumps in play; it is written to
// settings.ini, so after a restart it still jumps; the recordings hold the
// game's own keys only.
TEST_F(PadWindowTest, AButtonBoundInTheOptionsScreenPlaysItsPartAndSurvivesARestart) {
  programrun::WriteFile(SettingsFile(), "pause_unfocused = no\n");
  zandolin::testing::VirtualPad pad;
  std::string error;
  ASSERT_TRUE(pad.Plug(error)) << error;
  using B = SDL_GameControllerButton;
  const B shoulder = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
  const std::vector<PadPress> script{
      Press(shoulder),                         // 0: on the title, bound to nothing yet
      Press(SDL_CONTROLLER_BUTTON_BACK),       // the title's menu
      Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN),  // Options
      Press(SDL_CONTROLLER_BUTTON_A),          // opens the options screen
      Press(SDL_CONTROLLER_BUTTON_DPAD_UP),    // Back, at the bottom
      Press(SDL_CONTROLLER_BUTTON_DPAD_UP),    // Keys
      Press(SDL_CONTROLLER_BUTTON_A),          // the keys list, on Left
      Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN),  // Right
      Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN),  // Up
      Press(SDL_CONTROLLER_BUTTON_A),          // waits for a key or button
      Press(SDL_CONTROLLER_BUTTON_START),      // 10: fixed, refused
      Press(SDL_CONTROLLER_BUTTON_A),          // waits again
      Press(shoulder),                         // bound
      Press(SDL_CONTROLLER_BUTTON_B),          // out of the keys list
      Press(SDL_CONTROLLER_BUTTON_B),          // out of the options screen
      Press(SDL_CONTROLLER_BUTTON_B),          // out of the menu
      Press(SDL_CONTROLLER_BUTTON_START),      // 16: play
      kNothing,
      kNothing,
      kNothing,
      kNothing,
      Press(shoulder),  // 21: a jump
  };
  std::vector<int64_t> pressed;
  ASSERT_EQ(Play(pad, script, 110, "bind", pressed), 0);
  ASSERT_EQ(pressed.size(), script.size());
  const std::string settings = ReadFile(SettingsFile());
  EXPECT_EQ(settings, "pause_unfocused = no\njump_pad = right shoulder\n");

  const std::vector<ReplayEvent> bind = Recorded("bind");
  const int64_t playFrom = pressed[16];
  EXPECT_EQ(KeyLines(bind, formats::GameKey::Jump, 0, playFrom), std::vector<std::string>{})
      << "the shoulder pressed a key before it was bound, or the options screen's keys were recorded";
  EXPECT_EQ(KeyLines(bind, formats::GameKey::Jump, playFrom, 110), (std::vector<std::string>{"down", "up"}));
  const std::string dump = ReadFile(dir.Path() / "bind.jsonl");
  EXPECT_NE(dump.rfind("\"state\":0"), std::string::npos) << "never played";

  // The next start reads the binding back; a trigger bound by hand in the
  // file works as a button.
  programrun::WriteFile(SettingsFile(), settings + "dash_pad = left trigger\n");
  const std::vector<PadPress> again{Press(SDL_CONTROLLER_BUTTON_START),
                                    kNothing,
                                    kNothing,
                                    kNothing,
                                    kNothing,
                                    Press(shoulder),
                                    Pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT),
                                    Press(SDL_CONTROLLER_BUTTON_X)};
  pressed.clear();
  ASSERT_EQ(Play(pad, again, 50, "again", pressed), 0);
  const std::vector<ReplayEvent> played = Recorded("again");
  EXPECT_EQ(KeyLines(played, formats::GameKey::Jump, pressed[5], pressed[6]),
            (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(KeyLines(played, formats::GameKey::Dash, pressed[6], pressed[7]),
            (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(KeyLines(played, formats::GameKey::Dash, pressed[7], 50), std::vector<std::string>{})
      << "the west button still rolls faster, though the file gave its part to the trigger";
}

}  // namespace
}  // namespace zandolin::shell
