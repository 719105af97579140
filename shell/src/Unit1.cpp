#include "zandolin/shell/Unit1.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "zandolin/presentation/Presenter.h"
#include "zandolin/world/Wrap.h"

namespace zandolin::shell {

TForm1::TForm1(const FormParts& parts) : parts_(parts) {}

void TForm1::FormCreate() {
  Game.StageNo = 1;
  Game.GameState = gsTitle;
  if (!CreateTitleMenu()) {
    return;
  }
  parts_.Window.InitWindowMode();
  // The scene is made with the presenter, before start-up.

  PartFailure failure;
  if (!parts_.Presenter.LoadEffects(failure)) {
    FailWithMessage(presentation::kBadSoundMessage, failure.File + ": " + failure.Reason);
  }
  if (closeRequested_) {
    return;
  }

  if (!parts_.Presenter.LoadPictures(Game.Pictures, failure)) {
    Halt(failure);
    return;
  }

  // Kind-7 enemies take their bottom line from the pictures, so the level
  // comes after them.
  RebuildLevel();
  if (closeRequested_) {
    return;
  }

  // timeBeginPeriod(1) has nothing to do here: the clock and the waits are
  // precise to the millisecond already.
  Game.StageCount = CountStages(parts_.Files);

  // The frame schedule starts at the end of start-up.
  LastFrameTime = static_cast<int32_t>(parts_.Clock.TimeGetTime());
}

void TForm1::FormClose() {
  if (released_) {
    return;
  }
  released_ = true;
  // The title picture is not released here; it goes with the presenter.
  parts_.Presenter.Release();
  Game.CurrentMap.reset();
}

void TForm1::HandleKey(const formats::KeyEvent& event) {
  Keyboard.Handle(event);
  if (event.Action == formats::KeyAction::Up) {
    FormKeyUp(event.Key);
  } else {
    FormKeyDown(event.Key);
  }
}

void TForm1::FormKeyDown(int32_t key) { Game.LastKey = key; }

// Whichever key went up: with two keys down, releasing one forgets both.
void TForm1::FormKeyUp(int32_t /*key*/) { Game.LastKey = 0; }

IdleResult TForm1::ApplicationEvents1Idle() {
  if (closeRequested_) {
    return {};
  }
  // Frames are due on a fixed grid. The clock is a 32-bit counter that wraps,
  // so the test is on the signed difference, which stays right across both
  // the unsigned and the signed wrap of the counter.
  const auto now = static_cast<int32_t>(parts_.Clock.TimeGetTime());
  const int32_t due = Add32(LastFrameTime, kFrameMs);
  const int32_t late = Sub32(now, due);
  if (late < 0) {
    const int64_t wait = -static_cast<int64_t>(late);
    return {false, static_cast<int32_t>(std::min<int64_t>(wait, INT32_MAX))};
  }

  const int64_t frame = FrameCount + 1;
  if (OnFrameStart) {
    OnFrameStart(frame);
  }
  FrameCount = frame;
  Events.Reset();

  using StateRoutine = void (TForm1::*)();
  static constexpr std::array<StateRoutine, 5> kStateRoutines{&TForm1::PlayFrame, &TForm1::TitleFrame,
                                                              &TForm1::ClearFrame, &TForm1::PauseFrame,
                                                              &TForm1::GameOverFrame};
  // The state is read once: a state set during the frame acts in the next.
  const uint8_t state = Game.GameState;
  if (state < kStateRoutines.size()) {
    (this->*kStateRoutines[state])();
  }
  if (PartFailure failure; parts_.Presenter.DeviceHalted(failure)) {
    Halt(failure);
  }
  if (ending_ == Ending::Halted) {
    return {true, 0};
  }
  parts_.Presenter.ShowWindow(Game);

  Game.KeyHeld = Game.LastKey != 0;
  // Pulling the pointer back while the player works in another window would
  // leave the desktop unusable, so only while the game has the focus.
  if (parts_.Desktop.HasFocus()) {
    ConfineCursor(parts_.Desktop);
  }
  // The grid does not move when a frame is late: every frame already due
  // runs back to back.
  LastFrameTime = Add32(LastFrameTime, kFrameMs);

  if (OnFrameEnd) {
    OnFrameEnd(frame);
  }
  return {true, 0};
}

void TForm1::RestartFrameGrid() { LastFrameTime = static_cast<int32_t>(parts_.Clock.TimeGetTime()); }

void TForm1::Close() {
  closeRequested_ = true;
  if (ending_ == Ending::Running) {
    ending_ = Ending::Closed;
  }
}

void TForm1::SetCaption(const std::string& caption) {
  Caption = caption;
  parts_.Window.SetCaption(caption);
}

void TForm1::RebuildLevel() {
  Game.CurrentMap.reset();
  LevelBuild build = BuildLevel(Game, parts_.Files);
  Game.CurrentMap = std::move(build.Map);
  if (build.Error) {
    FailWithMessage(kBadLevelMessage, DescribeLevelLoadError(*build.Error));
  }
}

bool TForm1::CreateTitleMenu() {
  PartFailure failure;
  if (!parts_.Presenter.CreateTitleMenu(failure)) {
    Halt(failure);
    return false;
  }
  return true;
}

void TForm1::FailWithMessage(const std::string& message, const std::string& detail) {
  // The detail first, so it is there to read while the box is open.
  std::fprintf(stderr, "zandolin: %s\n", detail.c_str());
  std::fflush(stderr);
  parts_.Window.ShowMessage(message);
  if (ending_ != Ending::Halted) {
    ending_ = Ending::FailureMessage;
  }
  Close();
}

void TForm1::Halt(const PartFailure& failure) {
  std::fprintf(stderr, "zandolin: %s: %s\n", failure.File.c_str(), failure.Reason.c_str());
  std::fflush(stderr);
  ending_ = Ending::Halted;
  Close();
}

void ConfineCursor(platform::Desktop& desktop) {
  const platform::ScreenPoint p = desktop.GetCursorPos();
  const platform::ScreenRect r = desktop.WindowRect();
  const int32_t right = Add32(r.Left, r.Width);
  const int32_t bottom = Add32(r.Top, r.Height);
  if (r.Left > p.X) {
    desktop.SetCursorPos(r.Left, p.Y);
  }
  if (right < p.X) {
    desktop.SetCursorPos(right, p.Y);
  }
  if (r.Top > p.Y) {
    desktop.SetCursorPos(p.X, r.Top);
  }
  if (bottom < p.Y) {
    desktop.SetCursorPos(p.X, bottom);
  }
}

}  // namespace zandolin::shell
