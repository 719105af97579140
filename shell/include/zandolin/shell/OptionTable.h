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
  // What the man page and README say instead, when they say more than
  // Help; `code` is set as code in README.
  std::string_view Details = {};
};

inline constexpr std::array<OptionRow, 19> kOptionTable{{
    {.Name = "--data",
     .Argument = "DIR",
     .Help = "play on the game's files in DIR (changed into before\n"
             "anything is opened)",
     .Details = "Change into `DIR` before anything is opened. The files named by the other options are "
                "taken relative to the folder the program was started in. Without it the game's files are "
                "searched for (see \"Running the game\")."},
    {.Name = "--scale",
     .Argument = "N",
     .Help = "the window is N times 800 x 600 (1 to 16); the\n"
             "default is the largest that fits the desktop",
     .Details = "The window is `N` times 800 × 600 (1 to 16); 1 is the original window. Wins over the "
                "`scale` setting for the run."},
    {.Name = "--fullscreen", .Argument = "", .Help = "start in fullscreen"},
    {.Name = "--classic",
     .Argument = "",
     .Help = "the original game exactly, without menus, notices,\n"
             "progress or the full game's looks",
     .Details = "Play the classic game exactly, whatever a replay was recorded in or `settings.ini` says "
                "(see \"Classic and full game\")."},
    {.Name = "--full",
     .Argument = "",
     .Help = "the full game (the default); either wins over a\n"
             "replay's recorded game and over settings.ini",
     .Details = "Play the full game (the default), whatever a replay was recorded in or `settings.ini` "
                "says."},
    {.Name = "--looks",
     .Argument = "",
     .Help = "draw each stage with its look (Look<N>.ini) and\n"
             "sound the further effects"},
    {.Name = "--no-record",
     .Argument = "",
     .Help = "keep no recording of a windowed session",
     .Details = "Keep no recording of a windowed session (see \"Where the game keeps its files\")."},
    {.Name = "--replay",
     .Argument = "FILE",
     .Help = "key input from FILE, one event a line:\n"
             "<frame> <down|up|repeat> <key>, key a replay word of\n"
             "the keys (see Keys) or a virtual-key code (a line\n"
             "\"mode classic\" or \"mode full\" before the first\n"
             "names the game; without it, classic); in the window\n"
             "it plays in real time",
     .Details = "Key input from `FILE` (see \"Replay format\"). While a replay plays, it is the only "
                "keyboard input; with the window it plays in real time."},
    {.Name = "--record",
     .Argument = "FILE",
     .Help = "write every key event of the session to FILE, in\n"
             "the replay format",
     .Details = "Write every key event of the session to `FILE` in the replay format, so a session played "
                "in the window can be played back headless. Each line is flushed as it is written; a "
                "write that fails (a full disk) costs one warning and ends the recording, and the game "
                "plays on."},
    {.Name = "--headless",
     .Argument = "",
     .Help = "no window, no display, no sound; frames run back\n"
             "to back on a clock that advances 33 ms a frame",
     .ForTools = true,
     .Details = "No display and no window: drawing goes to an offscreen 800 × 600 software target, "
                "message boxes are written to standard error. Frames run back to back on a virtual clock "
                "that advances 33 ms a frame. A frame's picture is made only when a `--screenshot` will "
                "show it."},
    {.Name = "--random-keys",
     .Argument = "SEED",
     .Help = "key input from a seeded random player instead of a\n"
             "replay; the same seed plays the same game",
     .ForTools = true,
     .Details = "Key input from a seeded random player instead of a replay (the two cannot be combined): "
                "it picks stages on the title screen (every stage in turn over many visits), starts them, "
                "rolls, jumps with short and long holds, dashes, pauses and resumes. `SEED` is a decimal "
                "number from 0 to 18446744073709551615; the same seed plays the same game on every "
                "machine. With `--record` the session is written out as a replay."},
    {.Name = "--frames",
     .Argument = "N",
     .Help = "stop after frame N",
     .ForTools = true,
     .Details = "Stop after frame `N` (exit status 0). `0` stops after start-up. Without it a headless "
                "run goes on until the game itself closes its window."},
    {.Name = "--dump",
     .Argument = "FILE",
     .Help = "the game's state after every frame, one JSON object\n"
             "a line",
     .ForTools = true,
     .Details = "After every frame, one JSON object on a line of its own (see \"Dump fields\"), flushed "
                "frame by frame."},
    {.Name = "--screenshot",
     .Argument = "F:PATH.png",
     .Help = "after frame F, write what the window shows as a PNG\n"
             "(repeatable)",
     .ForTools = true,
     .Details = "After frame `F`, write what the window shows (picture, stage label, life bar) as a PNG. "
                "May be given more than once."},
    {.Name = "--check",
     .Argument = "[DIR]",
     .Help = "check every stage of DIR (default: the data folder)\n"
             "and list every problem; exit 0 with no errors, 1\n"
             "with errors; no window",
     .ForTools = true,
     .Details = "Check every stage of `DIR` (default: the data folder) and exit: 0 when there are no "
                "errors, 1 when there are; no window (see \"Checking a stage\")."},
    {.Name = "--overview",
     .Argument = "N:PATH.png",
     .Help = "draw stage N whole into PATH.png (repeatable); with\n"
             "--replay, the ball's path over it",
     .ForTools = true,
     .Details = "Draw stage `N` whole into `PATH.png` and exit (repeatable; with `--replay` its path is "
                "drawn over it; see \"A stage at a glance\")."},
    {.Name = "--overview-width",
     .Argument = "W",
     .Help = "scale overviews down to at most W pixels wide\n"
             "(default 4096)",
     .ForTools = true},
    {.Name = "--help", .Argument = "", .Help = "print this help and exit (also -h)"},
    {.Name = "--version", .Argument = "", .Help = "print the program's version and exit"},
}};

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
