#include "StageCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>

#include "PictureHeaders.h"
#include "PlayReplay.h"
#include "zandolin/formats/Bmp.h"
#include "zandolin/formats/GameFiles.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/formats/WaveFile.h"
#include "zandolin/world/Collision.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/OpenStage.h"
#include "zandolin/world/Rules.h"
#include "zandolin/world/Wrap.h"

namespace zandolin::checker {
namespace {

// Lines of the map file (1-based) and where the objects start.
constexpr int kBallLine = 12;
constexpr int kFirstWallLine = 19;
constexpr int kFirstEnemyLine = 2;
using rules::BlocksBall;
using rules::BlocksEnemies;
using rules::kFootRows;
using rules::kSideInset;
using rules::kTouchInset;

std::string MapName(int32_t stage) { return "Map" + std::to_string(stage) + ".txt"; }
std::string EnemyName(int32_t stage) { return "Enemy" + std::to_string(stage) + ".txt"; }

Box WallBox(const Wall& w, const PictureSizes& p) {
  const PictureSize s = p.Wall[w.Kind];
  return {w.X, w.Y, Add32(w.X, s.Width), Add32(w.Y, s.Height - kFootRows)};
}

// Every pixel of box lies inside one of boxes.
bool Covered(const Box& box, const std::vector<Box>& boxes) {
  for (int32_t y = box.Top; y < box.Bottom; ++y) {
    for (int32_t x = box.Left; x < box.Right; ++x) {
      const Box pixel{x, y, x + 1, y + 1};
      if (std::none_of(boxes.begin(), boxes.end(), [&](const Box& b) { return RectsOverlap(pixel, b); })) {
        return false;
      }
    }
  }
  return true;
}

Finding At(int32_t stage, std::string file, int line, Severity level, std::string text) {
  Finding f;
  f.File = std::move(file);
  f.Line = line;
  f.Level = level;
  f.Text = std::move(text);
  f.Stage = stage;
  return f;
}

Finding AtObject(int32_t stage, bool enemy, std::size_t index, std::string text) {
  Finding f = At(stage, enemy ? EnemyName(stage) : MapName(stage),
                 static_cast<int>(index) + (enemy ? kFirstEnemyLine : kFirstWallLine), Severity::Warning,
                 std::move(text));
  f.IsEnemy = enemy;
  f.ObjectIndex = static_cast<int32_t>(index);
  return f;
}

void CheckFile(FileSource& files, const std::string& name, std::vector<Finding>& out,
               bool (*read)(FileSource&, std::string_view, std::string&, std::string&),
               bool (*decode)(std::string_view, std::string&)) {
  std::string bytes;
  std::string reason;
  if (!read(files, name, bytes, reason) || !decode(bytes, reason)) {
    out.push_back(At(0, name, 0, Severity::Error, reason));
  }
}

bool DecodePicture(std::string_view bytes, std::string& reason) {
  formats::BmpPicture picture;
  return formats::DecodeBmp(bytes, picture, reason);
}

bool DecodeEffect(std::string_view bytes, std::string& reason) {
  formats::WaveSound sound;
  return formats::DecodeWave(bytes, sound, reason);
}

void CheckReplay(FileSource& files, const PictureSizes& sizes, int32_t stage, std::vector<Finding>& out) {
  const std::string shown = "replays/Stage" + std::to_string(stage) + ".replay";
  const std::optional<std::string> text = files.Read("replays\\Stage" + std::to_string(stage) + ".replay");
  if (!text) {
    out.push_back(At(stage, MapName(stage), 0, Severity::Warning,
                     "stage " + std::to_string(stage) + " has no replay (" + shown +
                         "); nothing shows it can be cleared"));
    return;
  }
  formats::ReplayError bad;
  const auto keys = formats::ParseReplay(*text, bad);
  if (!keys) {
    out.push_back(At(stage, shown, bad.Line, Severity::Warning, bad.Reason));
    return;
  }
  const int64_t last = formats::ReplayEndFrame(*keys);
  stageplay::ReplayCheck check;
  std::string error;
  if (!stageplay::PlayReplay(files, sizes, *keys, last, check, error)) {
    out.push_back(At(stage, shown, 0, Severity::Warning, "cannot be played: " + error));
    return;
  }
  if (!check.Cleared || check.ClearedStage != stage) {
    std::string why = check.Cleared    ? "it clears stage " + std::to_string(check.ClearedStage) + " instead"
                      : check.GameOver ? "the game is over before any clear"
                                       : "no clear within " + std::to_string(last) + " frames";
    out.push_back(At(stage, shown, 0, Severity::Warning,
                     "no longer clears stage " + std::to_string(stage) + ": " + why));
  }
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return s;
}

}  // namespace

std::string FormatFinding(const Finding& f) {
  std::string line = f.File;
  if (f.Line > 0) {
    line += ":" + std::to_string(f.Line);
  }
  line += f.Level == Severity::Error ? ": error: " : ": warning: ";
  return line + f.Text;
}

std::vector<Finding> StageWarnings(const World& built, int32_t stage) {
  std::vector<Finding> out;
  const Level& map = *built.CurrentLevel;
  const PictureSizes& p = built.Pictures;

  std::vector<Box> ballWalls;
  std::vector<Box> enemyWalls;
  bool goal = false;
  for (std::size_t i = 0; i < map.Walls().size(); ++i) {
    const Wall& w = map.Walls()[i];
    if (w.Kind == kCheckpoint) {
      // The full game's post: passable, drawn by the full game alone.
      continue;
    }
    if (!PictureSizes::HasWallPicture(w.Kind)) {
      out.push_back(AtObject(stage, false, i,
                             "wall kind " + std::to_string(w.Kind) +
                                 " has no picture: the game loads it but never draws or hits it"));
      continue;
    }
    goal = goal || w.Kind == kGoal;
    if (BlocksBall(w.Kind)) {
      ballWalls.push_back(WallBox(w, p));
    }
    if (BlocksEnemies(w.Kind)) {
      enemyWalls.push_back(WallBox(w, p));
    }
  }
  const auto inside = [](const Box& b, const std::vector<Box>& walls) {
    return std::any_of(walls.begin(), walls.end(), [&](const Box& w) { return RectsOverlap(b, w); });
  };

  const Ball& ball = map.Ball;
  const Box ballBox{Add32(ball.X, kSideInset), ball.Y, Add32(ball.X, p.Ball.Width - kSideInset),
                    Add32(ball.Y, p.Ball.Height)};
  if (inside(ballBox, ballWalls)) {
    out.push_back(
        At(stage, MapName(stage), kBallLine, Severity::Warning,
           "the ball starts inside a wall at " + std::to_string(ball.X) + "," + std::to_string(ball.Y)));
  }

  if (!goal) {
    out.push_back(At(stage, MapName(stage), 0, Severity::Warning,
                     "no goal (wall kind 7): the stage cannot be cleared"));
  }
  // A goal is reached through its inner box; where solid walls cover all of
  // it the ball can never get there. Breakable blocks can be smashed, so
  // they do not bury it.
  for (std::size_t i = 0; i < map.Walls().size(); ++i) {
    const Wall& w = map.Walls()[i];
    if (w.Kind != kGoal) {
      continue;
    }
    const PictureSize s = p.Wall[kGoal];
    const Box inner{Add32(w.X, kTouchInset), Add32(w.Y, kTouchInset), Add32(w.X, s.Width - kTouchInset),
                    Add32(w.Y, s.Height - kTouchInset)};
    std::vector<Box> near;
    for (const Wall& other : map.Walls()) {
      if (BlocksBall(other.Kind) && other.Kind != kBreakable && RectsOverlap(inner, WallBox(other, p))) {
        near.push_back(WallBox(other, p));
      }
    }
    if (!near.empty() && Covered(inner, near)) {
      out.push_back(AtObject(stage, false, i, "the goal is buried inside walls: the ball cannot touch it"));
    }
  }

  for (std::size_t i = 0; i < map.Enemies.size(); ++i) {
    const Enemy& e = map.Enemies[i];
    if (!PictureSizes::HasEnemyPicture(e.Kind)) {
      out.push_back(AtObject(stage, true, i,
                             "enemy kind " + std::to_string(e.Kind) +
                                 " has no picture: the game loads it but never draws, hits or moves it"));
      continue;
    }
    const PictureSize s = p.Enemy[e.Kind];
    const int32_t bottom = e.Kind == kCrusher ? e.Dir : Add32(e.Y, s.Height);
    const Box body{Add32(e.X, kSideInset), e.Y, Add32(e.X, s.Width - kSideInset), bottom};
    if (inside(body, enemyWalls)) {
      out.push_back(AtObject(stage, true, i, "the enemy starts inside a wall"));
    }
    if (e.Kind == kCrusher) {
      const bool roof = std::any_of(enemyWalls.begin(), enemyWalls.end(), [&](const Box& w) {
        return w.Left < body.Right && body.Left < w.Right && w.Bottom <= e.Y;
      });
      if (!roof) {
        out.push_back(AtObject(stage, true, i, "the crusher has no roof above it: it rises for ever"));
      }
    }
  }
  return out;
}

std::vector<Finding> CheckDataFolder(FileSource& files, const std::filesystem::path& folder) {
  std::vector<Finding> out;
  CheckFile(files, "Menu.bmp", out, formats::ReadBmpFile, DecodePicture);
  for (int n = 1; n <= PictureSizes::kEnemyKinds; ++n) {
    CheckFile(files, "pic\\E" + std::to_string(n) + ".bmp", out, formats::ReadBmpFile, DecodePicture);
  }
  CheckFile(files, "pic\\ball1.bmp", out, formats::ReadBmpFile, DecodePicture);
  for (int n = 1; n <= PictureSizes::kWallKinds; ++n) {
    CheckFile(files, "pic\\W" + std::to_string(n) + ".bmp", out, formats::ReadBmpFile, DecodePicture);
  }
  for (int n = 0; n <= 1; ++n) {
    CheckFile(files, "wave\\S" + std::to_string(n) + ".wav", out, formats::ReadWaveFile, DecodeEffect);
  }
  const bool picturesGood = out.empty();
  PictureSizes sizes;
  std::string error;
  const bool sizesRead = stageplay::ReadPictureSizes(files, sizes, error);

  const int32_t count = CountStages(files);
  // Stages after a gap exist on disk but the game never counts them.
  const std::regex mapName("map([0-9]+)\\.txt");
  std::map<int64_t, std::string> hidden;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::smatch m;
    const std::string name = it->path().filename().string();
    const std::string lower = Lower(name);
    if (std::regex_match(lower, m, mapName) && m[1].length() < 10 && std::stoll(m[1]) > count) {
      hidden[std::stoll(m[1])] = name;
    }
  }
  for (const auto& [n, name] : hidden) {
    out.push_back(At(0, name, 0, Severity::Warning,
                     "stage " + std::to_string(n) +
                         " is never played: the game counts stages up to the first "
                         "missing number, and there is no " +
                         MapName(count + 1)));
  }

  std::vector<int32_t> goodStages;
  for (int32_t stage = 1; stage <= count; ++stage) {
    const std::vector<LevelLoadError> errors = CheckLevelFiles(stage, files);
    for (const LevelLoadError& e : errors) {
      out.push_back(At(stage, e.File, e.Line, Severity::Error, e.Reason));
    }
    if (!errors.empty() || !picturesGood || !sizesRead) {
      continue;
    }
    goodStages.push_back(stage);
    World g;
    g.Pictures = sizes;
    // The files read: CheckLevelFiles found nothing wrong with them.
    (void)OpenStageInPlay(g, files, stage);
    for (Finding& f : StageWarnings(g, stage)) {
      out.push_back(std::move(f));
    }
  }
  // A replay starts at the title with stage 1 built, so it can be played
  // only when every stage loads.
  if (goodStages.size() == static_cast<std::size_t>(count)) {
    for (const int32_t stage : goodStages) {
      CheckReplay(files, sizes, stage, out);
    }
  }
  return out;
}

int RunCheck(const std::string& dir) {
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    if (ec) {
      std::fprintf(stderr, "zandolin: %s: cannot change into the data folder: %s\n", dir.c_str(),
                   ec.message().c_str());
      return 2;
    }
  }
  formats::GameFiles files;
  const std::vector<Finding> findings = CheckDataFolder(files, ".");
  bool errors = false;
  for (const Finding& f : findings) {
    std::printf("%s\n", FormatFinding(f).c_str());
    errors = errors || f.Level == Severity::Error;
  }
  std::fflush(stdout);
  return errors ? 1 : 0;
}

}  // namespace zandolin::checker
