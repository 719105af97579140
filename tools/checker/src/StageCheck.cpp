/*
 * Judges a data folder the way the game would use it and turns what it finds into a flat list of
 * findings. CheckDataFolder drives the work in a fixed order: pictures and effects, stage
 * numbering, the load errors and warnings of the counted stages, then their replays. Each step
 * decides whether the next can run, because a stage is judged only when the shared files decoded
 * and its own files had no errors, and replays are played only when every counted stage got that
 * far. StageWarnings works on a built World alone, with FindWayOut flooding the stage's tiles from
 * the ball. RunCheck prints the list and reduces it to an exit status.
 */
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

// The box stops kFootRows above the picture's bottom, so the lowest rows of a wall do not count as
// solid. The kind indexes the size table directly and must have a picture.
Box WallBox(const Wall& w, const PictureSizes& p) {
  const PictureSize s = p.Wall[w.Kind];
  return {w.X, w.Y, Add32(w.X, s.Width), Add32(w.Y, s.Height - kFootRows)};
}

// Every pixel of box lies inside one of boxes.
bool Covered(const Box& box, const std::vector<Box>& boxes) {
  // Each pixel is tested against the boxes, so walls that only together fill the area still count
  // as covering it. The cost is area times walls, so callers pass a short list. A box without
  // pixels counts as covered.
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

// Adds at most one finding. Decoding runs only if reading succeeded, so reason comes from
// whichever step failed first.
void CheckFile(FileSource& files, const std::string& name, std::vector<Finding>& out,
               bool (*read)(FileSource&, std::string_view, std::string&, std::string&),
               bool (*decode)(std::string_view, std::string&)) {
  std::string bytes;
  std::string reason;
  if (!read(files, name, bytes, reason) || !decode(bytes, reason)) {
    out.push_back(At(0, name, 0, Severity::Error, reason));
  }
}

// Fits the decoder to the function pointer CheckFile takes. The decoded picture is thrown away,
// since only success or the reason matters here.
bool DecodePicture(std::string_view bytes, std::string& reason) {
  formats::BmpPicture picture;
  return formats::DecodeBmp(bytes, picture, reason);
}

bool DecodeEffect(std::string_view bytes, std::string& reason) {
  formats::WaveSound sound;
  return formats::DecodeWave(bytes, sound, reason);
}

// Adds at most one finding, always a warning, because a stage with a stale replay still loads. A
// missing replay is reported against the map file, as there is no replay file to point at; the
// other problems name the replay.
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
  // The end frame lies beyond the last event, leaving time for a held key to carry the ball to the
  // goal. In the tests a last event on frame 3 gives 603 frames.
  const int64_t last = formats::ReplayEndFrame(*keys);
  stageplay::ReplayCheck check;
  std::string error;
  if (!stageplay::PlayReplay(files, sizes, *keys, last, check, error)) {
    out.push_back(At(stage, shown, 0, Severity::Warning, "cannot be played: " + error));
    return;
  }
  // Clearing some other stage is a failure too, so the number of the cleared stage is compared as
  // well.
  if (!check.Cleared || check.ClearedStage != stage) {
    std::string why = check.Cleared    ? "it clears stage " + std::to_string(check.ClearedStage) + " instead"
                      : check.GameOver ? "the game is over before any clear"
                                       : "no clear within " + std::to_string(last) + " frames";
    out.push_back(At(stage, shown, 0, Severity::Warning,
                     "no longer clears stage " + std::to_string(stage) + ": " + why));
  }
}

// Changes only A to Z, independent of the locale. CheckDataFolder uses it so that Map3.txt and
// map3.txt both match its pattern.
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

std::optional<OpenSide> WayOutOfTheStage(const World& built) {
  const std::optional<WayOut> way = FindWayOut(built);
  return way ? std::optional<OpenSide>(way->Side) : std::nullopt;
}

// Marks the tiles that walls close, then spreads from the ball's tile through free neighbours
// until it reaches the border column on either side or the border row below. The search is depth
// first, so the place returned is the first one reached and not necessarily the nearest.
// CurrentLevel must be set and the picture sizes filled in.
std::optional<WayOut> FindWayOut(const World& built) {
  const Level& map = *built.CurrentLevel;
  const PictureSizes& p = built.Pictures;
  constexpr int64_t kTile = 32;
  // More tiles than this and the stage is not followed (a few hundred MB of
  // flags would be needed for the 32-bit edges).
  constexpr int64_t kMaxTiles = int64_t{1} << 25;
  // Rounds towards minus infinity. Pixel -1 gives -((1 + 31) / 32) = -1 and pixel -33 gives -2,
  // where plain division would put pixel -1 into tile 0 along with pixels 0 to 31.
  const auto tileOf = [](int64_t v) { return v >= 0 ? v / kTile : -((-v + kTile - 1) / kTile); };

  struct Span {
    int64_t Left, Top, Right, Bottom;  // tiles, inclusive
  };
  std::vector<Span> closed;
  for (const Wall& w : map.Walls()) {
    // The picture test comes first because the kind indexes the size table just below.
    if (!PictureSizes::HasWallPicture(w.Kind) || !(BlocksEnemies(w.Kind) || w.Kind == kGoal)) {
      continue;
    }
    // A picture's foot rows hang over the tile below, as in WallBox.
    const PictureSize s = p.Wall[w.Kind];
    // At least one row is kept, so a picture no taller than its foot rows still closes a tile.
    const int64_t height = std::max<int64_t>(int64_t{s.Height} - kFootRows, 1);
    if (s.Width <= 0 || s.Height <= 0) {
      continue;
    }
    // The spans are inclusive, hence the - 1: a wall 32 wide at x 448 ends on pixel 479 and closes
    // tile 14 only. A tile that a wall covers in part counts as closed whole.
    closed.push_back({tileOf(w.X), tileOf(w.Y), tileOf(static_cast<int64_t>(w.X) + s.Width - 1),
                      tileOf(static_cast<int64_t>(w.Y) + height - 1)});
  }
  if (closed.empty()) {
    return std::nullopt;
  }
  Span box = closed.front();
  for (const Span& c : closed) {
    box = {std::min(box.Left, c.Left), std::min(box.Top, c.Top), std::max(box.Right, c.Right),
           std::max(box.Bottom, c.Bottom)};
  }
  // One free column on each side and a free row below: reaching them is
  // getting out.
  const int64_t left = box.Left - 1;
  // The inclusive span gives Right - Left + 1 columns, plus the two free ones; the height gets one
  // extra row. Walls over columns 0 to 14 and rows 0 to 12 make a grid of 17 by 14.
  const int64_t width = box.Right - box.Left + 3;
  const int64_t height = box.Bottom - box.Top + 2;
  // Dividing the limit avoids overflowing the product width * height. The height is at least 2
  // here, so the division is defined.
  if (width > kMaxTiles / height) {
    return std::nullopt;
  }
  std::vector<uint8_t> cell(static_cast<std::size_t>(width * height), 0);  // 1 closed, 2 reached
  // Does no range check: x must lie within the widened columns, and y between box.Top and the free
  // row below.
  const auto at = [&](int64_t x, int64_t y) -> uint8_t& {
    return cell[static_cast<std::size_t>((y - box.Top) * width + (x - left))];
  };
  for (const Span& c : closed) {
    for (int64_t y = c.Top; y <= c.Bottom; ++y) {
      for (int64_t x = c.Left; x <= c.Right; ++x) at(x, y) = 1;
    }
  }
  // The sides are tested before the bottom, so a bottom corner tile counts as left or right.
  const auto sideOf = [&](int64_t x, int64_t y) -> std::optional<WayOut> {
    const auto way = [&](OpenSide side) { return WayOut{side, x * kTile, y * kTile}; };
    if (x <= left) return way(OpenSide::Left);
    if (x >= left + width - 1) return way(OpenSide::Right);
    if (y >= box.Top + height - 1) return way(OpenSide::Bottom);
    return std::nullopt;
  };
  // The ball's middle, brought into the walls' rows from above.
  const int64_t startX = tileOf(static_cast<int64_t>(map.Ball.X) + p.Ball.Width / 2);
  // A ball above the walls is moved down to their top row, since the grid has no rows above it.
  const int64_t startY = std::max(tileOf(static_cast<int64_t>(map.Ball.Y) + p.Ball.Height / 2), box.Top);
  // This has to come before the first use of at, because a ball starting beyond the walls may have
  // no cell in the grid.
  if (const auto side = sideOf(startX, startY)) {
    return side;
  }
  if (at(startX, startY) == 1) {
    return std::nullopt;  // the ball starts inside a wall, said on its own
  }
  std::vector<std::pair<int64_t, int64_t>> todo{{startX, startY}};
  // Tiles are marked when they are pushed, not when they are popped, so no tile enters the list
  // twice.
  at(startX, startY) = 2;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (const auto side = sideOf(x, y)) {
      return side;
    }
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
      const int64_t nx = x + dx;
      const int64_t ny = y + dy;
      // Only the top needs a range check. Border tiles on the other three sides return through
      // sideOf before their neighbours are looked at.
      if (ny < box.Top || at(nx, ny) != 0) {
        continue;
      }
      at(nx, ny) = 2;
      todo.emplace_back(nx, ny);
    }
  }
  return std::nullopt;
}

// Findings come out in a fixed order: walls without pictures, the ball, the goal, the way out,
// then enemies in list order. The tests compare whole lists, so moving a check changes what they
// see.
std::vector<Finding> StageWarnings(const World& built, int32_t stage) {
  std::vector<Finding> out;
  const Level& map = *built.CurrentLevel;
  const PictureSizes& p = built.Pictures;

  std::vector<Box> ballWalls;
  std::vector<Box> enemyWalls;
  bool goal = false;
  for (std::size_t i = 0; i < map.Walls().size(); ++i) {
    const Wall& w = map.Walls()[i];
    if (w.Kind == kCheckpoint || w.Kind == kHintSign) {
      // The full game's posts and signs: passable, drawn by the full game alone.
      continue;
    }
    // Skipping here also keeps such a kind away from WallBox, which would index the size table
    // with it.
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
  // Any overlap counts, so touching a wall with one corner of the box is already inside.
  const auto inside = [](const Box& b, const std::vector<Box>& walls) {
    return std::any_of(walls.begin(), walls.end(), [&](const Box& w) { return RectsOverlap(b, w); });
  };

  const Ball& ball = map.Ball;
  // The ball is narrowed by kSideInset on both sides but keeps its full height.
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
    // The goal's box shrinks by kTouchInset on all four sides, and only this inner part has to be
    // covered.
    const Box inner{Add32(w.X, kTouchInset), Add32(w.Y, kTouchInset), Add32(w.X, s.Width - kTouchInset),
                    Add32(w.Y, s.Height - kTouchInset)};
    // Only walls that overlap the inner box are kept, which keeps the pixel-by-pixel test in
    // Covered cheap.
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

  if (const std::optional<OpenSide> way = WayOutOfTheStage(built)) {
    // Indexed by the value of OpenSide, so the texts must stay in the order Left, Right, Bottom.
    static constexpr const char* kWhere[] = {"past its left end", "past its right end", "through its bottom"};
    out.push_back(At(stage, MapName(stage), 0, Severity::Warning,
                     std::string("the ball can leave the stage ") + kWhere[static_cast<int>(*way)] +
                         ": no wall closes it there"));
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
    // A crusher's body ends at its Dir value instead of at the height of its picture.
    const int32_t bottom = e.Kind == kCrusher ? e.Dir : Add32(e.Y, s.Height);
    const Box body{Add32(e.X, kSideInset), e.Y, Add32(e.X, s.Width - kSideInset), bottom};
    if (inside(body, enemyWalls)) {
      out.push_back(AtObject(stage, true, i, "the enemy starts inside a wall"));
    }
    if (e.Kind == kCrusher) {
      // A roof is any enemy-blocking wall that shares columns with the body and ends at or above
      // the crusher's top, however far up it is.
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

// The files are read through files, while folder serves only to list names, so both must lead to
// the same place.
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
  // Must be taken before anything else is added to out. Effects are included despite the name, so
  // a bad wave file also keeps the stages from being judged.
  const bool picturesGood = out.empty();
  PictureSizes sizes;
  std::string error;
  const bool sizesRead = stageplay::ReadPictureSizes(files, sizes, error);

  const int32_t count = CountStages(files);
  // Stages after a gap exist on disk but the game never counts them.
  const std::regex mapName("map([0-9]+)\\.txt");
  // Ordered by stage number, since a directory is listed in no particular order. Two names with
  // the same number share one entry.
  std::map<int64_t, std::string> hidden;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::smatch m;
    const std::string name = it->path().filename().string();
    const std::string lower = Lower(name);
    // Fewer than ten digits keeps the number well inside what stoll can convert, so no file name
    // can make it throw.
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
    // A stage left out here also makes goodStages shorter than count, which stops every replay
    // below from being played.
    if (!errors.empty() || !picturesGood || !sizesRead) {
      continue;
    }
    goodStages.push_back(stage);
    // A new World for each stage, so nothing carries over from the one before.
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

// An empty dir means the current directory. Otherwise the process moves into dir and stays there,
// which lets the file source and the listing of "." agree. Status 2 means the folder could not be
// entered.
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
    // Only errors change the status; a run with nothing but warnings returns 0.
    errors = errors || f.Level == Severity::Error;
  }
  std::fflush(stdout);
  return errors ? 1 : 0;
}

}  // namespace zandolin::checker
