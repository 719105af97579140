#pragma once
// The things on the main form as the form's code uses them: its window and
// everything that shows and sounds. The program wires in the platform window
// and the presentation; tests wire in stand-ins that record the calls.

#include <cstdint>
#include <string>

#include "zandolin/world/World.h"

namespace zandolin::shell {

// A picture or sound file that could not be used: the game's name for it and
// plain words for the reason.
struct PartFailure {
  std::string File;
  std::string Reason;
};

// A message that stops the game.
struct GameMessage {
  // The classic game's words, and what standard error gets where no window
  // can show it; empty: nothing there.
  std::string Text;
  // The full game's words for it in the language files.
  std::string Key;
  // The file (and line) and the reason, already on standard error.
  std::string Detail;
};

class WindowInterface {
 public:
  virtual ~WindowInterface() = default;
  // InitWindowMode: from here on the window is on the screen.
  virtual void InitWindowMode() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // ShowMessage: modal, returns when the player has dismissed it.
  virtual void ShowMessage(const GameMessage& message) = 0;
};

class PresenterInterface {
 public:
  virtual ~PresenterInterface() = default;
  // TitlePicture construction and destruction.
  [[nodiscard]] virtual bool CreateTitleMenu(PartFailure& failure) = 0;
  virtual void FreeTitleMenu() = 0;
  [[nodiscard]] virtual bool LoadEffects(PartFailure& failure) = 0;
  [[nodiscard]] virtual bool LoadPictures(PictureSizes& pictures, PartFailure& failure) = 0;
  virtual void DrawField(const World& g) = 0;
  // The title picture with the label of stageNo.
  virtual void DrawTitle(int32_t stageNo) = 0;
  virtual void PlayEffect(Effect effect) = 0;
  virtual void ShowWindow(const World& g) = 0;
  virtual void Release() = 0;
  // The drawing device failed for good (a reset that did not work).
  [[nodiscard]] virtual bool DeviceHalted(PartFailure& failure) const = 0;
};

}  // namespace zandolin::shell
