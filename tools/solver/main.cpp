// zandolin_solve: can this stage be cleared, and how?
//
//   zandolin_solve --data DIR --stage N [--out FILE] [--max-frames F]
//                  [--budget-seconds S] [--beam W] [--step-frames K] [--threads T]
//                  [--earlier-replay FILE --earlier-data DIR] [--verbose]
//
// Reads the stage's map and enemy files and the picture sizes from DIR as the
// game does, then searches key input (Left, Right, Up, Space held or let go,
// decided every K frames, with short and long Up holds) under the game's own
// play rules, from the moment play of stage N begins after the title screen,
// for a way to the goal on which the ball's life never runs out. The way is
// checked by playing its replay back from program start, then written to FILE
// (default: DIR/replays/StageN.replay) in the runner's replay format: the
// title picks the stage with Right, Enter starts it, then the found keys.
//
// Prints one line, e.g. "stage 3: cleared at play frame 812, life left 431"
// or "stage 3: no way found within the limits (...)". Exit status: 0 found,
// 1 not found, 2 bad input (options, a missing or bad level or picture).
//
// Defaults: --max-frames 6000 play frames; --budget-seconds 120 processor
// seconds over all passes; without --beam the search widens pass by pass (20
// states kept per step, then 60, 150, 500, 1500, 4000, 10000) with 3 to 5 frames a
// step, a pass that comes no nearer the goal for 900 frames giving way to the
// next; --beam W alone runs passes of W with 4, 3 and 5 frames a step;
// --threads T plays the beam's states on T threads (default: one per core).
// The same input gives the same replay, whatever the number of threads,
// unless the time budget (the processor time of all threads) cuts a pass
// short.
//
// After an edit, --earlier-replay FILE --earlier-data DIR name the proof
// found before it and the data folder it was found on (the stage's map and
// enemy files there are the stage as it was): the earlier keys are kept up
// to shortly before the first play frame the edit changes, and the search
// goes on from there (from the start of play when nothing is found there).
//
//   zandolin_solve --title-keys N
//
// prints the replay lines every replay of stage N opens with (the title picks
// the stage, Enter starts it), after a comment line "# play begins in program
// frame F", so scripts that write replays share the solver's opening.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "PictureHeaders.h"
#include "Solve.h"
#include "zandolin/formats/GameFiles.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/formats/SafeWrite.h"

namespace {

namespace fs = std::filesystem;
using zandolin::solver::SolveStatus;

constexpr int kExitFound = 0;
constexpr int kExitNotFound = 1;
constexpr int kExitBadInput = 2;

struct Options {
  std::string DataDir;
  int32_t Stage = 0;
  std::string OutFile;
  int32_t TitleKeysStage = 0;
  std::string EarlierReplay;
  std::string EarlierData;
  zandolin::solver::SearchSettings Search;
};

void Usage(std::FILE* to) {
  std::fputs(
      "usage: zandolin_solve --data DIR --stage N [--out FILE] [--max-frames F]\n"
      "                      [--budget-seconds S] [--beam W] [--step-frames K] [--threads T]\n"
      "                      [--earlier-replay FILE --earlier-data DIR] [--verbose]\n"
      "       zandolin_solve --title-keys N\n",
      to);
}

template <typename T>
[[nodiscard]] bool ParseValue(std::string_view text, T& value) {
  try {
    size_t used = 0;
    const std::string s(text);
    if constexpr (std::is_floating_point_v<T>) {
      value = static_cast<T>(std::stod(s, &used));
    } else {
      value = static_cast<T>(std::stol(s, &used));
    }
    return used == s.size();
  } catch (const std::exception&) {
    return false;
  }
}

[[nodiscard]] std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--verbose") {
      o.Search.Progress = [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
      };
      continue;
    }
    if (arg == "--help") {
      Usage(stdout);
      std::exit(kExitFound);
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "zandolin_solve: %s needs a value\n", argv[i]);
      return std::nullopt;
    }
    const std::string_view value = argv[++i];
    bool ok = true;
    if (arg == "--data") {
      o.DataDir = value;
    } else if (arg == "--stage") {
      ok = ParseValue(value, o.Stage) && o.Stage >= 1;
    } else if (arg == "--title-keys") {
      ok = ParseValue(value, o.TitleKeysStage) && o.TitleKeysStage >= 1;
    } else if (arg == "--out") {
      o.OutFile = value;
    } else if (arg == "--max-frames") {
      ok = ParseValue(value, o.Search.MaxFrames) && o.Search.MaxFrames >= 1;
    } else if (arg == "--budget-seconds") {
      ok = ParseValue(value, o.Search.BudgetSeconds) && o.Search.BudgetSeconds > 0;
    } else if (arg == "--beam") {
      ok = ParseValue(value, o.Search.Beam) && o.Search.Beam >= 1;
    } else if (arg == "--step-frames") {
      ok = ParseValue(value, o.Search.StepFrames) && o.Search.StepFrames >= 1 && o.Search.StepFrames <= 30;
    } else if (arg == "--earlier-replay") {
      o.EarlierReplay = value;
    } else if (arg == "--earlier-data") {
      o.EarlierData = value;
    } else if (arg == "--threads") {
      ok = ParseValue(value, o.Search.Threads) && o.Search.Threads >= 1 && o.Search.Threads <= 256;
    } else {
      std::fprintf(stderr, "zandolin_solve: unknown option %s\n", argv[i - 1]);
      return std::nullopt;
    }
    if (!ok) {
      std::fprintf(stderr, "zandolin_solve: bad value for %s: %s\n", argv[i - 1], argv[i]);
      return std::nullopt;
    }
  }
  if (o.TitleKeysStage != 0) {
    return o;
  }
  if (o.DataDir.empty() || o.Stage == 0) {
    std::fputs("zandolin_solve: --data and --stage are required\n", stderr);
    return std::nullopt;
  }
  if (o.EarlierReplay.empty() != o.EarlierData.empty()) {
    std::fputs("zandolin_solve: --earlier-replay and --earlier-data go together\n", stderr);
    return std::nullopt;
  }
  return o;
}

[[nodiscard]] std::optional<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file of folder whose name is `name` in any letter case, as the game
// finds its files.
[[nodiscard]] std::optional<std::string> ReadAnyCase(const fs::path& folder, const std::string& name) {
  const auto lower = [](std::string text) {
    for (char& c : text) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
  };
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (lower(it->path().filename().string()) == lower(name)) {
      return ReadWhole(it->path());
    }
  }
  return std::nullopt;
}

// The earlier proof named on the command line; nothing, with a message, when
// it cannot be read.
[[nodiscard]] std::optional<zandolin::solver::EarlierProof> ReadEarlier(const Options& o,
                                                                        std::string& error) {
  zandolin::solver::EarlierProof earlier;
  const std::optional<std::string> replay = ReadWhole(o.EarlierReplay);
  if (!replay) {
    error = o.EarlierReplay + ": cannot read the earlier replay";
    return std::nullopt;
  }
  zandolin::formats::ReplayError bad;
  auto keys = zandolin::formats::ParseReplay(*replay, bad);
  if (!keys) {
    error = o.EarlierReplay + " line " + std::to_string(bad.Line) + ": " + bad.Reason;
    return std::nullopt;
  }
  earlier.Keys = std::move(*keys);
  const std::string n = std::to_string(o.Stage);
  const std::optional<std::string> map = ReadAnyCase(o.EarlierData, "Map" + n + ".txt");
  const std::optional<std::string> enemies = ReadAnyCase(o.EarlierData, "Enemy" + n + ".txt");
  if (!map || !enemies) {
    error = o.EarlierData + ": no Map" + n + ".txt and Enemy" + n + ".txt of the earlier proof";
    return std::nullopt;
  }
  earlier.MapText = *map;
  earlier.EnemyText = *enemies;
  return earlier;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    Usage(stderr);
    return kExitBadInput;
  }
  const Options& o = *options;
  if (o.TitleKeysStage != 0) {
    const zandolin::formats::TitleOpening opening = zandolin::formats::OpenStage(o.TitleKeysStage);
    std::printf("# play begins in program frame %lld\n", static_cast<long long>(opening.FirstPlayFrame));
    for (const zandolin::formats::ReplayEvent& event : opening.Events) {
      std::printf("%s\n", zandolin::formats::FormatReplayEvent(event).c_str());
    }
    return kExitFound;
  }
  std::error_code ec;
  std::optional<zandolin::solver::EarlierProof> earlier;
  if (!o.EarlierReplay.empty()) {
    std::string why;
    earlier = ReadEarlier(o, why);
    if (!earlier) {
      std::fprintf(stderr, "zandolin_solve: %s\n", why.c_str());
      return kExitBadInput;
    }
  }
  // Names on the command line are taken from where the tool was started; the
  // game's own files from inside the data folder, as the game opens them.
  fs::path out = o.OutFile.empty()
                     ? fs::path(o.DataDir) / "replays" / ("Stage" + std::to_string(o.Stage) + ".replay")
                     : fs::path(o.OutFile);
  out = fs::absolute(out, ec);
  fs::current_path(o.DataDir, ec);
  if (ec) {
    std::fprintf(stderr, "zandolin_solve: %s: cannot change into the data folder: %s\n", o.DataDir.c_str(),
                 ec.message().c_str());
    return kExitBadInput;
  }

  zandolin::formats::GameFiles files;
  zandolin::PictureSizes pictures;
  std::string error;
  if (!zandolin::stageplay::ReadPictureSizes(files, pictures, error)) {
    std::fprintf(stderr, "zandolin_solve: %s\n", error.c_str());
    return kExitBadInput;
  }

  const zandolin::solver::Solution solution =
      zandolin::solver::SolveStage(files, pictures, o.Stage, o.Search, earlier ? &*earlier : nullptr);
  std::printf("%s\n", solution.Summary.c_str());
  std::fflush(stdout);
  switch (solution.Status) {
    case SolveStatus::BadInput:
      return kExitBadInput;
    case SolveStatus::NotFound:
      return kExitNotFound;
    case SolveStatus::Found:
      break;
  }
  if (out.has_parent_path()) {
    fs::create_directories(out.parent_path(), ec);
  }
  // Whole or not at all: a replay half written would read as one that no
  // longer clears its stage.
  if (std::string why; !zandolin::formats::WriteFileSafely(out, solution.ReplayText, {}, why)) {
    std::fprintf(stderr, "zandolin_solve: %s; the replay is not written\n", why.c_str());
    return kExitBadInput;
  }
  // Standard output stays the one summary line.
  std::fprintf(stderr, "replay written to %s\n", out.string().c_str());
  return kExitFound;
}
