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
#include <string>
#include <vector>

#include "../platform/ScopedEnv.h"
#include "../platform/XvfbServer.h"
#include "ProgramRun.h"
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

}  // namespace
}  // namespace zandolin::shell
