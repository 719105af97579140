#pragma once
// Every command-line option, one row each: its name, what it takes and its
// help. --help, the man page's OPTIONS and README's table of options are
// made from these rows (the documents are checked against them by the
// suite), and the suite fails when the parser knows an option that has no
// row or a row names an option the parser refuses.

#include <array>
#include <string_view>

namespace zandolin::shell {

struct OptionRow {
  std::string_view Name;      // "--data"
  std::string_view Argument;  // "DIR"; empty for a switch; in brackets when it may be left out
  // Lines broken as --help prints them, at most 52 characters each.
  std::string_view Help;
  // For stage makers and tests rather than players: the man page and README
  // list them all the same.
  bool ForTools = false;
};

inline constexpr std::array kOptionTable{
    OptionRow{"--data", "DIR", "play on the game's files in DIR (changed into before\nanything is opened)"},
    OptionRow{"--scale", "N",
              "the window is N times 800 x 600 (1 to 16); the\ndefault is the largest that fits the desktop"},
    OptionRow{"--fullscreen", "", "start in fullscreen"},
    OptionRow{"--classic", "",
              "the original game exactly, without menus, notices,\nprogress or the full game's looks"},
    OptionRow{
        "--full", "",
        "the full game (the default); either wins over a\nreplay's recorded game and over settings.ini"},
    OptionRow{"--looks", "", "draw each stage with its look (Look<N>.ini) and\nsound the further effects"},
    OptionRow{"--no-record", "", "keep no recording of a windowed session"},
    OptionRow{"--replay", "FILE",
              "key input from FILE, one event a line:\n<frame> <down|up|repeat> <key>, key a replay word of\n"
              "the keys (see Keys) or a virtual-key code (a line\n\"mode classic\" or \"mode full\" before "
              "the first\n"
              "names the game; without it, classic); in the window\nit plays in real time"},
    OptionRow{"--record", "FILE", "write every key event of the session to FILE, in\nthe replay format"},
    OptionRow{
        "--headless", "",
        "no window, no display, no sound; frames run back\nto back on a clock that advances 33 ms a frame",
        true},
    OptionRow{"--random-keys", "SEED",
              "key input from a seeded random player instead of a\nreplay; the same seed plays the same game",
              true},
    OptionRow{"--frames", "N", "stop after frame N", true},
    OptionRow{"--dump", "FILE", "the game's state after every frame, one JSON object\na line", true},
    OptionRow{"--screenshot", "F:PATH.png",
              "after frame F, write what the window shows as a PNG\n(repeatable)", true},
    OptionRow{"--check", "[DIR]",
              "check every stage of DIR (default: the data folder)\nand list every problem; exit 0 with no "
              "errors, 1\n"
              "with errors; no window",
              true},
    OptionRow{"--overview", "N:PATH.png",
              "draw stage N whole into PATH.png (repeatable); with\n--replay, the ball's path over it", true},
    OptionRow{"--overview-width", "W", "scale overviews down to at most W pixels wide\n(default 4096)", true},
    OptionRow{"--help", "", "print this help and exit (also -h)"},
    OptionRow{"--version", "", "print the program's version and exit"},
};

// The row of an option's name, or nothing.
[[nodiscard]] constexpr const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptionTable) {
    if (row.Name == name) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace zandolin::shell
