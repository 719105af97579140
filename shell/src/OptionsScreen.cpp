/*
 * Runs the options menu as a state machine over its own copy of the settings. Handle takes menu
 * input for two lists, the main one and the keys list, and passes value changes to Change.
 * Choosing a game key in the keys list sets waiting_, and from then on PressKey or PressPad
 * delivers the binding. Each call that may alter settings returns an OptionsStep whose first flag
 * says the settings changed and whose second says the player leaves the screen. Names and
 * ValueTexts build the rows from the same state, and OptionsInputFor turns keys and pad controls
 * into the input Handle expects.
 */
#include "zandolin/shell/OptionsScreen.h"

#include <algorithm>
#include <array>

#include "zandolin/presentation/MenuText.h"

namespace zandolin::shell {
namespace {

using presentation::MenuText;
using presentation::Say;

// The order here is the order on the screen, and line_ is an index into it. Names and ValueTexts
// walk this array and push one entry per line, so a new line needs a case in both, or the rows
// after it shift.
constexpr std::array kLines{OptionLine::WindowSize,
                            OptionLine::Fullscreen,
                            OptionLine::Fit,
                            OptionLine::EffectsVolume,
                            OptionLine::MusicVolume,
                            OptionLine::Mute,
                            OptionLine::PauseUnfocused,
                            OptionLine::Ghost,
                            OptionLine::Hints,
                            OptionLine::Language,
                            OptionLine::Classic,
                            OptionLine::Keys,
                            OptionLine::Back};
constexpr auto kLineCount = static_cast<int32_t>(kLines.size());
// The keys list: one line per game key, then Back.
constexpr auto kKeyLineCount = static_cast<int32_t>(formats::kGameKeyCount) + 1;

std::string Text(MenuText t) { return Say(t); }
std::string YesNo(bool b) { return Text(b ? MenuText::Yes : MenuText::No); }

// The remainder takes the sign of the dividend, so count is added before the second remainder. Up
// from the first of 13 lines gives ((-1 % 13) + 13) % 13 = 12, the last line. The count must be
// above zero.
int32_t Wrap(int32_t value, int32_t count) { return ((value % count) + count) % count; }

// Stops at 0 and at most instead of wrapping: a value of 0 stepped down stays 0, which Change then
// reports as no change.
int32_t Step(int32_t value, int32_t direction, int32_t step, int32_t most) {
  return std::clamp(value + direction * step, 0, most);
}

// A game key's further keys, then its further pad buttons.
std::string Bindings(const std::vector<int32_t>& codes, const std::vector<formats::PadControl>& buttons) {
  std::string out;
  for (const int32_t code : codes) {
    out += (out.empty() ? "" : ", ") + ScancodeName(code);
  }
  // Buttons continue the same list, so the separator depends on whether a key was already written,
  // not on the position in this loop.
  for (const formats::PadControl button : buttons) {
    out += (out.empty() ? "" : ", ") + std::string(formats::PadControlName(button));
  }
  // A dash marks a game key with no further bindings, to tell it from the empty value of the Back
  // line.
  return out.empty() ? "-" : out;
}

}  // namespace

// Edits go to settings_ and not to the caller's object, which is taken as const.
OptionsScreen::OptionsScreen(const Settings& settings) : settings_(settings) {}

// Reads the main list's position even while the keys list is open. The index stays in range
// because Point refuses lines outside the list and Handle wraps its moves.
OptionLine OptionsScreen::ChosenLine() const { return kLines[static_cast<size_t>(line_)]; }

int32_t OptionsScreen::LineCount() const { return inKeys_ ? kKeyLineCount : kLineCount; }

// Moves the choice straight to a line of the list that is open. It is ignored while waiting for a
// key, since PressKey and PressPad bind to keyLine_ and a move would send the key to another
// action.
void OptionsScreen::Point(int32_t line) {
  if (waiting_ || line < 0 || line >= LineCount()) {
    return;
  }
  (inKeys_ ? keyLine_ : line_) = line;
}

// Deals with waiting first, then with the open list. Left, Right and most uses of Choose on the
// main list end in Change; the keys list edits only bindings.
OptionsStep OptionsScreen::Handle(OptionsInput input) {
  if (waiting_) {
    // Only Esc gets out of waiting for a key; every other key is the key.
    if (input == OptionsInput::Back) {
      waiting_ = false;
      notice_.clear();
    }
    return {};
  }
  // A notice lasts until the next input; whatever is set below replaces it.
  notice_.clear();
  // A reference, so that Up and Down move the position of whichever list is open and leave the
  // other where it was.
  int32_t& line = inKeys_ ? keyLine_ : line_;
  switch (input) {
    case OptionsInput::Up:
    case OptionsInput::Down:
      line = Wrap(line + (input == OptionsInput::Down ? 1 : -1), LineCount());
      return {};
    case OptionsInput::Back:
      // Back closes one level at a time: from the keys list to the main list, where line_ has not
      // moved, and only from there out of the screen.
      if (inKeys_) {
        inKeys_ = false;
        return {};
      }
      return {false, true};
    case OptionsInput::Left:
    case OptionsInput::Right:
      if (inKeys_) {
        return {};
      }
      return Change(input == OptionsInput::Right ? 1 : -1);
    case OptionsInput::Clear:
      // The last line is Back and has no bindings to index. A key whose two lists are both empty
      // falls through to an unchanged result, so nothing is reported as changed.
      if (inKeys_ && keyLine_ < kKeyLineCount - 1 &&
          (!settings_.Bindings[static_cast<size_t>(keyLine_)].empty() ||
           !settings_.PadBindings[static_cast<size_t>(keyLine_)].empty())) {
        settings_.Bindings[static_cast<size_t>(keyLine_)].clear();
        settings_.PadBindings[static_cast<size_t>(keyLine_)].clear();
        notice_ = std::string(formats::kKeyTable[static_cast<size_t>(keyLine_)].Label) + ": " +
                  Text(MenuText::BindingsCleared);
        return {true, false};
      }
      return {};
    case OptionsInput::Choose:
      if (inKeys_) {
        // The keys list ends with Back at index kKeyLineCount - 1; lower indices are game keys and
        // index kKeyTable, Bindings and PadBindings alike.
        if (keyLine_ == kKeyLineCount - 1) {
          inKeys_ = false;
          return {};
        }
        // Nothing has changed yet. The key itself comes through PressKey or PressPad, and Handle
        // takes only Back until then.
        waiting_ = true;
        notice_ = Text(MenuText::PressAKey);
        return {};
      }
      switch (ChosenLine()) {
        case OptionLine::Keys:
          inKeys_ = true;
          keyLine_ = 0;
          return {};
        case OptionLine::Back:
          return {false, true};
        // On the remaining lines Choose acts like Right: it flips a switch, or moves a value one
        // step up.
        default:
          return Change(1);
      }
  }
  return {};
}

// Applies one step to the chosen main line, with direction 1 or -1. The switches ignore direction,
// as both ways flip them. Keys and Back hold no value, so Left and Right do nothing there.
OptionsStep OptionsScreen::Change(int32_t direction) {
  Settings& s = settings_;
  const Settings before = s;
  switch (ChosenLine()) {
    case OptionLine::WindowSize:
      // The lowest step, 0, is the one ValueTexts shows as auto.
      s.Scale = Step(s.Scale, direction, 1, kMaxScale);
      break;
    case OptionLine::Fullscreen:
      s.Fullscreen = !s.Fullscreen;
      break;
    case OptionLine::Fit:
      // Goes round through the integer value, which needs the modes to be numbered from 0 to
      // kFitModeCount - 1 without gaps.
      s.Fit = static_cast<FitMode>(Wrap(static_cast<int32_t>(s.Fit) + direction, kFitModeCount));
      break;
    case OptionLine::EffectsVolume:
      s.Volume = Step(s.Volume, direction, kVolumeStep, kMaxVolume);
      break;
    case OptionLine::MusicVolume:
      s.MusicVolume = Step(s.MusicVolume, direction, kVolumeStep, kMaxVolume);
      break;
    case OptionLine::Mute:
      s.Mute = !s.Mute;
      break;
    case OptionLine::PauseUnfocused:
      s.PauseUnfocused = !s.PauseUnfocused;
      break;
    case OptionLine::Ghost:
      s.Ghost = !s.Ghost;
      break;
    case OptionLine::Hints:
      s.Hints = !s.Hints;
      break;
    case OptionLine::Language: {
      // Automatic (from the locale), then each language in turn.
      const int32_t now = s.SpokenLanguage ? static_cast<int32_t>(*s.SpokenLanguage) + 1 : 0;
      const int32_t next = Wrap(now + direction, 3);
      s.SpokenLanguage = next == 0 ? std::nullopt : std::optional(static_cast<formats::Language>(next - 1));
      break;
    }
    case OptionLine::Classic:
      s.Classic = !s.Classic;
      break;
    case OptionLine::Keys:
    case OptionLine::Back:
      break;
  }
  const OptionLine line = ChosenLine();
  // Only these four lines set a notice here; on the others it stays empty, as Handle has just
  // cleared it.
  if (line == OptionLine::WindowSize || line == OptionLine::Fit || line == OptionLine::Classic ||
      line == OptionLine::Language) {
    notice_ = Text(MenuText::NextStart);
  }
  // Compares with the copy taken at the start, so a volume already at its limit counts as
  // unchanged.
  return {!(s == before), false};
}

// Binds the pressed key to the game key chosen in the keys list. The scancode is what gets stored
// and compared; virtualKey serves only to recognise the game's own keys. Without a preceding
// Choose the call does nothing.
OptionsStep OptionsScreen::PressKey(int32_t scancode, int32_t virtualKey, bool comfort) {
  if (!waiting_) {
    return {};
  }
  const auto key = static_cast<size_t>(keyLine_);
  const std::string action(formats::kKeyTable[key].Label);
  const std::string name = ScancodeName(scancode);
  // Cleared before the checks, so a refused key ends the waiting too and the player must choose
  // the line again.
  waiting_ = false;
  // A key without a name could not be shown in the list, so it is not bound.
  if (name.empty()) {
    notice_ = "?";
    return {};
  }
  // A key code found in the game's own key table is fixed and cannot become a further binding.
  if (const formats::KeyRow* own = formats::FindKeyCode(virtualKey); own != nullptr) {
    notice_ = Say(MenuText::KeyFixed, {{"key", name}});
    return {};
  }
  if (comfort) {
    notice_ = Say(MenuText::KeyFixed, {{"key", name}});
    return {};
  }
  // Looks through every game key, the chosen one included, so a scancode is not added twice to one
  // action nor shared by two.
  for (size_t other = 0; other < settings_.Bindings.size(); ++other) {
    const auto& bound = settings_.Bindings[other];
    if (std::find(bound.begin(), bound.end(), scancode) != bound.end()) {
      notice_ =
          Say(MenuText::KeyTaken, {{"key", name}, {"action", std::string(formats::kKeyTable[other].Label)}});
      return {};
    }
  }
  // Adds to the earlier bindings instead of replacing them; Clear is the way to drop them.
  settings_.Bindings[key].push_back(scancode);
  notice_ = Say(MenuText::KeyBound, {{"key", name}, {"action", action}});
  return {true, false};
}

// The pad's counterpart of PressKey, with the same waiting rule. PadBindable decides which
// controls may be bound, and duplicates are looked for among pad bindings alone.
OptionsStep OptionsScreen::PressPad(formats::PadControl control) {
  if (!waiting_) {
    return {};
  }
  waiting_ = false;
  const std::string name(formats::PadControlName(control));
  if (!formats::PadBindable(control)) {
    notice_ = Say(MenuText::KeyFixed, {{"key", name}});
    return {};
  }
  for (size_t other = 0; other < settings_.PadBindings.size(); ++other) {
    const auto& bound = settings_.PadBindings[other];
    if (std::find(bound.begin(), bound.end(), control) != bound.end()) {
      notice_ =
          Say(MenuText::KeyTaken, {{"key", name}, {"action", std::string(formats::kKeyTable[other].Label)}});
      return {};
    }
  }
  const auto key = static_cast<size_t>(keyLine_);
  settings_.PadBindings[key].push_back(control);
  notice_ = Say(MenuText::KeyBound, {{"key", name}, {"action", std::string(formats::kKeyTable[key].Label)}});
  return {true, false};
}

std::string OptionsScreen::Heading() const {
  return inKeys_ ? Text(MenuText::OptionsHeading) + " - " + Text(MenuText::KeyBindings)
                 : Text(MenuText::OptionsHeading);
}

std::string OptionsScreen::Help() const {
  return Text(inKeys_ ? MenuText::BindingHelp : MenuText::OptionsHelp);
}

// Gives the left column for the open list. Entries match those of ValueTexts index by index, and
// the index is the one Point takes.
std::vector<std::string> OptionsScreen::Names() const {
  std::vector<std::string> names;
  if (inKeys_) {
    for (const formats::KeyRow& row : formats::kKeyTable) {
      names.emplace_back(row.Label);
    }
    names.push_back(Text(MenuText::Back));
    return names;
  }
  for (const OptionLine line : kLines) {
    switch (line) {
      case OptionLine::WindowSize:
        names.push_back(Text(MenuText::WindowSize));
        break;
      case OptionLine::Fullscreen:
        names.push_back(Text(MenuText::Fullscreen));
        break;
      case OptionLine::Fit:
        names.push_back(Text(MenuText::Fit));
        break;
      case OptionLine::EffectsVolume:
        names.push_back(Text(MenuText::EffectsVolume));
        break;
      case OptionLine::MusicVolume:
        names.push_back(Text(MenuText::MusicVolume));
        break;
      case OptionLine::Mute:
        names.push_back(Text(MenuText::Mute));
        break;
      case OptionLine::PauseUnfocused:
        names.push_back(Text(MenuText::PauseUnfocused));
        break;
      case OptionLine::Ghost:
        names.push_back(Text(MenuText::Ghost));
        break;
      case OptionLine::Hints:
        names.push_back(Text(MenuText::Hints));
        break;
      case OptionLine::Language:
        names.push_back(Text(MenuText::Language));
        break;
      case OptionLine::Classic:
        names.push_back(Text(MenuText::ClassicMode));
        break;
      case OptionLine::Keys:
        names.push_back(Text(MenuText::KeyBindings));
        break;
      case OptionLine::Back:
        names.push_back(Text(MenuText::Back));
        break;
    }
  }
  return names;
}

std::vector<std::string> OptionsScreen::ValueTexts() const {
  std::vector<std::string> values;
  const Settings& s = settings_;
  if (inKeys_) {
    for (size_t key = 0; key < formats::kGameKeyCount; ++key) {
      values.push_back(Bindings(s.Bindings[key], s.PadBindings[key]));
    }
    // The empty text stands beside Back, which keeps this list as long as the one from Names.
    values.emplace_back();
    return values;
  }
  for (const OptionLine line : kLines) {
    switch (line) {
      case OptionLine::WindowSize:
        // A scale of 0 shows as auto and 2 shows as x2.
        values.push_back(s.Scale == 0 ? "auto" : "x" + std::to_string(s.Scale));
        break;
      case OptionLine::Fullscreen:
        values.push_back(YesNo(s.Fullscreen));
        break;
      case OptionLine::Fit:
        values.emplace_back(FitModeName(s.Fit));
        break;
      case OptionLine::EffectsVolume:
        values.push_back(std::to_string(s.Volume) + "%");
        break;
      case OptionLine::MusicVolume:
        values.push_back(std::to_string(s.MusicVolume) + "%");
        break;
      case OptionLine::Mute:
        values.push_back(YesNo(s.Mute));
        break;
      case OptionLine::PauseUnfocused:
        values.push_back(YesNo(s.PauseUnfocused));
        break;
      case OptionLine::Ghost:
        values.push_back(YesNo(s.Ghost));
        break;
      case OptionLine::Hints:
        values.push_back(YesNo(s.Hints));
        break;
      case OptionLine::Language:
        // Each language by its own name, so a player who cannot read the
        // current one still finds theirs.
        values.emplace_back(!s.SpokenLanguage                                  ? "auto"
                            : *s.SpokenLanguage == formats::Language::Japanese ? "日本語"
                                                                               : "English");
        break;
      case OptionLine::Classic:
        values.push_back(YesNo(s.Classic));
        break;
      case OptionLine::Keys:
      case OptionLine::Back:
        values.emplace_back();
        break;
    }
  }
  return values;
}

// Compares with the key codes of the game's own keys, so the menu is steered by those whatever
// further bindings exist. The first match wins, and a key without a menu meaning gives nullopt.
std::optional<OptionsInput> OptionsInputFor(int32_t virtualKey) {
  using formats::GameKey;
  using formats::KeyCode;
  constexpr int32_t kBackspace = 8;
  constexpr int32_t kDelete = 46;
  if (virtualKey == KeyCode(GameKey::Jump)) return OptionsInput::Up;
  if (virtualKey == KeyCode(GameKey::Down)) return OptionsInput::Down;
  if (virtualKey == KeyCode(GameKey::Left)) return OptionsInput::Left;
  if (virtualKey == KeyCode(GameKey::Right)) return OptionsInput::Right;
  if (virtualKey == KeyCode(GameKey::Start) || virtualKey == KeyCode(GameKey::Dash))
    return OptionsInput::Choose;
  if (virtualKey == KeyCode(GameKey::Menu)) return OptionsInput::Back;
  if (virtualKey == kBackspace || virtualKey == kDelete) return OptionsInput::Clear;
  return std::nullopt;
}

// Fixed pad layout for the menu, independent of PadBindings. Other controls give nullopt.
std::optional<OptionsInput> OptionsInputFor(formats::PadControl control) {
  using formats::PadControl;
  switch (control) {
    case PadControl::DPadUp:
      return OptionsInput::Up;
    case PadControl::DPadDown:
      return OptionsInput::Down;
    case PadControl::DPadLeft:
      return OptionsInput::Left;
    case PadControl::DPadRight:
      return OptionsInput::Right;
    case PadControl::South:
      return OptionsInput::Choose;
    case PadControl::East:
    case PadControl::Back:
      return OptionsInput::Back;
    case PadControl::North:
      return OptionsInput::Clear;
    default:
      return std::nullopt;
  }
}

}  // namespace zandolin::shell
