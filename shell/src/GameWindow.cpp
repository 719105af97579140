#include "zandolin/shell/GameWindow.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "zandolin/presentation/Presenter.h"
#include "zandolin/world/Wrap.h"

namespace zandolin::shell {

GameWindow::GameWindow(const WindowParts& parts) : parts_(parts) {}

void GameWindow::FormCreate() {
  if (!CreateTitleMenu()) {
    return;
  }
  parts_.Window.InitWindowMode();

  PartFailure failure;
  if (!parts_.Presenter.LoadEffects(failure)) {
    FailWithMessage(presentation::kBadSoundMessage, "message.bad_sound",
                    failure.File + ": " + failure.Reason);
  }
  if (closeRequested_) {
    return;
  }

  PictureSizes pictures;
  if (!parts_.Presenter.LoadPictures(pictures, failure)) {
    Halt(failure);
    return;
  }

  if (const auto error = StartGame(Game, pictures, parts_.Files)) {
    FailWithMessage(kBadLevelMessage, "message.bad_stage", DescribeLevelLoadError(*error));
    return;
  }

  // The frame schedule starts at the end of start-up.
  LastFrameTime = static_cast<int32_t>(parts_.Clock.TimeGetTime());
}

void GameWindow::FormClose() {
  if (released_) {
    return;
  }
  released_ = true;
  // The title picture is not released here; it goes with the presenter.
  parts_.Presenter.Release();
  Game.CurrentLevel.reset();
}

void GameWindow::HandleKey(const formats::KeyEvent& event) { pendingKeys_.push_back(event); }

IdleResult GameWindow::ApplicationEvents1Idle() {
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
  LastFrame = RunFrame(Game, pendingKeys_, parts_.Files);
  pendingKeys_.clear();
  Present(LastFrame);
  if (PartFailure failure; parts_.Presenter.DeviceHalted(failure)) {
    Halt(failure, "message.device_failure");
  }
  if (ending_ == Ending::Halted) {
    return {true, 0};
  }
  parts_.Presenter.ShowWindow(Game);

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

void GameWindow::RestartFrameGrid() { LastFrameTime = static_cast<int32_t>(parts_.Clock.TimeGetTime()); }

void GameWindow::Present(const FrameResult& frame) {
  switch (frame.Picture) {
    case Shown::Title:
      parts_.Presenter.DrawTitle(frame.TitleStage);
      break;
    case Shown::Field:
      parts_.Presenter.DrawField(Game);
      break;
    case Shown::Nothing:
      break;
  }
  switch (frame.TitleMenu) {
    case TitleMenuChange::Open:
      // Menu.bmp is read afresh; without it the program ends here, before
      // anything else of the frame is reported.
      if (!CreateTitleMenu()) {
        return;
      }
      break;
    case TitleMenuChange::Close:
      parts_.Presenter.FreeTitleMenu();
      break;
    case TitleMenuChange::None:
      break;
  }
  for (const Effect effect : frame.Effects) {
    parts_.Presenter.PlayEffect(effect);
  }
  // The presenter sounds these only in the full game.
  for (const Effect effect : frame.FullGameEffects) {
    parts_.Presenter.PlayEffect(effect);
  }
  if (!frame.Caption.empty()) {
    SetCaption(std::string(frame.Caption));
  }
  if (frame.Failure) {
    FailWithMessage(kBadLevelMessage, "message.bad_stage", DescribeLevelLoadError(*frame.Failure));
  }
}

void GameWindow::Close() {
  closeRequested_ = true;
  if (ending_ == Ending::Running) {
    ending_ = Ending::Closed;
  }
}

void GameWindow::SetCaption(const std::string& caption) {
  Caption = caption;
  parts_.Window.SetCaption(caption);
}

bool GameWindow::CreateTitleMenu() {
  PartFailure failure;
  if (!parts_.Presenter.CreateTitleMenu(failure)) {
    Halt(failure);
    return false;
  }
  return true;
}

void GameWindow::FailWithMessage(const std::string& message, const char* key, const std::string& detail) {
  // The detail first, so it is there to read while the message is up.
  std::fprintf(stderr, "zandolin: %s\n", detail.c_str());
  std::fflush(stderr);
  parts_.Window.ShowMessage({message, key, detail});
  if (ending_ != Ending::Halted) {
    ending_ = Ending::FailureMessage;
  }
  Close();
}

void GameWindow::Halt(const PartFailure& failure, const char* key) {
  std::fprintf(stderr, "zandolin: %s: %s\n", failure.File.c_str(), failure.Reason.c_str());
  std::fflush(stderr);
  // Kept: the classic game ends without a word, as it always has; the full
  // game tells a player who started it from a menu, who sees no terminal.
  if (Game.Mode == GameMode::Full && ending_ != Ending::Halted) {
    parts_.Window.ShowMessage({"", key, failure.File + ": " + failure.Reason});
  }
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
