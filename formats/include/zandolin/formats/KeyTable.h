#pragma once
// Every key the game knows, one row each: the code the game's key latch
// holds, its word in replays, its lines in settings.ini, the pad buttons that
// press it, whether the random player may press it, and its line of help.
// Every control of a gamepad has its row too, with its name.
// The replay reader and writer, the settings' bindings, the input router,
// the pads, the random player, --help and the documents all read this
// table, so a new game key is a new row here and nothing else.
//
// Rows follow GameKey's order; a row missing, out of order, or clashing with
// another (same code, word, setting or pad button) fails to compile.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace zandolin::formats {

// What a gamepad has, in the layout of SDL's game-controller mappings. The
// left stick's two horizontal directions also count as buttons of their own
// (LeftStickLeft, LeftStickRight): the shell turns the stick's travel into
// them; a pad never reports them itself. The triggers are read as buttons,
// pressed past a threshold of their travel.
enum class PadControl : uint8_t {
  DPadLeft,
  DPadRight,
  DPadUp,
  DPadDown,
  South,
  East,
  West,
  North,
  Start,
  LeftStickX,
  Other,
  LeftStickLeft,
  LeftStickRight,
  Back,  // Back or Select, beside Start
  Guide,
  LeftStickPress,
  RightStickPress,
  LeftShoulder,
  RightShoulder,
  LeftTrigger,
  RightTrigger,
  Paddle1,
  Paddle2,
  Paddle3,
  Paddle4,
  Misc,  // a pad maker's extra button: share, capture, microphone
  Touchpad,
  Count,
};
inline constexpr size_t kPadControlCount = static_cast<size_t>(PadControl::Count);

struct PadControlRow {
  PadControl Control = PadControl::Other;
  // How help, the documents, the options screen and settings.ini call it.
  std::string_view Name;
  // Pressed and let go like a button. A button that no key row below keeps
  // for itself may be bound to a game key, as further keys are.
  bool Button = false;
};

// Rows follow PadControl's order.
inline constexpr std::array<PadControlRow, kPadControlCount> kPadControlTable{{
    {PadControl::DPadLeft, "D-pad left", true},
    {PadControl::DPadRight, "D-pad right", true},
    {PadControl::DPadUp, "D-pad up", true},
    {PadControl::DPadDown, "D-pad down", true},
    {PadControl::South, "south button", true},
    {PadControl::East, "east button", true},
    {PadControl::West, "west button", true},
    {PadControl::North, "north button", true},
    {PadControl::Start, "Start", true},
    {PadControl::LeftStickX, "left stick", false},
    {PadControl::Other, "another control", false},
    {PadControl::LeftStickLeft, "left stick left", false},
    {PadControl::LeftStickRight, "left stick right", false},
    {PadControl::Back, "Back", true},
    {PadControl::Guide, "Guide", true},
    {PadControl::LeftStickPress, "left stick press", true},
    {PadControl::RightStickPress, "right stick press", true},
    {PadControl::LeftShoulder, "left shoulder", true},
    {PadControl::RightShoulder, "right shoulder", true},
    {PadControl::LeftTrigger, "left trigger", true},
    {PadControl::RightTrigger, "right trigger", true},
    {PadControl::Paddle1, "paddle 1", true},
    {PadControl::Paddle2, "paddle 2", true},
    {PadControl::Paddle3, "paddle 3", true},
    {PadControl::Paddle4, "paddle 4", true},
    {PadControl::Misc, "misc button", true},
    {PadControl::Touchpad, "touchpad", true},
}};

// How a pad control is called in help texts, documents and settings.ini.
[[nodiscard]] constexpr std::string_view PadControlName(PadControl control) {
  const auto i = static_cast<size_t>(control);
  return i < kPadControlCount ? kPadControlTable[i].Name : std::string_view("another control");
}
// The pad button a name in settings.ini means: any letter case, spaces
// optional, "button" at the end optional. Nothing for a name of no button.
[[nodiscard]] std::optional<PadControl> PadButtonFromName(std::string_view name);

// The pad controls that press one key.
class PadSet {
 public:
  constexpr PadSet() = default;
  constexpr PadSet(std::initializer_list<PadControl> controls) {
    for (const PadControl c : controls) {
      bits_ |= Bit(c);
    }
  }
  [[nodiscard]] constexpr bool Has(PadControl c) const { return (bits_ & Bit(c)) != 0; }
  [[nodiscard]] constexpr bool Overlaps(PadSet other) const { return (bits_ & other.bits_) != 0; }
  [[nodiscard]] constexpr bool Empty() const { return bits_ == 0; }
  // Calls fn with each control of the set, in PadControl's order.
  template <typename Fn>
  constexpr void ForEach(Fn&& fn) const {
    for (uint32_t b = 0; b < 32; ++b) {
      if ((bits_ & (uint32_t{1} << b)) != 0) {
        fn(static_cast<PadControl>(b));
      }
    }
  }

 private:
  static constexpr uint32_t Bit(PadControl c) { return uint32_t{1} << static_cast<uint32_t>(c); }
  uint32_t bits_ = 0;
};

// The game's keys, in the order of the table's rows. Count is no key: it
// sizes the table.
enum class GameKey : uint8_t {
  Left,
  Right,
  Jump,
  Dash,
  Start,
  Down,
  Menu,
  Count,
};
inline constexpr size_t kGameKeyCount = static_cast<size_t>(GameKey::Count);

struct KeyRow {
  GameKey Key = GameKey::Count;
  // The key's name on the keyboard, as help texts call it.
  std::string_view Label;
  // Windows virtual-key code: what the key latch holds and replays carry.
  int32_t Code = 0;
  // The word for the key in a replay line; its code reads as well.
  std::string_view ReplayName;
  // settings.ini's "<name> = A, Keypad 4" binds further keys to it, with
  // this comment above the line.
  std::string_view SettingName;
  std::string_view SettingHelp;
  // The pad controls that always press it: the menus and play need them
  // where they are, so they cannot be bound elsewhere.
  PadSet Pad;
  // settings.ini's "<name> = right shoulder" binds further pad buttons to
  // it, with this comment above the line; these it has until then.
  std::string_view PadSettingName;
  std::string_view PadSettingHelp;
  PadSet PadBound;
  // Whether the seeded random player may press it.
  bool RandomPlayer = false;
  // What it does, for --help and the documents.
  std::string_view Help;
  // The game key whose part it plays in the rules, when not its own: a
  // second pause key would say Start here.
  std::optional<GameKey> ActsAs;
  // A key only the full game knows. The classic game's recordings keep
  // writing it as its code, as they did before the full game had it.
  bool FullGameOnly = false;
};

inline constexpr std::array<KeyRow, kGameKeyCount> kKeyTable{{
    {.Key = GameKey::Left,
     .Label = "Left",
     .Code = 37,
     .ReplayName = "left",
     .SettingName = "left",
     .SettingHelp = "Further keys for Left, by their place on the keyboard, e.g.\n"
                    "left = A, Keypad 4. The arrows, Space and Enter always work as well.",
     .Pad = {PadControl::DPadLeft, PadControl::LeftStickLeft},
     .PadSettingName = "left_pad",
     .PadSettingHelp = "Further pad buttons for Left, by name, e.g. left_pad = left shoulder,\n"
                       "paddle 1. The D-pad and the left stick always work as well.",
     .PadBound = {},
     .RandomPlayer = true,
     .Help = "roll the ball left; the stage before on the title screen",
     .ActsAs = std::nullopt},
    {.Key = GameKey::Right,
     .Label = "Right",
     .Code = 39,
     .ReplayName = "right",
     .SettingName = "right",
     .SettingHelp = "Further keys for Right.",
     .Pad = {PadControl::DPadRight, PadControl::LeftStickRight},
     .PadSettingName = "right_pad",
     .PadSettingHelp = "Further pad buttons for Right.",
     .PadBound = {},
     .RandomPlayer = true,
     .Help = "roll the ball right; the stage after on the title screen",
     .ActsAs = std::nullopt},
    {.Key = GameKey::Jump,
     .Label = "Up",
     .Code = 38,
     .ReplayName = "up",
     .SettingName = "jump",
     .SettingHelp = "Further keys for Up (jump, swim).",
     .Pad = {PadControl::DPadUp, PadControl::South},
     .PadSettingName = "jump_pad",
     .PadSettingHelp = "Further pad buttons for Up (jump, swim).",
     .PadBound = {},
     .RandomPlayer = true,
     .Help = "jump (hold for higher); in water each press is a stroke",
     .ActsAs = std::nullopt},
    {.Key = GameKey::Dash,
     .Label = "Space",
     .Code = 32,
     .ReplayName = "space",
     .SettingName = "dash",
     .SettingHelp = "Further keys for Space (roll faster).",
     // The west button is only bound: a player may give it another part.
     .Pad = {PadControl::East},
     .PadSettingName = "dash_pad",
     .PadSettingHelp = "Further pad buttons for Space (roll faster).",
     .PadBound = {PadControl::West},
     .RandomPlayer = true,
     .Help = "roll up to twice as fast",
     .ActsAs = std::nullopt},
    {.Key = GameKey::Start,
     .Label = "Enter",
     .Code = 13,
     .ReplayName = "enter",
     .SettingName = "start",
     .SettingHelp = "Further keys for Enter (start, pause).",
     .Pad = {PadControl::Start},
     .PadSettingName = "start_pad",
     .PadSettingHelp = "Further pad buttons for Enter (start, pause).",
     .PadBound = {},
     .RandomPlayer = true,
     .Help = "start the stage on the title screen; pause and resume",
     .ActsAs = std::nullopt},
    // The full game's menu keys: in the classic game they take no part, as
    // any key the game does not know.
    {.Key = GameKey::Down,
     .Label = "Down",
     .Code = 40,
     .ReplayName = "down",
     .SettingName = "down",
     .SettingHelp = "Further keys for Down (menus).",
     .Pad = {PadControl::DPadDown},
     .PadSettingName = "down_pad",
     .PadSettingHelp = "Further pad buttons for Down (menus).",
     .PadBound = {},
     .RandomPlayer = false,
     .Help = "the line below in the menus (full game)",
     .ActsAs = std::nullopt,
     .FullGameOnly = true},
    {.Key = GameKey::Menu,
     .Label = "Esc",
     .Code = 27,
     .ReplayName = "esc",
     .SettingName = "menu",
     .SettingHelp = "Further keys for Esc (the pause menu; back in the menus).",
     .Pad = {PadControl::Back},
     .PadSettingName = "menu_pad",
     .PadSettingHelp = "Further pad buttons for Esc (the pause menu; back in the menus).",
     .PadBound = {},
     .RandomPlayer = false,
     .Help = "the pause menu (full game); back in the menus",
     .ActsAs = std::nullopt,
     .FullGameOnly = true},
}};

[[nodiscard]] constexpr const KeyRow& Row(GameKey key) { return kKeyTable[static_cast<size_t>(key)]; }
[[nodiscard]] constexpr int32_t KeyCode(GameKey key) { return Row(key).Code; }

// The row of a virtual-key code, or nothing for a key the game does not know.
[[nodiscard]] constexpr const KeyRow* FindKeyCode(int32_t code) {
  for (const KeyRow& row : kKeyTable) {
    if (row.Code == code) {
      return &row;
    }
  }
  return nullptr;
}

// The game key whose part a virtual-key code plays in the rules.
[[nodiscard]] constexpr std::optional<GameKey> KeyPart(int32_t code) {
  const KeyRow* row = FindKeyCode(code);
  if (row == nullptr) {
    return std::nullopt;
  }
  return row->ActsAs ? *row->ActsAs : row->Key;
}

// The row a replay word names, or nothing.
[[nodiscard]] constexpr const KeyRow* FindReplayName(std::string_view name) {
  for (const KeyRow& row : kKeyTable) {
    if (row.ReplayName == name) {
      return &row;
    }
  }
  return nullptr;
}

// The row whose fixed pad set holds control, or nothing.
[[nodiscard]] constexpr const KeyRow* FindPadControl(PadControl control) {
  for (const KeyRow& row : kKeyTable) {
    if (row.Pad.Has(control)) {
      return &row;
    }
  }
  return nullptr;
}

// Whether the player may bind a pad control to a game key: a button no row
// keeps for itself.
[[nodiscard]] constexpr bool PadBindable(PadControl control) {
  const auto i = static_cast<size_t>(control);
  return i < kPadControlCount && kPadControlTable[i].Button && FindPadControl(control) == nullptr;
}

namespace key_table_checks {

constexpr bool IsDigits(std::string_view s) {
  if (s.empty()) {
    return false;
  }
  for (const char c : s) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// A replay word is one field of a line: no blanks, no comment sign.
constexpr bool IsWord(std::string_view s) {
  if (s.empty() || IsDigits(s)) {
    return false;
  }
  for (const char c : s) {
    if (c <= ' ' || c == '#' || c == 0x7F) {
      return false;
    }
  }
  return true;
}

constexpr bool RowsInOrder() {
  for (size_t i = 0; i < kKeyTable.size(); ++i) {
    if (kKeyTable[i].Key != static_cast<GameKey>(i)) {
      return false;
    }
  }
  return true;
}

constexpr bool RowsFilledIn() {
  for (const KeyRow& row : kKeyTable) {
    // 0 is "no key" to the latch; replays read codes up to 65535.
    if (row.Code <= 0 || row.Code > 0xFFFF || row.Label.empty() || !IsWord(row.ReplayName) ||
        row.SettingName.empty() || row.SettingHelp.empty() || row.Help.empty()) {
      return false;
    }
    if (row.ActsAs && (*row.ActsAs == GameKey::Count || *row.ActsAs == row.Key)) {
      return false;
    }
  }
  return true;
}

constexpr bool PadRowsInOrder() {
  for (size_t i = 0; i < kPadControlTable.size(); ++i) {
    if (kPadControlTable[i].Control != static_cast<PadControl>(i) || kPadControlTable[i].Name.empty()) {
      return false;
    }
  }
  return true;
}

constexpr bool PadSettingsFilledIn() {
  for (const KeyRow& row : kKeyTable) {
    if (row.PadSettingName.empty() || row.PadSettingHelp.empty()) {
      return false;
    }
    bool bindable = true;
    row.PadBound.ForEach([&](PadControl c) { bindable = bindable && PadBindable(c); });
    if (!bindable) {
      return false;
    }
  }
  return true;
}

constexpr bool NoTwoRowsClash() {
  for (size_t i = 0; i < kKeyTable.size(); ++i) {
    for (size_t j = i + 1; j < kKeyTable.size(); ++j) {
      const KeyRow& a = kKeyTable[i];
      const KeyRow& b = kKeyTable[j];
      if (a.Code == b.Code || a.ReplayName == b.ReplayName || a.SettingName == b.SettingName ||
          a.PadSettingName == b.PadSettingName || a.Pad.Overlaps(b.Pad) || a.PadBound.Overlaps(b.PadBound)) {
        return false;
      }
    }
  }
  // No setting of a key row is called as another row's pad setting.
  for (const KeyRow& a : kKeyTable) {
    for (const KeyRow& b : kKeyTable) {
      if (a.SettingName == b.PadSettingName) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace key_table_checks

static_assert(key_table_checks::RowsInOrder(), "kKeyTable's rows must follow GameKey's order, one each");
static_assert(key_table_checks::RowsFilledIn(),
              "every row of kKeyTable needs a code from 1 to 65535, a label, a replay word that is not "
              "a number, a setting with its help and a line of help");
static_assert(key_table_checks::NoTwoRowsClash(),
              "two rows of kKeyTable share a code, a replay word, a setting or a pad button");
static_assert(key_table_checks::PadRowsInOrder(),
              "kPadControlTable's rows must follow PadControl's order, one each, with a name");
static_assert(key_table_checks::PadSettingsFilledIn(),
              "every row of kKeyTable needs a pad setting with its help, and binds only pad buttons no "
              "row keeps for itself");

}  // namespace zandolin::formats
