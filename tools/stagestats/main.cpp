// zandolin_stagestats: how long, how hard and how wide is each stage?
//
//   zandolin_stagestats --data DIR [--stage N]... [--seeds K] [--frame-cap F]
//                       [--beams] [--beam-ladder W,W,...] [--beam-budget S]
//                       [--max-frames F] [--tsv]
//
// For every stage of DIR (or those named with --stage), one line:
//
//   stage 3 (Blue Lagoon): replay clears in 1987 play frames with life 431
//   left, 2 hits, 6.2 screens travelled; random players reach 12.3% (20 seeds);
//   at most 1210 play frames between checkpoints or heals
//
// The replay is replays/StageN.replay, played from program start through the
// game's frame entry (the full game's). Hits are the play frames in which the
// ball was hurt. The stretch is the most play frames between the start, a
// checkpoint touched, a heal item taken and the clear: what a player who
// loses there plays again.
// The travel is the sum over the ball's path, taken every 8 play frames, of
// |dx| / 800 + |dy| / 600. Random players are the headless runner's seeded
// random player, seeds 1 to K (default 20), each started on the stage by the
// title keys and played until its game over, its clear or F program frames
// (default 6000); its reach is the furthest point of the replay's path it
// came within 64 px of, as a share of the path, and the figure is the
// average in percent.
//
// --beams adds the narrowest beam: the smallest of 5, 10, 20, 40, 75, 150,
// 300, 600, 1200, 2500, 5000 with which zandolin_solve's search (--beam W)
// clears the stage, each try given S processor seconds (default 60) and F
// play frames (default 6000). It is slow: minutes for a hard stage.
// --beam-ladder tries other beams instead, narrowest first.
//
// --tsv prints a header line and one tab-separated line per stage instead:
// stage, name, play_frames, life_left, hits, travel_screens,
// random_reach_pct, longest_stretch, narrowest_beam ("-" when not measured, "none" when no
// beam of the ladder cleared).
//
// Exit status: 0 every stage measured; 1 a stage could not be (a replay
// missing or not clearing its stage; the line says why); 2 a bad command
// line, data folder or picture.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "PictureHeaders.h"
#include "StageStats.h"
#include "zandolin/formats/GameFiles.h"
#include "zandolin/formats/Progress.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/world/LevelLoader.h"

namespace {

namespace fs = std::filesystem;
namespace stats = zandolin::stagestats;

constexpr int kExitMeasured = 0;
constexpr int kExitNotMeasured = 1;
constexpr int kExitBadInput = 2;

struct Options {
  std::string DataDir;
  std::vector<int32_t> Stages;
  stats::RandomSettings Random;
  bool Beams = false;
  std::vector<int32_t> Ladder{stats::kBeamLadder.begin(), stats::kBeamLadder.end()};
  zandolin::solver::SearchSettings Search;
  bool Tsv = false;
};

void Usage(std::FILE* to) {
  std::fputs(
      "usage: zandolin_stagestats --data DIR [--stage N]... [--seeds K] [--frame-cap F]\n"
      "                           [--beams] [--beam-ladder W,W,...] [--beam-budget S]\n"
      "                           [--max-frames F] [--tsv]\n",
      to);
}

[[nodiscard]] bool ParseInt(std::string_view text, int64_t lo, int64_t hi, int64_t& value) {
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || end != s.c_str() + s.size() || errno != 0 || v < lo || v > hi) {
    return false;
  }
  value = v;
  return true;
}

[[nodiscard]] std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  o.Search.BudgetSeconds = 60;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      Usage(stdout);
      std::exit(kExitMeasured);
    }
    if (arg == "--tsv") {
      o.Tsv = true;
      continue;
    }
    if (arg == "--beams") {
      o.Beams = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "zandolin_stagestats: %s needs a value\n", argv[i]);
      return std::nullopt;
    }
    const std::string_view value = argv[++i];
    int64_t n = 0;
    bool ok = true;
    if (arg == "--data") {
      o.DataDir = value;
    } else if (arg == "--stage") {
      ok = ParseInt(value, 1, INT32_MAX, n);
      o.Stages.push_back(static_cast<int32_t>(n));
    } else if (arg == "--seeds") {
      ok = ParseInt(value, 0, 100000, n);
      o.Random.Seeds = static_cast<int32_t>(n);
    } else if (arg == "--frame-cap") {
      ok = ParseInt(value, 1, INT32_MAX, n);
      o.Random.FrameCap = n;
    } else if (arg == "--beam-ladder") {
      o.Ladder.clear();
      size_t from = 0;
      while (ok && from <= value.size()) {
        const size_t comma = std::min(value.find(',', from), value.size());
        ok = ParseInt(value.substr(from, comma - from), 1, 1000000, n);
        o.Ladder.push_back(static_cast<int32_t>(n));
        from = comma + 1;
      }
    } else if (arg == "--beam-budget") {
      ok = ParseInt(value, 1, 100000, n);
      o.Search.BudgetSeconds = static_cast<double>(n);
    } else if (arg == "--max-frames") {
      ok = ParseInt(value, 1, INT32_MAX, n);
      o.Search.MaxFrames = static_cast<int32_t>(n);
    } else {
      std::fprintf(stderr, "zandolin_stagestats: unknown option %s\n", argv[i - 1]);
      return std::nullopt;
    }
    if (!ok) {
      std::fprintf(stderr, "zandolin_stagestats: bad value for %s: %s\n", argv[i - 1], argv[i]);
      return std::nullopt;
    }
  }
  if (o.DataDir.empty()) {
    std::fputs("zandolin_stagestats: --data is required\n", stderr);
    return std::nullopt;
  }
  return o;
}

[[nodiscard]] std::string Fixed(double v, int decimals) {
  char text[48];
  (void)std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

struct Row {
  int32_t Stage = 0;
  std::string Name;
  stats::ReplayFigures Replay;
  double Reach = 0.0;
  std::optional<int32_t> Beam;
};

// What is not measured shows as "-", so a table can tell it from "none".
[[nodiscard]] std::string BeamText(const Options& o, const Row& r) {
  if (!o.Beams) {
    return "-";
  }
  return r.Beam ? std::to_string(*r.Beam) : "none";
}

void PrintRow(const Options& o, const Row& r) {
  const std::string life = Fixed(std::floor(r.Replay.LifeLeft), 0);
  const std::string travel = Fixed(r.Replay.TravelScreens, 1);
  const std::string reach = Fixed(r.Reach, 1);
  if (o.Tsv) {
    std::printf("%d\t%s\t%lld\t%s\t%d\t%s\t%s\t%lld\t%s\n", r.Stage, r.Name.c_str(),
                static_cast<long long>(r.Replay.PlayFrames), life.c_str(), r.Replay.Hits, travel.c_str(),
                reach.c_str(), static_cast<long long>(r.Replay.LongestStretch), BeamText(o, r).c_str());
  } else {
    std::printf(
        "stage %d (%s): replay clears in %lld play frames with life %s left, %d hit%s, %s screens "
        "travelled; random players reach %s%% (%d seeds); at most %lld play frames between checkpoints or "
        "heals",
        r.Stage, r.Name.c_str(), static_cast<long long>(r.Replay.PlayFrames), life.c_str(), r.Replay.Hits,
        r.Replay.Hits == 1 ? "" : "s", travel.c_str(), reach.c_str(), o.Random.Seeds,
        static_cast<long long>(r.Replay.LongestStretch));
    if (o.Beams) {
      if (r.Beam) {
        std::printf("; narrowest beam %d", *r.Beam);
      } else {
        std::printf("; no beam up to %d clears it", o.Ladder.back());
      }
    }
    std::printf("\n");
  }
  std::fflush(stdout);
}

// False with the reason (already naming the file where there is one).
[[nodiscard]] bool Measure(const Options& o, zandolin::FileSource& files,
                           const zandolin::PictureSizes& pictures, Row& r, std::string& error) {
  if (const auto map = files.Read("Map" + std::to_string(r.Stage) + ".txt")) {
    r.Name = zandolin::formats::StageName(*map);
  }
  const std::string replayName = "replays/Stage" + std::to_string(r.Stage) + ".replay";
  const std::optional<std::string> text = files.Read(replayName);
  if (!text) {
    error = replayName + ": missing or unreadable";
    return false;
  }
  zandolin::formats::ReplayError bad;
  const auto keys = zandolin::formats::ParseReplay(*text, bad);
  if (!keys) {
    error = replayName + " line " + std::to_string(bad.Line) + ": " + bad.Reason;
    return false;
  }
  if (!stats::MeasureReplay(files, pictures, r.Stage, *keys, zandolin::formats::ReplayEndFrame(*keys),
                            r.Replay, error)) {
    error = replayName + ": " + error;
    return false;
  }
  if (!stats::RandomPlayersReach(files, pictures, r.Stage, r.Replay.Route, o.Random, r.Reach, error)) {
    return false;
  }
  if (o.Beams) {
    r.Beam = stats::NarrowestBeam(files, pictures, r.Stage, o.Search, error, o.Ladder);
    if (!error.empty()) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    Usage(stderr);
    return kExitBadInput;
  }
  Options& o = *options;
  std::error_code ec;
  fs::current_path(o.DataDir, ec);
  if (ec) {
    std::fprintf(stderr, "zandolin_stagestats: %s: cannot change into the data folder: %s\n",
                 o.DataDir.c_str(), ec.message().c_str());
    return kExitBadInput;
  }
  zandolin::formats::GameFiles files;
  zandolin::PictureSizes pictures;
  std::string error;
  if (!zandolin::stageplay::ReadPictureSizes(files, pictures, error)) {
    std::fprintf(stderr, "zandolin_stagestats: %s\n", error.c_str());
    return kExitBadInput;
  }
  const int32_t count = files.Exists("Map1.txt") ? zandolin::CountStages(files) : 0;
  if (count == 0) {
    std::fprintf(stderr, "zandolin_stagestats: %s: no stages (Map1.txt is missing)\n", o.DataDir.c_str());
    return kExitBadInput;
  }
  if (o.Stages.empty()) {
    for (int32_t s = 1; s <= count; ++s) {
      o.Stages.push_back(s);
    }
  }
  for (const int32_t s : o.Stages) {
    if (s > count) {
      std::fprintf(stderr, "zandolin_stagestats: the data has stages 1 to %d, not %d\n", count, s);
      return kExitBadInput;
    }
  }

  if (o.Tsv) {
    std::printf(
        "stage\tname\tplay_frames\tlife_left\thits\ttravel_screens\trandom_reach_pct\tlongest_stretch\t"
        "narrowest_beam\n");
  }
  int status = kExitMeasured;
  for (const int32_t s : o.Stages) {
    Row row;
    row.Stage = s;
    error.clear();
    if (!Measure(o, files, pictures, row, error)) {
      // Standard output keeps only measured lines, so a script's table
      // never holds half a row.
      std::fprintf(stderr, "zandolin_stagestats: stage %d: %s\n", s, error.c_str());
      status = kExitNotMeasured;
      continue;
    }
    PrintRow(o, row);
  }
  return status;
}
