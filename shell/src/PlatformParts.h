#pragma once
// The form's parts on the real platform window and the presentation.

#include <functional>

#include "MessageScreen.h"
#include "zandolin/formats/Catalogue.h"
#include "zandolin/formats/FileSource.h"
#include "zandolin/platform/MainWindow.h"
#include "zandolin/presentation/Presenter.h"
#include "zandolin/shell/GameWindowParts.h"

namespace zandolin::shell {

class WindowPart final : public WindowInterface {
 public:
  WindowPart(platform::MainWindow& window, platform::Video& video, bool fullGame)
      : window_(window), video_(video), fullGame_(fullGame) {}
  void InitWindowMode() override { window_.Show(); }
  void SetCaption(const std::string& caption) override { window_.SetCaption(caption); }
  // In the window with the game's font, which shows Japanese on any
  // desktop where a system message box may not; headless, standard error
  // gets the classic words as it always has.
  void ShowMessage(const GameMessage& message) override {
    if (window_.Headless()) {
      if (!message.Text.empty()) {
        window_.ShowMessage(message.Text);
      }
      return;
    }
    ShowMessageInWindow(window_, video_,
                        fullGame_ ? formats::Say(message.Key) + "\n" + message.Detail : message.Text,
                        fullGame_);
  }

 private:
  platform::MainWindow& window_;
  platform::Video& video_;
  bool fullGame_;
};

class PresenterPart final : public PresenterInterface {
 public:
  // Off: the frame's picture is not made (nobody will see it).
  bool Drawing = true;
  // Asked before the title is drawn, with the stage on its label.
  std::function<void(int32_t stageNo)> BeforeTitle;

  PresenterPart(presentation::Presenter& presenter, FileSource& files)
      : presenter_(presenter), files_(files) {}

  bool CreateTitleMenu(PartFailure& failure) override {
    presentation::LoadFailure f;
    return Report(presenter_.CreateTitleMenu(files_, f), f, failure);
  }
  void FreeTitleMenu() override { presenter_.FreeTitleMenu(); }
  bool LoadEffects(PartFailure& failure) override {
    presentation::LoadFailure f;
    return Report(presenter_.LoadEffects(files_, f), f, failure);
  }
  bool LoadPictures(PictureSizes& pictures, PartFailure& failure) override {
    presentation::LoadFailure f;
    return Report(presenter_.LoadPictures(files_, pictures, f), f, failure);
  }
  void DrawField(const World& g) override {
    if (Drawing) presenter_.DrawField(g);
  }
  void DrawTitle(int32_t stageNo) override {
    if (!Drawing) return;
    if (BeforeTitle) BeforeTitle(stageNo);
    presenter_.DrawTitle(stageNo);
  }
  void PlayEffect(Effect effect) override { presenter_.PlayEffect(effect); }
  void ShowWindow(const World& g) override {
    if (Drawing) presenter_.ShowWindow(g);
  }
  void Release() override { presenter_.Release(); }
  bool DeviceHalted(PartFailure& failure) const override {
    presentation::LoadFailure f;
    return !Report(!presenter_.DeviceHalted(f), f, failure);
  }

 private:
  static bool Report(bool ok, const presentation::LoadFailure& from, PartFailure& to) {
    if (!ok) {
      to = {from.File, from.Reason};
    }
    return ok;
  }
  presentation::Presenter& presenter_;
  FileSource& files_;
};

}  // namespace zandolin::shell
