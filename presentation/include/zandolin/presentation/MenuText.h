/*
 * Turns a menu text's id into words in two steps: Say uses the id's number as an index into
 * kMenuTexts, then hands that row's key and the fills to formats::Say. Nothing is searched, so row
 * i must hold the id whose value is i; RowsInOrder proves this while compiling. A new text
 * therefore needs an enumerator before Count and a row at the same place in the table.
 */
#pragma once
// Every word the full game's menus and options screen show, in one table:
// an id for the code and the key of its text in the language files
// (data/lang/en.txt and the others). The menus ask for their texts here and
// nowhere else.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "zandolin/formats/Catalogue.h"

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
  // Stays last: its value is the number of texts before it and sizes kMenuTexts. It has no row, so
  // it must not be passed to Say.
  Count,
};

struct MenuTextRow {
  MenuText Id;
  std::string_view Key;
};

// Sized by Count rather than by the rows written, so one row too many does not compile, while one
// too few leaves an empty row at the end for RowsInOrder to find.
inline constexpr std::array<MenuTextRow, static_cast<size_t>(MenuText::Count)> kMenuTexts{{
    {MenuText::MenuHeading, "menu.heading"},
    {MenuText::Resume, "menu.resume"},
    {MenuText::RestartStage, "menu.restart"},
    {MenuText::Options, "menu.options"},
    {MenuText::StageSelect, "menu.stage_select"},
    {MenuText::Quit, "menu.quit"},
    {MenuText::Paused, "menu.paused"},
    {MenuText::MenuHelp, "menu.help"},
    {MenuText::OptionsHeading, "options.heading"},
    {MenuText::OptionsHelp, "options.help"},
    {MenuText::WindowSize, "options.window_size"},
    {MenuText::Fullscreen, "options.fullscreen"},
    {MenuText::Fit, "options.fit"},
    {MenuText::EffectsVolume, "options.effects_volume"},
    {MenuText::MusicVolume, "options.music_volume"},
    {MenuText::Mute, "options.mute"},
    {MenuText::PauseUnfocused, "options.pause_unfocused"},
    {MenuText::Ghost, "options.ghost"},
    {MenuText::Hints, "options.hints"},
    {MenuText::Language, "options.language"},
    {MenuText::ClassicMode, "options.classic"},
    {MenuText::NextStart, "options.next_start"},
    {MenuText::KeyBindings, "options.keys"},
    {MenuText::Back, "options.back"},
    {MenuText::Yes, "options.yes"},
    {MenuText::No, "options.no"},
    {MenuText::PressAKey, "options.press_key"},
    {MenuText::BindingHelp, "options.binding_help"},
    {MenuText::KeyFixed, "options.key_fixed"},
    {MenuText::KeyBound, "options.key_bound"},
    {MenuText::KeyTaken, "options.key_taken"},
    {MenuText::BindingsCleared, "options.keys_cleared"},
}};

namespace menu_text_checks {
constexpr bool RowsInOrder() {
  for (size_t i = 0; i < kMenuTexts.size(); ++i) {
    // With the Quit row left out, row 5 would hold Paused, whose value is 6, and the build stops.
    if (kMenuTexts[i].Id != static_cast<MenuText>(i) || kMenuTexts[i].Key.empty()) {
      return false;
    }
  }
  return true;
}
}  // namespace menu_text_checks
static_assert(menu_text_checks::RowsInOrder(), "kMenuTexts' rows must follow MenuText's order, one each");

// The text to show, in the player's language.
[[nodiscard]] inline std::string Say(MenuText text, std::initializer_list<formats::Fill> fills = {}) {
  // The index is not checked at run time.
  return formats::Say(kMenuTexts[static_cast<size_t>(text)].Key, fills);
}

}  // namespace zandolin::presentation
