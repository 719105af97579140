/*
 * Turns the command line into RunOptions and writes the --help text. ParseOptions walks the
 * arguments once from left to right, and the helpers that read a value move the shared index past
 * it; names it does not handle itself go to ParseStageMakerOption. The first error ends the walk
 * with a message and no options. The help is put together from the option, key and settings
 * tables, so a new row in kOptionTable shows up in --help by itself, but parsing it needs a branch
 * here as well.
 */
#include "zandolin/shell/Options.h"

#include <algorithm>
#include <charconv>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/platform/Input.h"
#include "zandolin/shell/OptionTable.h"
#include "zandolin/shell/Settings.h"

namespace zandolin::shell {

namespace {

template <typename Int>
bool ParseCount(const std::string& text, Int& value) {
  // Digits only: from_chars alone would take "-5" for a signed type.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for Int fails here instead of wrapping: 2147483648 is refused for an
  // int32_t but fits an int64_t. On failure value keeps what it had.
  return ec == std::errc() && end == text.data() + text.size();
}

// --check, --overview and --overview-width. False when name is none of
// them; true with error set when its value is bad.
bool ParseStageMakerOption(const std::string& name, const std::optional<std::string>& inlineValue,
                           const std::vector<std::string>& args, size_t& i, RunOptions& o,
                           std::string& error) {
  // Reports a missing value only through error, so the callers test error and not a result. Taking
  // the next argument moves i, or ParseOptions would read the value again as an option.
  const auto value = [&](std::string& out) {
    if (inlineValue) {
      out = *inlineValue;
    } else if (i + 1 < args.size()) {
      out = args[++i];
    } else {
      error = name + " needs a value";
    }
  };
  if (name == "--check") {
    // The folder is optional: the data folder the game would use.
    if (inlineValue) {
      // An argument that starts with a dash is taken as the next option, not as the folder:
      // "--check --looks" checks the default folder and also sets Looks. A folder whose name
      // starts with a dash has to be given as --check=NAME.
      o.CheckDir = *inlineValue;
    } else if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) {
      o.CheckDir = args[++i];
    } else {
      // Set, though it names no folder: an unset CheckDir means that no check was asked for.
      o.CheckDir = std::string();
    }
    return true;
  }
  std::string v;
  if (name == "--overview") {
    value(v);
    if (!error.empty()) return true;
    // Split at the first colon, so the path may hold more of them: "3:a:b.png" is stage 3 and path
    // "a:b.png".
    const size_t colon = v.find(':');
    OverviewRequest request;
    if (colon == std::string::npos || !ParseCount(v.substr(0, colon), request.Stage) || request.Stage < 1 ||
        colon + 1 == v.size()) {
      error = "--overview needs STAGE:PATH.png with a stage from 1, not \"" + v + "\"";
      return true;
    }
    request.Path = v.substr(colon + 1);
    // Added to a list, so the option may be given several times, once for each picture.
    o.Overviews.push_back(request);
    return true;
  }
  if (name == "--overview-width") {
    value(v);
    if (!error.empty()) return true;
    if (!ParseCount(v, o.OverviewWidth) || o.OverviewWidth < 1) {
      error = "--overview-width needs a width in pixels from 1, not \"" + v + "\"";
    }
    return true;
  }
  return false;
}

}  // namespace

std::string KeysHelp() {
  std::string out;
  for (const formats::KeyRow& row : formats::kKeyTable) {
    std::string label(row.Label);
    // Pads a short label to 8 characters so the help texts line up. The max keeps resize from
    // cutting a longer label.
    label.resize(std::max<size_t>(label.size(), 8), ' ');
    out += "  " + label + std::string(row.Help) + "\n";
    std::string pad;
    // The controls that are tied to the key come first, then those that Settings can rebind,
    // marked as defaults. Both share one list, and the test for an empty string puts commas only
    // between names.
    row.Pad.ForEach([&](formats::PadControl control) {
      pad += (pad.empty() ? "" : ", ") + std::string(formats::PadControlName(control));
    });
    row.PadBound.ForEach([&](formats::PadControl control) {
      pad += (pad.empty() ? "" : ", ") + std::string(formats::PadControlName(control)) + " (by default)";
    });
    out += "          " + (pad.empty() ? std::string() : "pad: " + pad + "; ") +
           "in a replay: " + std::string(row.ReplayName) + "\n";
  }
  return out;
}

std::string ComfortKeysHelp() {
  std::string out;
  for (const platform::ComfortKeyRow& row : platform::kComfortKeyTable) {
    std::string label(row.Label);
    // At least two spaces always follow the label: one of 10 characters is filled to 28, one of 30
    // grows to 32.
    label.resize(std::max<size_t>(label.size() + 2, 28), ' ');
    out += "  " + label + std::string(row.Help) + "\n";
  }
  return out;
}

// error must be empty on entry, because after ParseStageMakerOption any text in it counts as a
// failure. Options with a single value may be repeated, and the last one wins.
std::optional<RunOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  RunOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) == 0) {
      // Only names with two dashes are split, at the first equals sign: "--data=a=b" gives the
      // name "--data" and the value "a=b".
      if (const size_t eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    // An inline value wins, even an empty one. Otherwise the next argument is taken whatever it
    // looks like, so unlike --check a value may start with a dash.
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // Refuses "--headless=1" rather than dropping the value unseen.
    auto noValue = [&] {
      if (inlineValue) {
        error = name + " takes no value";
        return false;
      }
      return true;
    };

    std::string v;
    if (name == "--help" || name == "-h") {
      if (!noValue()) return std::nullopt;
      o.Help = true;
    } else if (name == "--version") {
      if (!noValue()) return std::nullopt;
      o.Version = true;
    } else if (name == "--headless") {
      if (!noValue()) return std::nullopt;
      o.Headless = true;
    } else if (name == "--data") {
      if (!value(o.DataDir)) return std::nullopt;
      // Reached by "--data=" or an empty argument; value itself accepts both.
      if (o.DataDir.empty()) {
        error = "--data needs a folder";
        return std::nullopt;
      }
    } else if (name == "--replay") {
      if (!value(o.ReplayFile)) return std::nullopt;
    } else if (name == "--record") {
      if (!value(o.RecordFile)) return std::nullopt;
    } else if (name == "--no-record") {
      if (!noValue()) return std::nullopt;
      o.NoRecord = true;
    } else if (name == "--dump") {
      if (!value(o.DumpFile)) return std::nullopt;
    } else if (name == "--frames") {
      if (!value(v)) return std::nullopt;
      int64_t n = 0;
      // The type of n sets the upper limit, here that of int64_t. Zero is accepted, unlike for
      // --scale or --screenshot.
      if (!ParseCount(v, n)) {
        error = "--frames needs a whole number of frames, not \"" + v + "\"";
        return std::nullopt;
      }
      o.Frames = n;
    } else if (name == "--random-keys") {
      if (!value(v)) return std::nullopt;
      uint64_t seed = 0;
      if (!ParseCount(v, seed)) {
        error = "--random-keys needs a seed from 0 to 18446744073709551615, not \"" + v + "\"";
        return std::nullopt;
      }
      o.RandomKeysSeed = seed;
    } else if (name == "--scale") {
      if (!value(v)) return std::nullopt;
      int32_t n = 0;
      if (!ParseCount(v, n) || n < 1 || n > kMaxScale) {
        error = "--scale needs a whole number from 1 to " + std::to_string(kMaxScale) + ", not \"" + v + "\"";
        return std::nullopt;
      }
      o.Scale = n;
    } else if (name == "--fullscreen") {
      if (!noValue()) return std::nullopt;
      o.Fullscreen = true;
    } else if (name == "--classic" || name == "--full") {
      if (!noValue()) return std::nullopt;
      const bool classic = name == "--classic";
      // Saying the same thing twice is fine. Classic stays unset when neither option is given,
      // which keeps "not said" apart from --full.
      if (o.Classic && *o.Classic != classic) {
        error = "--classic and --full ask for different games; use one of them";
        return std::nullopt;
      }
      o.Classic = classic;
    } else if (name == "--looks") {
      if (!noValue()) return std::nullopt;
      o.Looks = true;
    } else if (name == "--screenshot") {
      if (!value(v)) return std::nullopt;
      const size_t colon = v.find(':');
      ScreenshotRequest shot;
      // The number is checked before the path: "0:a.png", "x:a.png" and "5:" are all refused,
      // while "5:a.png" asks for frame 5.
      if (colon == std::string::npos || !ParseCount(v.substr(0, colon), shot.Frame) || shot.Frame < 1 ||
          colon + 1 == v.size()) {
        error = "--screenshot needs FRAME:PATH.png with a frame from 1, not \"" + v + "\"";
        return std::nullopt;
      }
      shot.Path = v.substr(colon + 1);
      o.Screenshots.push_back(shot);
    } else if (ParseStageMakerOption(name, inlineValue, args, i, o, error)) {
      if (!error.empty()) return std::nullopt;
    } else {
      // Nothing has moved i on this path, so args[i] is still the option as it was typed, with its
      // inline value.
      error = "unknown option \"" + args[i] + "\"";
      return std::nullopt;
    }
  }
  // Checked after the loop, so the order of the two options on the command line makes no
  // difference.
  if (o.CheckDir && !o.Overviews.empty()) {
    error = "--check and --overview are separate runs; use one of them";
    return std::nullopt;
  }
  if (o.RandomKeysSeed && !o.ReplayFile.empty()) {
    // Both would be the only keyboard; a session has one.
    error = "--random-keys and --replay both give the keys; use one of them";
    return std::nullopt;
  }
  return o;
}

namespace {

// One option's lines of --help: its name and argument, then its help from
// the 26th column.
std::string OptionHelp(const OptionRow& row) {
  constexpr size_t kHelpColumn = 26;
  std::string head = "  " + std::string(row.Name);
  if (!row.Argument.empty()) {
    head += " " + std::string(row.Argument);
  }
  std::string out;
  std::string_view help = row.Help;
  bool first = true;
  // The test of first gives an option without help its one line with the name.
  while (!help.empty() || first) {
    const size_t end = help.find('\n');
    const std::string_view line = help.substr(0, end);
    std::string lead = first ? head : std::string();
    // A head of 25 characters still leaves one space before the help. One of 26 gets a line to
    // itself, and the help starts below it in the usual column.
    if (lead.size() + 1 > kHelpColumn) {
      out += lead + "\n";
      lead.clear();
    }
    lead.resize(kHelpColumn, ' ');
    out += lead + std::string(line) + "\n";
    // Without a further line break the rest becomes empty and ends the loop. A break at the very
    // end of the help adds no blank line.
    help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
    first = false;
  }
  return out;
}

}  // namespace

std::string UsageText() {
  std::string players;
  std::string tools;
  // One pass fills both groups, so each keeps the order of the table.
  for (const OptionRow& row : kOptionTable) {
    (row.ForTools ? tools : players) += OptionHelp(row);
  }
  return "Usage: zandolin [options]\n"
         "\n"
         "Without options the game opens its window and runs on its files, found in\n"
         "the first of: --data DIR; the folder in ZANDOLIN_DATA; the current folder\n"
         "when it holds Menu.bmp and Map1.txt; ../share/zandolin beside the program;\n"
         "the folder it was installed to. Each windowed session's keys are recorded\n"
         "in $XDG_DATA_HOME/zandolin/replays (the newest 50 are kept).\n"
         "\n" +
         players +
         "\n"
         "For tests, recordings and stage makers:\n" +
         tools +
         "\n"
         "Keys, and the gamepad's controls that press them:\n" +
         KeysHelp() + "The shell's own keys, which never reach the game or a recording:\n" +
         ComfortKeysHelp() +
         "\n"
         "Settings, in $XDG_CONFIG_HOME/zandolin/settings.ini (~/.config/zandolin/\n"
         "settings.ini by default), with their defaults; the command line wins:\n"
         "\n" +
         SettingsHelp() +
         "\n"
         "Gamepads SDL does not know can be described in SDL_GAMECONTROLLERCONFIG or\n"
         "in gamecontrollerdb.txt beside settings.ini.\n"
         "\n"
         "Exit status: 0 closed or stopped, 1 after a failure message, 2 bad command\n"
         "line or replay file or a file of these options that cannot be used,\n"
         "3 a picture, the display or the game's files could not be found or used.\n"
         "--check: 0 no errors, 1 errors found.\n";
}

}  // namespace zandolin::shell
