#pragma once
// The player's settings file, settings.ini: one "name = value" a line, '#'
// starts a comment. Read without SDL (the key names are USB HID usage codes,
// which SDL's scancodes are), so the reader can be fuzzed on its own.
//
// A file the player edited by hand is kept as written: when the game changes
// a setting it rewrites only that setting's line (or adds one at the end),
// and comments, blank lines, unknown lines and the order stay.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/formats/Catalogue.h"
#include "zandolin/formats/KeyTable.h"

namespace zandolin::shell {

// How fullscreen fills the screen: the largest whole multiple of 800 x 600,
// or the largest 4:3 picture, sharp (nearest pixel) or smoothed. Sharp
// bilinear sizes the window freely too (each pixel a square of the nearest
// whole size, smoothed to the final size); Auto is sharp bilinear in the
// full game and whole multiples in the classic game.
enum class FitMode : uint8_t { Whole, Sharp, Smooth, SharpBilinear, Auto };
inline constexpr int32_t kFitModeCount = 5;
// The fit's word in settings.ini and on the options screen.
[[nodiscard]] std::string_view FitModeName(FitMode fit);
// Who makes the final enlargement on the screen.
enum class RendererChoice : uint8_t { Auto, Software, Accelerated };
// Every game key may have further keys and pad buttons bound to it
// (KeyTable.h).
using formats::GameKey;
using formats::kGameKeyCount;
using PadBindingList = std::array<std::vector<formats::PadControl>, kGameKeyCount>;
// The pad buttons the key table binds until the player says otherwise.
[[nodiscard]] PadBindingList DefaultPadBindings();

inline constexpr int32_t kMaxScale = 16;
inline constexpr int32_t kMaxVolume = 100;
inline constexpr int32_t kVolumeStep = 10;

struct Settings {
  int32_t Scale = 0;  // 0: the largest that fits the desktop (see FitMode)
  bool Fullscreen = false;
  FitMode Fit = FitMode::Auto;
  RendererChoice Renderer = RendererChoice::Auto;
  int32_t Volume = kMaxVolume;       // percent of full volume
  int32_t MusicVolume = kMaxVolume;  // the same for the music
  bool Mute = false;
  bool PauseUnfocused = true;
  bool Classic = false;  // the classic game instead of the full one
  bool Ghost = true;     // the full game's ghost of the best clear
  bool Hints = true;     // the full game's hints
  // The full game's language; nothing: the one the locale names.
  std::optional<formats::Language> SpokenLanguage;
  // Scancodes bound to each game key besides its own keys, by GameKey.
  std::array<std::vector<int32_t>, kGameKeyCount> Bindings;
  // Pad buttons bound to each game key besides its fixed ones, by GameKey.
  PadBindingList PadBindings = DefaultPadBindings();

  bool operator==(const Settings&) const = default;
};

struct SettingsWarning {
  int Line = 0;  // from 1
  std::string Reason;
};

// A settings file in memory, line by line as it was read.
class SettingsText {
 public:
  // Never fails: every line that is not a usable setting gets one warning,
  // and that setting keeps its default.
  [[nodiscard]] static SettingsText Parse(std::string_view text);
  // What a new file holds: every setting at its default, each with a comment
  // saying what it does.
  [[nodiscard]] static SettingsText Template();

  [[nodiscard]] const Settings& Values() const { return values_; }
  [[nodiscard]] const std::vector<SettingsWarning>& Warnings() const { return warnings_; }

  // Rewrites the lines of every setting whose value differs from changed;
  // a setting without a line of its own gets one at the end.
  void Update(const Settings& changed);
  // Makes here only the changes that turned before into after, and keeps
  // every other setting as this text has it: another game may have written
  // the file since before was read.
  void Apply(const Settings& before, const Settings& after);

  // The file as it is to be written.
  [[nodiscard]] std::string Text() const;

 private:
  struct Line {
    std::string Content;
    // Index of the setting this line sets, when it is the one that counts.
    std::optional<size_t> Setting;
    // "\n", "\r\n", or nothing for a last line without one.
    std::string Ending;
  };
  void SetLine(size_t setting, const std::string& value);

  std::vector<Line> lines_;
  // The first line's ending, for lines the game adds.
  std::string newline_ = "\n";
  bool byteOrderMark_ = false;
  Settings values_;
  std::vector<SettingsWarning> warnings_;
};

// The name a key is written with in the settings file ("A", "Keypad 4",
// "Right Shift"), or empty for a scancode without one.
[[nodiscard]] std::string ScancodeName(int32_t scancode);
// The scancode of a key name, any letter case, spaces optional.
[[nodiscard]] std::optional<int32_t> ScancodeFromName(std::string_view name);

// Every setting with its default and values, for --help and the manual.
[[nodiscard]] std::string SettingsHelp();

// What one setting is called, its default as written, and what it does.
struct SettingDescription {
  std::string_view Name;
  std::string Default;
  std::string_view Help;  // lines broken as in --help
};
// Every setting in the file's order, for the documents that list them.
[[nodiscard]] std::vector<SettingDescription> DescribeSettings();

}  // namespace zandolin::shell
