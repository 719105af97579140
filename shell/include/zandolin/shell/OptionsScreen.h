#pragma once
// The options screen: the player's settings as a list to move through and
// change, and the further keys and pad buttons of each game key, bound by
// pressing them.
//
// It changes no play, only what settings.ini holds and how the window
// shows and sounds the game, so it lives in the shell beside the comfort
// keys rather than in the world: its keys are not the game's and are not
// recorded, and a replay plays the same whatever was chosen here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/shell/Settings.h"

namespace zandolin::shell {

enum class OptionLine : uint8_t {
  WindowSize,
  Fullscreen,
  Fit,
  EffectsVolume,
  MusicVolume,
  Mute,
  PauseUnfocused,
  Ghost,
  Hints,
  Language,
  Classic,
  Keys,
  Back,
};

// What the player asked for, from the keyboard, a pad or the mouse.
enum class OptionsInput : uint8_t { Up, Down, Left, Right, Choose, Back, Clear };

// What a step did.
struct OptionsStep {
  bool Changed = false;  // Current() differs from before the step
  bool Closed = false;   // the screen is done
};

class OptionsScreen {
 public:
  explicit OptionsScreen(const Settings& settings);

  [[nodiscard]] OptionsStep Handle(OptionsInput input);
  // A key pressed while WaitingForKey(): bound to the game key chosen, or
  // refused with the reason in Notice(). virtualKey is the key's own part
  // in the game (a key of the key table is fixed); comfort: the key is one
  // of the window's own (fullscreen, mute, volume).
  [[nodiscard]] OptionsStep PressKey(int32_t scancode, int32_t virtualKey, bool comfort);
  // A pad button while WaitingForKey(): bound as a key is, or refused when
  // the menus or play keep it for themselves or another game key has it.
  [[nodiscard]] OptionsStep PressPad(formats::PadControl control);

  [[nodiscard]] const Settings& Current() const { return settings_; }
  // The settings changed elsewhere (a comfort key): shown from now on.
  void Adopt(const Settings& settings) { settings_ = settings; }
  // The settings list, or the keys list when it is open.
  [[nodiscard]] bool InKeys() const { return inKeys_; }
  [[nodiscard]] bool WaitingForKey() const { return waiting_; }
  [[nodiscard]] int32_t Chosen() const { return inKeys_ ? keyLine_ : line_; }
  [[nodiscard]] OptionLine ChosenLine() const;
  // The lines as shown: names and values.
  [[nodiscard]] std::vector<std::string> Names() const;
  [[nodiscard]] std::vector<std::string> ValueTexts() const;
  [[nodiscard]] std::string Heading() const;
  [[nodiscard]] std::string Help() const;
  [[nodiscard]] const std::string& Notice() const { return notice_; }
  // Points the list at a line (the mouse); out of range does nothing.
  void Point(int32_t line);
  [[nodiscard]] int32_t LineCount() const;

 private:
  OptionsStep Change(int32_t direction);

  Settings settings_;
  int32_t line_ = 0;
  bool inKeys_ = false;
  int32_t keyLine_ = 0;  // GameKey rows, then Back
  bool waiting_ = false;
  std::string notice_;
};

// The options screen's part of a key, by its virtual-key code, or of a pad
// button; nothing for one it has no use for.
[[nodiscard]] std::optional<OptionsInput> OptionsInputFor(int32_t virtualKey);
[[nodiscard]] std::optional<OptionsInput> OptionsInputFor(formats::PadControl control);

}  // namespace zandolin::shell
