/*
 * Turns the text of a settings file into a Settings value and back, keeping the player's own
 * lines, comments and line endings as they were. One constexpr table, kSettings, drives it: each
 * entry pairs a name and help text with a function that reads a value and one that writes it.
 * Parse splits the text into lines, remembers which line holds which setting and collects warnings
 * for lines it cannot use. Apply merges the changes of a session into the parsed values, Update
 * rewrites just the lines whose written value differs, and Text joins the lines again. The
 * position of an entry in the table is the setting's identity throughout, and the pad bindings
 * must stay at its end.
 */
#include "zandolin/shell/Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

namespace zandolin::shell {

namespace {

// The line feed is left out because Parse has already split the text at it.
constexpr std::string_view kSpaces = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A view into s, so it is valid just as long as the text behind s. Blank or empty input gives an
// empty view.
std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) {
    return {};
  }
  // The first search found a character that is no space, so the search from the end cannot fail.
  // For "  ab " it finds 2 and 3, and the length is 3 - 2 + 1 = 2.
  return s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
}

// Changes ASCII letters alone, whatever the locale, and passes the bytes of UTF-8 text through
// untouched.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// A value as the player wrote it, for a message: control bytes escaped, and
// cut short, so a binary file makes readable warnings.
std::string Quote(std::string_view s) {
  // Counted in bytes of the input; an escaped byte counts once although it prints as four
  // characters.
  constexpr size_t kLongest = 40;
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) {
      // An escape such as \x1B takes four characters and the closing zero, which fits.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > kLongest) {
    out += "...";
  }
  return out + "\"";
}

// Accepts 0 to 2147483647 in plain digits, with nothing before or behind them. Callers therefore
// check just the upper bound unless 0 is refused too.
std::optional<int32_t> WholeNumber(std::string_view s) {
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Empty must be tested before front() is called. The test for the minus sign also refuses "-0",
  // which from_chars would accept; a number too large sets ec, and "12x" leaves end short of the
  // end of the text.
  if (s.empty() || s.front() == '-' || ec != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  return v;
}

// No value means the word is neither a yes nor a no; the caller then words its own reason.
std::optional<bool> YesNo(std::string_view s) {
  const std::string v = Lower(s);
  if (v == "yes" || v == "true" || v == "on" || v == "1") return true;
  if (v == "no" || v == "false" || v == "off" || v == "0") return false;
  return std::nullopt;
}

// Both words must be among those YesNo accepts, since written values are read back by Parse and
// Apply.
const char* YesNoText(bool v) { return v ? "yes" : "no"; }

// USB HID keyboard usages, which SDL's scancodes are. Words rather than
// symbols for punctuation, since a comma separates the keys of a binding.
struct KeyName {
  int32_t Scancode;
  const char* Name;
};
// Letters, digits, F1 to F12 and the keypad's digits are not listed: ScancodeName and
// ScancodeFromName compute them from their ranges. These spellings are the ones written to the
// file, so a changed spelling needs the old one as an alias for existing files to keep working.
constexpr KeyName kKeyNames[] = {
    {40, "Return"},        {41, "Escape"},        {42, "Backspace"},
    {43, "Tab"},           {44, "Space"},         {45, "Minus"},
    {46, "Equals"},        {47, "Left Bracket"},  {48, "Right Bracket"},
    {49, "Backslash"},     {51, "Semicolon"},     {52, "Apostrophe"},
    {53, "Grave"},         {54, "Comma"},         {55, "Period"},
    {56, "Slash"},         {57, "Caps Lock"},     {70, "Print Screen"},
    {71, "Scroll Lock"},   {72, "Pause"},         {73, "Insert"},
    {74, "Home"},          {75, "Page Up"},       {76, "Delete"},
    {77, "End"},           {78, "Page Down"},     {79, "Right"},
    {80, "Left"},          {81, "Down"},          {82, "Up"},
    {83, "Num Lock"},      {84, "Keypad Divide"}, {85, "Keypad Multiply"},
    {86, "Keypad Minus"},  {87, "Keypad Plus"},   {88, "Keypad Enter"},
    {99, "Keypad Period"}, {100, "Less"},         {101, "Menu"},
    {224, "Left Ctrl"},    {225, "Left Shift"},   {226, "Left Alt"},
    {227, "Left GUI"},     {228, "Right Ctrl"},   {229, "Right Shift"},
    {230, "Right Alt"},    {231, "Right GUI"},
};
// Other spellings a player may reach for.
constexpr KeyName kKeyAliases[] = {
    {40, "Enter"},
    {45, "-"},
    {46, "="},
    {47, "["},
    {48, "]"},
    {49, "\\"},
    {51, ";"},
    {52, "'"},
    {53, "`"},
    {55, "."},
    {56, "/"},
    {41, "Esc"},
    {224, "Left Control"},
    {228, "Right Control"},
};

// Makes key names compare equal whatever their case and spacing: "Left Shift", "leftshift" and
// "LEFT  SHIFT" all become "leftshift".
std::string Squeeze(std::string_view s) {
  std::string out;
  for (const char c : Lower(s)) {
    if (c != ' ' && c != '\t') {
      out += c;
    }
  }
  return out;
}

// What one setting is called, its default, what it does, and how its value
// is read and written.
struct Descriptor {
  // Must be in lower case, because FindSetting lowers just the name it is given before it
  // compares.
  std::string_view Name;
  // May hold line feeds; Template and SettingsHelp put their own prefix before each further line.
  std::string_view Help;
  // False with the reason for a value that does not fit.
  bool (*Read)(std::string_view value, Settings& s, std::string& reason);
  // The text must be one that Read accepts and turns into the same value: Apply carries values
  // over in this form, and Update compares settings by it.
  std::string (*Write)(const Settings& s);
};

// Keys and pad buttons are bound alike: a comma-separated list of names,
// each known and held by no other game key; an empty value binds nothing.
// take(name) checks one name and adds it to the list, or says why not.
template <typename Take>
bool ReadNameList(std::string_view value, std::string_view emptyNameReason, std::string& reason, Take take) {
  // Must come before the loop, which would take an empty value for a list with one empty name.
  if (value.empty()) {
    return true;
  }
  size_t start = 0;
  // Reaching the size itself still counts, so a trailing comma is caught: for "A," the second pass
  // starts at 2, finds an empty name and refuses the list. Without that comma, start ends one past
  // the size and the loop stops.
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) {
      comma = value.size();
    }
    const std::string_view name = Trim(value.substr(start, comma - start));
    start = comma + 1;
    if (name.empty()) {
      reason = emptyNameReason;
      return false;
    }
    if (!take(name)) {
      return false;
    }
  }
  return true;
}

// Whether code is already in the list being read for key, or bound to
// another game key.
template <typename Code>
bool BoundTwice(size_t key, const std::vector<Code>& reading,
                const std::array<std::vector<Code>, kGameKeyCount>& all, Code code) {
  // For key itself the list being read stands in for its old binding. Naming a key it already had
  // is therefore fine, while naming one twice in the same list is not.
  for (size_t other = 0; other < kGameKeyCount; ++other) {
    const auto& bound = other == key ? reading : all[other];
    if (std::find(bound.begin(), bound.end(), code) != bound.end()) {
      return true;
    }
  }
  return false;
}

// The counterpart of ReadNameList, which trims the space written after each comma. An empty list
// gives an empty value, which reads back as no binding.
template <typename Code, typename NameOf>
std::string WriteNameList(const std::vector<Code>& codes, NameOf nameOf) {
  std::string out;
  for (const Code code : codes) {
    if (!out.empty()) {
      out += ", ";
    }
    out += nameOf(code);
  }
  return out;
}

// Collects the keys in a list of its own and replaces the binding after the whole value has been
// accepted, so a refused value leaves s unchanged. The other keys' bindings in s must be filled in
// beforehand, as they decide what counts as bound twice.
bool ReadBinding(size_t key, std::string_view value, Settings& s, std::string& reason) {
  std::vector<int32_t> codes;
  const bool read = ReadNameList(value, "an empty key name in the list (key names are separated by commas)",
                                 reason, [&](std::string_view name) {
                                   const auto code = ScancodeFromName(name);
                                   if (!code) {
                                     reason = "unknown key " + Quote(name) +
                                              " (names like A, 5, Space, Left Shift, Keypad 4)";
                                     return false;
                                   }
                                   if (BoundTwice(key, codes, s.Bindings, *code)) {
                                     // Names the key by its standard spelling, so a player who
                                     // wrote "kp 4" reads "Keypad 4".
                                     reason = "key " + Quote(ScancodeName(*code)) + " is bound twice";
                                     return false;
                                   }
                                   codes.push_back(*code);
                                   return true;
                                 });
  if (!read) {
    return false;
  }
  s.Bindings[key] = std::move(codes);
  return true;
}

std::string WriteBinding(size_t key, const Settings& s) {
  return WriteNameList(s.Bindings[key], [](int32_t code) { return ScancodeName(code); });
}

// Works like ReadBinding, with one more check: a button the key table already gives a fixed row
// cannot be bound. Here too s changes just on success.
bool ReadPadBinding(size_t key, std::string_view value, Settings& s, std::string& reason) {
  std::vector<formats::PadControl> buttons;
  const bool read =
      ReadNameList(value, "an empty pad button name in the list (names are separated by commas)", reason,
                   [&](std::string_view name) {
                     const auto button = formats::PadButtonFromName(name);
                     if (!button) {
                       reason = "unknown pad button " + Quote(name) +
                                " (names like north button, left shoulder, right trigger, paddle 1)";
                       return false;
                     }
                     const std::string said(formats::PadControlName(*button));
                     // Asked before BoundTwice, so a fixed button gets the reason that names what
                     // it presses.
                     if (const formats::KeyRow* fixed = formats::FindPadControl(*button); fixed != nullptr) {
                       reason = "pad button " + Quote(said) + " always presses " + std::string(fixed->Label) +
                                " and cannot be bound";
                       return false;
                     }
                     if (BoundTwice(key, buttons, s.PadBindings, *button)) {
                       reason = "pad button " + Quote(said) + " is bound twice";
                       return false;
                     }
                     buttons.push_back(*button);
                     return true;
                   });
  if (!read) {
    return false;
  }
  s.PadBindings[key] = std::move(buttons);
  return true;
}

std::string WritePadBinding(size_t key, const Settings& s) {
  return WriteNameList(s.PadBindings[key], [](formats::PadControl button) {
    return std::string(formats::PadControlName(button));
  });
}

// One setting for each row of the key table: its further keys.
template <size_t Key>
constexpr Descriptor BindingDescriptor() {
  // Key is a template argument, so the lambdas capture nothing and can become the plain function
  // pointers that Descriptor holds.
  return {formats::kKeyTable[Key].SettingName, formats::kKeyTable[Key].SettingHelp,
          [](std::string_view v, Settings& s, std::string& r) { return ReadBinding(Key, v, s, r); },
          [](const Settings& s) { return WriteBinding(Key, s); }};
}

// And its further pad buttons.
template <size_t Key>
constexpr Descriptor PadBindingDescriptor() {
  return {formats::kKeyTable[Key].PadSettingName, formats::kKeyTable[Key].PadSettingHelp,
          [](std::string_view v, Settings& s, std::string& r) { return ReadPadBinding(Key, v, s, r); },
          [](const Settings& s) { return WritePadBinding(Key, s); }};
}

template <size_t... Key>
constexpr std::array<Descriptor, 2 * sizeof...(Key)> BindingDescriptors(
    std::index_sequence<Key...> /*keys*/) {
  // All key bindings come first and all pad bindings behind them, each group in key table order.
  // Parse gets the game key of a pad setting by subtracting kFirstPadSetting, so this order must
  // stay.
  return {BindingDescriptor<Key>()..., PadBindingDescriptor<Key>()...};
}

template <size_t N, size_t M>
constexpr std::array<Descriptor, N + M> Joined(const Descriptor (&a)[N], const std::array<Descriptor, M>& b) {
  // Filled with empty entries first, as a constant expression may not leave the array
  // uninitialized before the copies.
  std::array<Descriptor, N + M> out{};
  std::copy(std::begin(a), std::end(a), out.begin());
  std::copy(b.begin(), b.end(), out.begin() + N);
  return out;
}

// The settings that are not bindings, in the order in which Template and SettingsHelp list them.
// Each Read changes s just when it accepts the value, and puts the player's own text into its
// reason.
constexpr Descriptor kOwnSettings[] = {
    {"scale",
     "Window size as a multiple of 800 x 600: auto (the largest that fits\n"
     "the desktop) or 1 to 16.",
     [](std::string_view v, Settings& s, std::string& reason) {
       if (Lower(v) == "auto") {
         // Zero stands for auto in Settings. A player cannot type it: "0" falls under the lower
         // bound below.
         s.Scale = 0;
         return true;
       }
       const auto n = WholeNumber(v);
       // The bound is spelled out in the help and in the reason as well, so a change of kMaxScale
       // means changing those texts too.
       if (!n || *n < 1 || *n > kMaxScale) {
         reason = "scale must be auto or a whole number from 1 to 16, not " + Quote(v);
         return false;
       }
       s.Scale = *n;
       return true;
     },
     [](const Settings& s) { return s.Scale == 0 ? std::string("auto") : std::to_string(s.Scale); }},
    {"fullscreen", "Start in fullscreen: yes or no. F11 or Alt+Enter switches while\nplaying.",
     [](std::string_view v, Settings& s, std::string& reason) {
       const auto b = YesNo(v);
       if (!b) {
         reason = "fullscreen must be yes or no, not " + Quote(v);
         return false;
       }
       s.Fullscreen = *b;
       return true;
     },
     [](const Settings& s) { return std::string(YesNoText(s.Fullscreen)); }},
    {"fit",
     "How the picture fills the window and the screen: sharp-bilinear (any\n"
     "size, every pixel a square of the nearest whole size, smoothed to the\n"
     "final size; the window fills nine tenths of the desktop), whole (whole\n"
     "multiples, on black), sharp (the largest 4:3 picture in fullscreen,\n"
     "nearest pixel), smooth (the same, smoothed) or auto (sharp-bilinear in\n"
     "the full game, whole in the classic game).",
     [](std::string_view v, Settings& s, std::string& reason) {
       const std::string m = Lower(v);
       if (m == "whole") {
         s.Fit = FitMode::Whole;
       } else if (m == "sharp") {
         s.Fit = FitMode::Sharp;
       } else if (m == "smooth") {
         s.Fit = FitMode::Smooth;
       } else if (m == "sharp-bilinear") {
         s.Fit = FitMode::SharpBilinear;
       } else if (m == "auto") {
         s.Fit = FitMode::Auto;
       } else {
         reason = "fit must be auto, sharp-bilinear, whole, sharp or smooth, not " + Quote(v);
         return false;
       }
       return true;
     },
     [](const Settings& s) { return std::string(FitModeName(s.Fit)); }},
    {"renderer",
     "Who enlarges the picture: auto (the graphics card where it has a real\n"
     "driver), software or accelerated.",
     [](std::string_view v, Settings& s, std::string& reason) {
       const std::string m = Lower(v);
       if (m == "auto") {
         s.Renderer = RendererChoice::Auto;
       } else if (m == "software") {
         s.Renderer = RendererChoice::Software;
       } else if (m == "accelerated") {
         s.Renderer = RendererChoice::Accelerated;
       } else {
         reason = "renderer must be auto, software or accelerated, not " + Quote(v);
         return false;
       }
       return true;
     },
     [](const Settings& s) {
       return std::string(s.Renderer == RendererChoice::Auto       ? "auto"
                          : s.Renderer == RendererChoice::Software ? "software"
                                                                   : "accelerated");
     }},
    {"volume", "Volume of the effects in percent, 0 to 100. - and = step it by 10.",
     [](std::string_view v, Settings& s, std::string& reason) {
       // One percent sign at the end is allowed, with or without a space before it: "50 %" loses
       // the sign, is trimmed to "50" and gives 50. A lone "%" leaves nothing and is refused.
       std::string_view digits = v;
       if (!digits.empty() && digits.back() == '%') {
         digits.remove_suffix(1);
       }
       const auto n = WholeNumber(Trim(digits));
       // No lower bound is needed, because WholeNumber gives no negative numbers.
       if (!n || *n > kMaxVolume) {
         reason = "volume must be a whole number from 0 to 100, not " + Quote(v);
         return false;
       }
       s.Volume = *n;
       return true;
     },
     [](const Settings& s) { return std::to_string(s.Volume); }},
    {"music_volume", "Volume of the music in percent, 0 to 100 (the full game plays music).",
     [](std::string_view v, Settings& s, std::string& reason) {
       std::string_view digits = v;
       if (!digits.empty() && digits.back() == '%') {
         digits.remove_suffix(1);
       }
       const auto n = WholeNumber(Trim(digits));
       if (!n || *n > kMaxVolume) {
         reason = "music_volume must be a whole number from 0 to 100, not " + Quote(v);
         return false;
       }
       s.MusicVolume = *n;
       return true;
     },
     [](const Settings& s) { return std::to_string(s.MusicVolume); }},
    {"mute", "Effects and music silent: yes or no. M switches.",
     [](std::string_view v, Settings& s, std::string& reason) {
       const auto b = YesNo(v);
       if (!b) {
         reason = "mute must be yes or no, not " + Quote(v);
         return false;
       }
       s.Mute = *b;
       return true;
     },
     [](const Settings& s) { return std::string(YesNoText(s.Mute)); }},
    {"pause_unfocused",
     "Stop the game and its effects while another window has the focus: yes\n"
     "or no.",
     [](std::string_view v, Settings& s, std::string& reason) {
       const auto b = YesNo(v);
       if (!b) {
         reason = "pause_unfocused must be yes or no, not " + Quote(v);
         return false;
       }
       s.PauseUnfocused = *b;
       return true;
     },
     [](const Settings& s) { return std::string(YesNoText(s.PauseUnfocused)); }},
    {"classic",
     "Play the classic game exactly, without the full game's menus, notices,\n"
     "progress and looks: yes or no. --classic and --full win over it.",
     [](std::string_view v, Settings& s, std::string& reason) {
       const auto b = YesNo(v);
       if (!b) {
         reason = "classic must be yes or no, not " + Quote(v);
         return false;
       }
       s.Classic = *b;
       return true;
     },
     [](const Settings& s) { return std::string(YesNoText(s.Classic)); }},
    {"ghost",
     "In the full game, show the ball of your best clear of a stage, half\n"
     "transparent, while you play it: yes or no.",
     [](std::string_view v, Settings& s, std::string& reason) {
       const auto b = YesNo(v);
       if (!b) {
         reason = "ghost must be yes or no, not " + Quote(v);
         return false;
       }
       s.Ghost = *b;
       return true;
     },
     [](const Settings& s) { return std::string(YesNoText(s.Ghost)); }},
    {"hints",
     "In the full game, show which key does what the first time it matters,\n"
     "and the hints of a stage's signs: yes or no.",
     [](std::string_view v, Settings& s, std::string& reason) {
       const auto b = YesNo(v);
       if (!b) {
         reason = "hints must be yes or no, not " + Quote(v);
         return false;
       }
       s.Hints = *b;
       return true;
     },
     [](const Settings& s) { return std::string(YesNoText(s.Hints)); }},
    {"language",
     "The full game's language: auto (the one LC_ALL, LC_MESSAGES or LANG\n"
     "names), en (English) or ja (Japanese). The classic game keeps its own\n"
     "words. The texts are in lang/en.txt and lang/ja.txt in the data folder.",
     [](std::string_view v, Settings& s, std::string& reason) {
       const std::string m = Lower(v);
       if (m == "auto") {
         // No language held means auto; the choice is then left to whoever uses the setting.
         s.SpokenLanguage.reset();
         return true;
       }
       const auto language = formats::LanguageFromCode(m);
       if (!language) {
         reason = "language must be auto, en or ja, not " + Quote(v);
         return false;
       }
       s.SpokenLanguage = *language;
       return true;
     },
     [](const Settings& s) {
       return s.SpokenLanguage ? std::string(formats::LanguageCode(*s.SpokenLanguage)) : std::string("auto");
     }},
};
// The entries' positions are used as setting numbers in Line.Setting and firstLine. They are not
// stored in the file, so entries may move as long as the pad bindings stay last.
constexpr auto kSettings =
    Joined(kOwnSettings, BindingDescriptors(std::make_index_sequence<kGameKeyCount>()));
// The 12 own settings and two for each game key. With K game keys the key bindings take 12 to 11 +
// K, and the pad bindings start at 12 + K.
constexpr size_t kSettingCount = kSettings.size();
// Where the pad bindings' settings start, one per game key.
constexpr size_t kFirstPadSetting = kSettingCount - kGameKeyCount;
// Stops the build when something is placed behind the pad bindings or the two groups change
// places.
static_assert(kSettings[kFirstPadSetting].Name == formats::kKeyTable[0].PadSettingName);

std::optional<size_t> FindSetting(std::string_view name) {
  const std::string n = Lower(name);
  for (size_t i = 0; i < kSettingCount; ++i) {
    if (n == kSettings[i].Name) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

// The inverse of ScancodeFromName for the keys known here; an unknown scancode gives an empty
// string.
std::string ScancodeName(int32_t scancode) {
  if (scancode >= 4 && scancode <= 29) {
    return std::string(1, static_cast<char>('A' + scancode - 4));
  }
  if (scancode >= 30 && scancode <= 39) {
    // Zero follows nine in these codes, as on the keyboard's number row: 30 is "1", 35 is "6", 38
    // is "9" and 39 is "0". The keypad's digits, 89 to 98, run the same way.
    return std::string(1, static_cast<char>(scancode == 39 ? '0' : '1' + scancode - 30));
  }
  if (scancode >= 58 && scancode <= 69) {
    return "F" + std::to_string(scancode - 57);
  }
  if (scancode >= 89 && scancode <= 98) {
    return "Keypad " + std::string(1, static_cast<char>(scancode == 98 ? '0' : '1' + scancode - 89));
  }
  for (const KeyName& k : kKeyNames) {
    if (k.Scancode == scancode) {
      return k.Name;
    }
  }
  return {};
}

// Takes a name in any case and spacing, tries the computed ranges first and then both tables. The
// result is empty for a name it does not know.
std::optional<int32_t> ScancodeFromName(std::string_view name) {
  std::string n = Squeeze(name);
  if (n.rfind("kp", 0) == 0) {
    // Lets the short form serve for the whole keypad: "KP 4" becomes "keypad4" and gives 89 + 3 =
    // 92, and "kp enter" finds "Keypad Enter" in the table.
    n = "keypad" + n.substr(2);
  }
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') {
    return 4 + (n[0] - 'a');
  }
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') {
    return n[0] == '0' ? 39 : 30 + (n[0] - '1');
  }
  if (n.size() == 7 && n.rfind("keypad", 0) == 0 && n[6] >= '0' && n[6] <= '9') {
    return n[6] == '0' ? 98 : 89 + (n[6] - '1');
  }
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
    // "F5" gives 57 + 5 = 62. A name such as "F13" falls through to the tables, where nothing
    // matches.
    if (const auto f = WholeNumber(std::string_view(n).substr(1)); f && *f >= 1 && *f <= 12) {
      return 57 + *f;
    }
  }
  // The tables differ in length and so in type; as pointers to their first entries they can share
  // one loop, and the pointer tells which end belongs to it.
  for (const auto* table : {std::begin(kKeyNames), std::begin(kKeyAliases)}) {
    const auto* end = table == std::begin(kKeyNames) ? std::end(kKeyNames) : std::end(kKeyAliases);
    for (const auto* k = table; k != end; ++k) {
      if (Squeeze(k->Name) == n) {
        return k->Scancode;
      }
    }
  }
  return std::nullopt;
}

// Never fails as a whole: a line that cannot be used gets a warning and stays in the document, and
// its setting keeps its default. Every line is stored, usable or not, so Text gives back the same
// bytes until a setting is changed.
SettingsText SettingsText::Parse(std::string_view text) {
  SettingsText doc;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    // Kept for the writing: dropped, a second mark behind it would become
    // the file's own and the line it starts would turn into a setting.
    text.remove_prefix(kByteOrderMark.size());
    doc.byteOrderMark_ = true;
  }
  // Where each setting was first set, from 1; 0 while it has not been.
  std::array<int, kSettingCount> firstLine{};
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A text that ends in a line feed gets no empty line behind it, since start has then reached
    // the size and the loop ends.
    const bool lastLine = end == std::string_view::npos;
    if (lastLine) {
      end = text.size();
    }
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    // Each line keeps its own ending: a file edited on two systems has both.
    std::string ending = lastLine ? "" : "\n";
    if (!raw.empty() && raw.back() == '\r') {
      raw.remove_suffix(1);
      ending.insert(0, "\r");
      // The first line decides which ending appended settings get.
      if (number == 0) {
        doc.newline_ = "\r\n";
      }
    }
    ++number;
    // Stored before it is examined, with no setting yet, so that each continue below still keeps
    // the line.
    doc.lines_.push_back({std::string(raw), std::nullopt, std::move(ending)});

    std::string_view content = raw;
    // A comment may follow a value, which means that no value can contain this sign.
    if (const size_t hash = content.find('#'); hash != std::string_view::npos) {
      content = content.substr(0, hash);
    }
    content = Trim(content);
    if (content.empty()) {
      continue;
    }
    // The first equals sign divides the line, so a value may hold one itself: in "name = =" the
    // value is "=".
    const size_t eq = content.find('=');
    if (eq == std::string_view::npos) {
      doc.warnings_.push_back({number, "not a setting: " + Quote(content) + " (name = value expected)"});
      continue;
    }
    const std::string_view name = Trim(content.substr(0, eq));
    const std::string_view value = Trim(content.substr(eq + 1));
    const auto setting = FindSetting(name);
    if (!setting) {
      doc.warnings_.push_back({number, "unknown setting " + Quote(name)});
      continue;
    }
    if (firstLine[*setting] != 0) {
      doc.warnings_.push_back({number, std::string(kSettings[*setting].Name) + " is already set on line " +
                                           std::to_string(firstLine[*setting]) + "; this line is ignored"});
      continue;
    }
    // Marked before the value is read, so a line with a refused value still claims its setting.
    // Later lines for it are ignored, and SetLine will rewrite this one.
    firstLine[*setting] = number;
    doc.lines_.back().Setting = *setting;
    std::string reason;
    // A copy, because the reader and the yielding below change it; when the value is refused,
    // values_ still has every default in place.
    Settings read = doc.values_;
    // A pad button a game key has only by default goes to the key whose
    // line names it; one named on two lines is bound twice.
    const bool padLine = *setting >= kFirstPadSetting;
    // For other settings this is 0 just to keep the index valid; the loops that use it do not run
    // then.
    const size_t padKey = padLine ? *setting - kFirstPadSetting : 0;
    PadBindingList yielding;
    // Empties the pad lists of the keys without a line so far, so BoundTwice sees just buttons the
    // file itself has bound. If key 0 has button X by default and the line for key 1 names X, it
    // is accepted.
    for (size_t key = 0; padLine && key < kGameKeyCount; ++key) {
      if (key != padKey && firstLine[kFirstPadSetting + key] == 0) {
        yielding[key] = std::exchange(read.PadBindings[key], {});
      }
    }
    if (kSettings[*setting].Read(value, read, reason)) {
      const auto& taken = read.PadBindings[padKey];
      // Gives the emptied keys their defaults back in the old order, except the buttons this line
      // took. In the example key 0 loses X and keeps its other buttons.
      for (size_t key = 0; padLine && key < kGameKeyCount; ++key) {
        for (const formats::PadControl button : yielding[key]) {
          if (std::find(taken.begin(), taken.end(), button) == taken.end()) {
            read.PadBindings[key].push_back(button);
          }
        }
      }
      doc.values_ = std::move(read);
    } else {
      doc.warnings_.push_back({number, reason + "; the default is used"});
    }
  }
  return doc;
}

// Builds the text of a new settings file, with every setting at its default below its help. It is
// parsed like a player's file, so each line is tied to its setting and later changes rewrite it in
// place.
SettingsText SettingsText::Template() {
  std::string text =
      "# Zandolin settings. One \"name = value\" a line; '#' starts a comment.\n"
      "# The game rewrites only the lines of the settings it changes (F11, M, - and =)\n"
      "# and keeps everything else in this file as it is.\n";
  const Settings defaults;
  for (const Descriptor& d : kSettings) {
    text += "\n# ";
    for (const char c : d.Help) {
      text += c;
      if (c == '\n') {
        // Each further line of the help needs its own comment sign, or Parse would take it for a
        // setting.
        text += "# ";
      }
    }
    text += "\n" + std::string(d.Name) + " = " + d.Write(defaults) + "\n";
  }
  return Parse(text);
}

// Puts value on the setting's own line, or on a new line at the end when it has none. It does not
// touch values_; Update does that.
void SettingsText::SetLine(size_t setting, const std::string& value) {
  for (Line& line : lines_) {
    // Comments, unknown names and repeated settings hold no setting number, so they never match
    // and stay as they are.
    if (line.Setting != setting) {
      continue;
    }
    const size_t eq = line.Content.find('=');
    const size_t hash = line.Content.find('#', eq);
    // Keeps the name as the player spelled it, and the comment behind the value: with 80,
    // "Volume=70   # loud" becomes "Volume= 80 # loud".
    std::string rewritten = line.Content.substr(0, eq + 1) + " " + value;
    if (hash != std::string::npos) {
      rewritten += " " + line.Content.substr(hash);
    }
    line.Content = std::move(rewritten);
    return;
  }
  // A last line without its line feed (even one ending in a lone carriage
  // return) would swallow the setting added behind it.
  if (!lines_.empty() && (lines_.back().Ending.empty() || lines_.back().Ending.back() != '\n')) {
    // Uses the file's own style for a missing ending, and completes a lone carriage return instead
    // of adding a second one.
    lines_.back().Ending = lines_.back().Ending.empty() ? newline_ : lines_.back().Ending + "\n";
  }
  lines_.push_back({std::string(kSettings[setting].Name) + " = " + value, setting, newline_});
}

// Compares the settings in their written form, so a line whose value stays the same keeps its
// spelling, even one whose value was refused.
void SettingsText::Update(const Settings& changed) {
  for (size_t i = 0; i < kSettingCount; ++i) {
    const std::string value = kSettings[i].Write(changed);
    if (value != kSettings[i].Write(values_)) {
      SetLine(i, value);
    }
  }
  // Must come last: the loop compares against the old values.
  values_ = changed;
}

// Carries over just what differs between before and after, so edits made to the file meanwhile
// survive. If the session began with volume 50, the file now says 70 and the player only switched
// mute, the volume stays 70.
void SettingsText::Apply(const Settings& before, const Settings& after) {
  Settings merged = values_;
  for (const Descriptor& d : kSettings) {
    const std::string value = d.Write(after);
    if (value == d.Write(before)) {
      continue;
    }
    std::string reason;
    // Reading the written text into a copy moves this one setting without naming its field, and a
    // refusal leaves merged as it was.
    Settings read = merged;
    // A value this game wrote always reads back; were one ever refused, the
    // file's own value is the safer one to keep.
    if (d.Read(value, read, reason)) {
      merged = std::move(read);
    }
  }
  Update(merged);
}

// Joins the lines with the endings they came with; nothing is added, so a last line without a line
// feed stays that way.
std::string SettingsText::Text() const {
  std::string out(byteOrderMark_ ? kByteOrderMark : std::string_view());
  for (const Line& line : lines_) {
    out += line.Content;
    out += line.Ending;
  }
  return out;
}

// Takes each game key's buttons from the key table, in the table's order, so the defaults are kept
// in one place.
PadBindingList DefaultPadBindings() {
  PadBindingList out;
  for (size_t key = 0; key < kGameKeyCount; ++key) {
    formats::kKeyTable[key].PadBound.ForEach([&](formats::PadControl c) { out[key].push_back(c); });
  }
  return out;
}

// Each name must be one that the fit setting reads, because that setting writes its value with
// this function.
std::string_view FitModeName(FitMode fit) {
  switch (fit) {
    case FitMode::Whole:
      return "whole";
    case FitMode::Sharp:
      return "sharp";
    case FitMode::Smooth:
      return "smooth";
    case FitMode::SharpBilinear:
      return "sharp-bilinear";
    // Leaves the switch for the shared return below. With no default label, a compiler that warns
    // about unhandled enumerators can point here when a mode is added.
    case FitMode::Auto:
      break;
  }
  return "auto";
}

std::string SettingsHelp() {
  std::string out;
  const Settings defaults;
  for (const Descriptor& d : kSettings) {
    std::string value = d.Write(defaults);
    // An empty binding is shown as "(none)" for reading only; typed into the file, it would be
    // refused as an unknown key.
    out += "  " + std::string(d.Name) + " = " + (value.empty() ? "(none)" : value) + "\n";
    out += "      ";
    for (const char c : d.Help) {
      out += c == '\n' ? std::string("\n      ") : std::string(1, c);
    }
    out += "\n";
  }
  return out;
}

std::vector<SettingDescription> DescribeSettings() {
  std::vector<SettingDescription> out;
  const Settings defaults;
  for (const Descriptor& d : kSettings) {
    // Name and help refer to the constexpr table, which lives as long as the program, so they stay
    // valid after the return.
    out.push_back({d.Name, d.Write(defaults), d.Help});
  }
  return out;
}

}  // namespace zandolin::shell
