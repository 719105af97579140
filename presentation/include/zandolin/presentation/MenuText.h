#pragma once
// Every word the full game's menus and options screen show, in one table:
// an id for the code, a key that names the text in a translation, and the
// English. The menus ask for their texts here and nowhere else.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zandolin::presentation {

enum class MenuText : uint8_t {
  MenuHeading,
  Resume,
  RestartStage,
  Options,
  StageSelect,
  Quit,
  Paused,
  MenuHelp,
  OptionsHeading,
  OptionsHelp,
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
  ClassicMode,
  NextStart,
  KeyBindings,
  Back,
  Yes,
  No,
  PressAKey,
  BindingHelp,
  KeyFixed,
  KeyBound,
  KeyTaken,
  BindingsCleared,
  Count,
};

struct MenuTextRow {
  MenuText Id;
  std::string_view Key;
  std::string_view English;
};

inline constexpr std::array<MenuTextRow, static_cast<size_t>(MenuText::Count)> kMenuTexts{{
    {MenuText::MenuHeading, "menu.heading", "MENU"},
    {MenuText::Resume, "menu.resume", "Resume"},
    {MenuText::RestartStage, "menu.restart", "Restart stage"},
    {MenuText::Options, "menu.options", "Options"},
    {MenuText::StageSelect, "menu.stage_select", "Stage select"},
    {MenuText::Quit, "menu.quit", "Quit"},
    {MenuText::Paused, "menu.paused", "Paused"},
    {MenuText::MenuHelp, "menu.help", "Up/Down: choose   Enter: OK   Esc: back"},
    {MenuText::OptionsHeading, "options.heading", "OPTIONS"},
    {MenuText::OptionsHelp, "options.help", "Up/Down: choose   Left/Right: change   Esc: back"},
    {MenuText::WindowSize, "options.window_size", "Window size"},
    {MenuText::Fullscreen, "options.fullscreen", "Fullscreen"},
    {MenuText::Fit, "options.fit", "Fit"},
    {MenuText::EffectsVolume, "options.effects_volume", "Effects volume"},
    {MenuText::MusicVolume, "options.music_volume", "Music volume"},
    {MenuText::Mute, "options.mute", "Mute"},
    {MenuText::PauseUnfocused, "options.pause_unfocused", "Pause when unfocused"},
    {MenuText::Ghost, "options.ghost", "Ghost of your best run"},
    {MenuText::Hints, "options.hints", "Hints"},
    {MenuText::Language, "options.language", "Language"},
    {MenuText::ClassicMode, "options.classic", "Classic game"},
    {MenuText::NextStart, "options.next_start", "(from the next start)"},
    {MenuText::KeyBindings, "options.keys", "Keys"},
    {MenuText::Back, "options.back", "Back"},
    {MenuText::Yes, "options.yes", "yes"},
    {MenuText::No, "options.no", "no"},
    {MenuText::PressAKey, "options.press_key", "press a key or pad button (Esc: cancel)"},
    {MenuText::BindingHelp, "options.binding_help", "Enter: add a key   Delete: clear"},
    {MenuText::KeyFixed, "options.key_fixed", "is fixed: it always plays its own part"},
    {MenuText::KeyBound, "options.key_bound", "now also presses"},
    {MenuText::KeyTaken, "options.key_taken", "already presses"},
    {MenuText::BindingsCleared, "options.keys_cleared", "further keys cleared"},
}};

namespace menu_text_checks {
constexpr bool RowsInOrder() {
  for (size_t i = 0; i < kMenuTexts.size(); ++i) {
    if (kMenuTexts[i].Id != static_cast<MenuText>(i) || kMenuTexts[i].English.empty()) {
      return false;
    }
  }
  return true;
}
}  // namespace menu_text_checks
static_assert(menu_text_checks::RowsInOrder(), "kMenuTexts' rows must follow MenuText's order, one each");

// The text to show.
[[nodiscard]] constexpr std::string_view Say(MenuText text) {
  return kMenuTexts[static_cast<size_t>(text)].English;
}

}  // namespace zandolin::presentation
