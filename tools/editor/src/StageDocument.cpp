/*
 * Holds one stage as an editable document: reads its map and enemy files, changes them with undo
 * and redo, and writes them back with untouched lines as they were. Open splits the texts into
 * head lines, values and objects; each edit copies the content, alters the copy and hands it to
 * Change, which stores the previous state. MapText and EnemyText rebuild the files from that
 * content, for saving as well as for checking. Parameter values exist twice, as numbers and as
 * head lines, and every edit must set both.
 */
#include "StageDocument.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "zandolin/formats/Progress.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/LevelText.h"
#include "zandolin/world/Wrap.h"

namespace zandolin::editor {
namespace {

// The map's first 18 lines are comments and the nine values; walls start on the nineteenth.
constexpr std::size_t kHeadLines = 18;
constexpr std::size_t kUndoLimit = 1000;

// Indexed by Parameter, so the order must follow that enum. The first number is the zero-based
// head line that holds the value; the two ball coordinates are on neighbouring lines, 11 and 12.
const std::array<ParameterInfo, kParameterCount> kParameters{{
    {1, "Gravity", "x 100 px per frame per frame (40 = 0.4)",
     "pulls the ball and the walkers down every frame"},
    {3, "Jump power", "x 10 px per frame (95 = 9.5)", "upward speed of a full jump"},
    {5, "Damage", "life points (of 700)", "life lost per hit"},
    {7, "Acceleration", "x 100 speed units per frame", "speed gained per frame while Left or Right is held"},
    {9, "Speed limit", "fifths of a px per frame (20 = 4 px)",
     "doubled while Space is held; faster than this breaks bricks and knocks out walkers and hoppers"},
    {11, "Ball start x", "px", "left edge of the 28 x 28 ball"},
    {12, "Ball start y", "px", "top edge of the ball; standing on ground at G it is G - 28"},
    {14, "Fall speed limit", "x 100 px per frame", "the fastest the ball falls"},
    {16, "Life drain", "x 10 life points per frame (2 = 0.2)", "life lost every frame; negative: life grows"},
}};

// Rounds down for a positive b where C++ rounds towards zero: -1 / 32 gives 0 with a remainder, so
// -1 results, while -64 / 32 has none and stays -2. Without this, the tiles on both sides of zero
// would fall together.
int32_t FloorDiv(int32_t a, int32_t b) {
  const int64_t q = static_cast<int64_t>(a) / b;
  return static_cast<int32_t>((static_cast<int64_t>(a) % b != 0 && a < 0) ? q - 1 : q);
}

// Serves texts from memory as if they were files, so the game's own level check can run on a stage
// that hasn't been saved. Names must match exactly here.
class TextFiles final : public FileSource {
 public:
  std::map<std::string, std::string, std::less<>> Files;
  std::optional<std::string> Read(std::string_view name) override {
    const auto it = Files.find(name);
    return it == Files.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool Exists(std::string_view name) override { return Files.find(name) != Files.end(); }
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return s;
}

// The game matches its file names in any letter case.
std::string NameOnDisk(const std::filesystem::path& dir, const std::string& name) {
  // A folder that can't be listed sets ec and skips the loop, so a stage not yet on disk gets the
  // plain name.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string found = it->path().filename().string();
    if (Lower(found) == Lower(name) && it->is_regular_file(ec)) {
      return found;
    }
  }
  return name;
}

// A missing or unreadable file gives nullopt, which callers tell apart from an empty file's empty
// string.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each line with the break that ended it, so a file of mixed breaks comes
// back as it was. Splits where the game splits.
struct RawLine {
  // Both are views into the text that was split, which must outlive them.
  std::string_view Text;
  std::string_view Break;
};

// Finds each line's end by its distance from the start of text, which works because the split
// lines are views into that same text. From "a\r\nb" come "a" with a break of two characters and
// "b" with an empty one.
std::vector<RawLine> LinesWithBreaks(std::string_view text) {
  std::vector<RawLine> out;
  const std::vector<std::string_view> lines = leveltext::SplitLines(text);
  for (const std::string_view line : lines) {
    const std::size_t end = static_cast<std::size_t>(line.data() - text.data()) + line.size();
    std::size_t breakLength = 0;
    if (end < text.size() && text[end] == '\r') {
      breakLength = (end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    } else if (end < text.size() && text[end] == '\n') {
      breakLength = 1;
    }
    out.push_back({line, text.substr(end, breakLength)});
  }
  return out;
}

// The first break in the file stands for the whole file and is used for lines that have none of
// their own.
std::string MainBreak(const std::vector<RawLine>& lines) {
  for (const RawLine& l : lines) {
    if (!l.Break.empty()) {
      return std::string(l.Break);
    }
  }
  return "\r\n";
}

// A broken line keeps just its text; its numbers stay unset and must not be used as a position.
// For other lines at() throws if one of the first three fields is absent, so the caller has to
// mark bad lines beforehand.
StageObject ReadObjectLine(std::string_view line, bool broken) {
  StageObject o;
  o.Text = std::string(line);
  o.Broken = broken;
  if (!broken) {
    const std::vector<std::string> fields = leveltext::SplitFields(line, 4);
    o.X = leveltext::ParseInteger(fields.at(0)).value_or(0);
    o.Y = leveltext::ParseInteger(fields.at(1)).value_or(0);
    o.Kind = leveltext::ParseInteger(fields.at(2)).value_or(0);
    if (fields.size() > 3) {
      o.Hint = leveltext::ParseInteger(fields[3]);
    }
  }
  return o;
}

std::string FormatObject(const StageObject& o) {
  std::string line = std::to_string(o.X) + "," + std::to_string(o.Y) + "," + std::to_string(o.Kind);
  if (o.Hint) {
    line += "," + std::to_string(*o.Hint);
  }
  return line;
}

// An object's line: as read, unless the stage maker changed it.
std::string ObjectLine(const StageObject& o) {
  if (o.Broken) {
    return o.Text;
  }
  // The old text is parsed again and compared with the object, so no edit has to record that it
  // changed something. An object moved away and back gets its original line again, with anything
  // in it that the four numbers don't show.
  if (!o.Text.empty()) {
    const StageObject read = ReadObjectLine(o.Text, false);
    if (read.X == o.X && read.Y == o.Y && read.Kind == o.Kind && read.Hint == o.Hint) {
      return o.Text;
    }
  }
  return FormatObject(o);
}

StageObject NewObject(int32_t x, int32_t y, int32_t kind) {
  StageObject o;
  o.X = x;
  o.Y = y;
  o.Kind = kind;
  return o;
}

void AppendLine(std::string& out, const std::string& text, const std::string& brk) {
  out += text;
  out += brk;
}

}  // namespace

const ParameterInfo& InfoOf(Parameter p) { return kParameters.at(static_cast<std::size_t>(p)); }

// The left or top edge of the tile holding c: 40 gives 32, 32 stays, and -1 gives -32.
int32_t TileOrigin(int32_t c) { return FloorDiv(c, kTile) * kTile; }

// Where a wall goes when the pointer is at (x, y). A goal is two tiles tall and gets its foot on
// the tile pointed at, so its Y is one tile higher: a click at 400 gives 384 - 32 = 352.
Point SnapWall(int32_t kind, int32_t x, int32_t y) {
  const int32_t tx = TileOrigin(x);
  const int32_t ty = TileOrigin(y);
  if (kind == kGoal) {
    return {tx, ty - kTile};
  }
  return {tx, ty};
}

// Puts an enemy's feet on the bottom edge of the tile pointed at; a moving platform lies at the
// tile's top instead. For the tile at 352, a 39 px enemy gets 352 + 32 - 39 = 345.
Point SnapEnemy(int32_t kind, int32_t x, int32_t y) {
  const int32_t tx = TileOrigin(x);
  const int32_t ty = TileOrigin(y);
  switch (kind) {
    case kPlatform:
      return {tx, ty};
    case kCrusher:
      // 50 px wide on two tiles, its 120 px standing on the tile below.
      return {tx + 7, ty + kTile - 120};
    default:
      return {tx, ty + kTile - 39};
  }
}

// Centres the 28 px ball across the tile and stands it on the tile's bottom: tile (96, 352) gives
// (98, 356), the start of a new stage.
Point SnapBall(int32_t x, int32_t y) { return {TileOrigin(x) + 2, TileOrigin(y) + kTile - 28}; }

// The way back from SnapWall and SnapEnemy, so their offsets have to change together. It looks at
// the last pixel row of the feet: an enemy at 345 reaches down to 345 + 38 = 383, which is in the
// tile at 352. One row further would already be the tile below. For a crusher, 264 + 119 = 383
// leads to the same tile.
Point AnchorTile(Layer layer, int32_t kind, int32_t x, int32_t y) {
  if (layer == Layer::Wall) {
    const int32_t ty = TileOrigin(y);
    return {TileOrigin(x), kind == kGoal ? Add32(ty, kTile) : ty};
  }
  switch (kind) {
    case kPlatform:
      return {TileOrigin(x), TileOrigin(y)};
    case kCrusher:
      return {TileOrigin(Sub32(x, 7)), TileOrigin(Add32(y, 120 - 1))};
    default:
      return {TileOrigin(x), TileOrigin(Add32(y, 39 - 1))};
  }
}

// Undoes SnapBall: (98, 356) becomes 96 and 356 + 27 = 383, hence the tile (96, 352).
Point BallAnchorTile(int32_t x, int32_t y) { return {TileOrigin(Sub32(x, 2)), TileOrigin(Add32(y, 28 - 1))}; }

// Builds the content directly, without parsing. The head must have exactly kHeadLines lines with
// the numbers on the lines kParameters names, or SetParameter would later overwrite a comment.
StageContent NewStageContent(const std::string& name) {
  StageContent c;
  c.MapHead = {
      name + " -- next line: gravity x100 (pixels per frame per frame)",
      "40",
      "jump power x10 (upward speed of a full jump)",
      "95",
      "damage (life points lost per hit, of 700)",
      "50",
      "acceleration x100 (speed gained per frame while steering)",
      "40",
      "speed limit (fifths of a pixel per frame; doubled while Space is held)",
      "20",
      "ball start x, then y (top-left of the 28 x 28 ball)",
      "98",
      "356",
      "fall speed limit x100 (pixels per frame)",
      "800",
      "life drain x10 (life points lost per frame)",
      "1",
      "walls from here on, one per line: x, y, kind (1 block, 2 water, 3 hazard, 4 heal, 5 bouncer, 6 "
      "breakable, 7 goal, 8 conveyor left, 9 conveyor right, 10 spring)",
  };
  // The same numbers as in the head lines above, in the order of Parameter; the two must be
  // changed together.
  c.Values = {40, 95, 50, 40, 20, 98, 356, 800, 1};
  // A wall on the left, a floor down to the bottom of the screen and the
  // goal at the far end: a stage that can be played at once.
  constexpr int32_t kColumns = 30;
  // The ground's top edge. Rows from 384 to 640 make 9 rows of 30 blocks, and the wall on the left
  // has 12 blocks above them.
  constexpr int32_t kGround = 384;
  for (int32_t y = 0; y < kGround; y += kTile) {
    c.Walls.push_back(NewObject(0, y, kSolid));
  }
  for (int32_t x = 0; x < kColumns * kTile; x += kTile) {
    for (int32_t y = kGround; y <= 640; y += kTile) {
      c.Walls.push_back(NewObject(x, y, kSolid));
    }
  }
  // The goal's top is 64 px above the ground, so its two tiles stand on the floor, at x = 28 * 32
  // = 896.
  c.Walls.push_back(NewObject((kColumns - 2) * kTile, kGround - 64, kGoal));
  c.EnemyHead =
      name +
      " -- enemies, one per line: x, y, kind (1 hopper, 2 walker, 3 chaser, 4 dash chaser, 5 bouncing "
      "flier, 6 moving platform, 7 crusher)";
  return c;
}

// A text that is absent isn't added, so the check meets a missing file and not an empty one. The
// names used are the plain ones and not those on disk; Open relies on that when it sorts problems
// by file.
std::vector<Problem> CheckLevelTexts(int32_t stage, const std::optional<std::string>& mapText,
                                     const std::optional<std::string>& enemyText) {
  TextFiles files;
  if (mapText) {
    files.Files["Map" + std::to_string(stage) + ".txt"] = *mapText;
  }
  if (enemyText) {
    files.Files["Enemy" + std::to_string(stage) + ".txt"] = *enemyText;
  }
  std::vector<Problem> problems;
  for (const LevelLoadError& e : CheckLevelFiles(stage, files)) {
    problems.push_back({e.File, e.Line, DescribeLevelLoadError(e)});
  }
  return problems;
}

StageDocument StageDocument::New(const std::filesystem::path& dir, int32_t stage) {
  StageDocument d;
  d.dir_ = dir;
  d.stage_ = stage;
  // An existing file in another letter case is taken over under its own name, so saving doesn't
  // put a second one beside it.
  d.mapName_ = NameOnDisk(dir, "Map" + std::to_string(stage) + ".txt");
  d.enemyName_ = NameOnDisk(dir, "Enemy" + std::to_string(stage) + ".txt");
  d.content_ = NewStageContent("Stage " + std::to_string(stage));
  d.mapStyle_ = LineStyle{"\n", true};
  d.enemyStyle_ = LineStyle{"\n", true};
  // Never saved: closing asks first.
  d.savedGeneration_ = ~uint64_t{0};
  return d;
}

// Problems are filled in even when the result is nullopt, which happens only for a map that can't
// be read. A missing enemy file or bad lines still give a document, with the bad lines kept as
// broken objects.
std::optional<StageDocument> StageDocument::Open(const std::filesystem::path& dir, int32_t stage,
                                                 std::vector<Problem>& problems) {
  StageDocument d;
  d.dir_ = dir;
  d.stage_ = stage;
  d.mapName_ = NameOnDisk(dir, "Map" + std::to_string(stage) + ".txt");
  d.enemyName_ = NameOnDisk(dir, "Enemy" + std::to_string(stage) + ".txt");
  const std::optional<std::string> mapText = ReadFile(dir / d.mapName_);
  const std::optional<std::string> enemyText = ReadFile(dir / d.enemyName_);
  problems = CheckLevelTexts(stage, mapText, enemyText);
  d.problems_ = problems;
  if (!mapText) {
    return std::nullopt;
  }
  // The lines the check complained about, counted from one. They decide which lines are kept as
  // plain text instead of being parsed.
  std::set<int> badMapLines;
  std::set<int> badEnemyLines;
  for (const Problem& p : problems) {
    (p.File == "Map" + std::to_string(stage) + ".txt" ? badMapLines : badEnemyLines).insert(p.Line);
  }

  StageContent& c = d.content_;
  const std::vector<RawLine> mapLines = LinesWithBreaks(*mapText);
  d.mapStyle_.Break = MainBreak(mapLines);
  // Remembers whether the last line ended with a break, so saving neither adds nor drops one. An
  // empty file counts as ending with one.
  d.mapStyle_.FinalBreak = mapLines.empty() || !mapLines.back().Break.empty();
  std::vector<std::string> headBreaks;
  for (std::size_t i = 0; i < mapLines.size(); ++i) {
    if (i < kHeadLines) {
      c.MapHead.emplace_back(mapLines[i].Text);
    } else {
      StageObject o = ReadObjectLine(mapLines[i].Text, badMapLines.count(static_cast<int>(i + 1)) > 0);
      c.Walls.push_back(std::move(o));
    }
  }
  // Where the head is short the missing lines come as empty comments, so
  // walls placed later land where walls belong.
  while (c.MapHead.size() < kHeadLines) {
    c.MapHead.emplace_back();
  }
  // A line that holds no number leaves its value empty, and its text stays in the head as it was.
  for (std::size_t p = 0; p < kParameterCount; ++p) {
    c.Values[p] = leveltext::ParseInteger(c.MapHead[kParameters[p].Line]);
  }
  // Recorded for the whole file, since the head lines have no object to keep their break in.
  for (std::size_t i = 0; i < mapLines.size(); ++i) {
    d.breaks_.Map.emplace_back(mapLines[i].Break);
  }

  if (enemyText) {
    const std::vector<RawLine> enemyLines = LinesWithBreaks(*enemyText);
    d.enemyStyle_.Break = MainBreak(enemyLines);
    d.enemyStyle_.FinalBreak = enemyLines.empty() || !enemyLines.back().Break.empty();
    c.EnemyHeadPresent = !enemyLines.empty();
    for (std::size_t i = 0; i < enemyLines.size(); ++i) {
      d.breaks_.Enemy.emplace_back(enemyLines[i].Break);
      if (i == 0) {
        c.EnemyHead = std::string(enemyLines[0].Text);
      } else {
        c.Enemies.push_back(
            ReadObjectLine(enemyLines[i].Text, badEnemyLines.count(static_cast<int>(i + 1)) > 0));
      }
    }
  } else {
    c.EnemyHeadPresent = false;
    d.enemyStyle_.Break = d.mapStyle_.Break;
  }
  // A missing or empty enemy file gets a first line to write, because EnemyText always starts with
  // one. The flag stays false, which keeps SetName from renaming this line.
  if (!c.EnemyHeadPresent) {
    c.EnemyHead = "Stage " + std::to_string(stage) + " -- enemies, one per line: x, y, kind";
  }
  // Each object remembers the break that ended its line.
  for (std::size_t i = 0; i < c.Walls.size(); ++i) {
    // Stays in range, because walls exist only if the file had more than 18 lines, one recorded
    // break for each.
    c.Walls[i].Break = d.breaks_.Map[kHeadLines + i];
  }
  for (std::size_t i = 0; i < c.Enemies.size(); ++i) {
    c.Enemies[i].Break = d.breaks_.Enemy[1 + i];
  }
  return d;
}

std::filesystem::path StageDocument::MapPath() const { return (dir_ / mapName_).lexically_normal(); }
std::filesystem::path StageDocument::EnemyPath() const { return (dir_ / enemyName_).lexically_normal(); }

// A reference is a layer and an index, so it can go stale when objects before it are deleted; at()
// throws when the index is past the end.
const StageObject& StageDocument::Object(ObjectRef ref) const {
  return ref.Of == Layer::Wall ? content_.Walls.at(ref.Index) : content_.Enemies.at(ref.Index);
}

std::string StageDocument::MapText() const {
  const StageContent& c = content_;
  const std::size_t total = c.MapHead.size() + c.Walls.size();
  std::string out;
  std::size_t lineNo = 0;
  // A line keeps its own break; a line that used to be last without one
  // gets the file's break once something follows it.
  const auto breakFor = [&](const std::string& own) {
    // Counts lines by being called, so it has to run exactly once per line and in file order. If a
    // file ended without a break and a wall is added, the former last line gets the file's break
    // and the new last line gets none.
    const bool last = ++lineNo == total;
    if (last) {
      return mapStyle_.FinalBreak ? (own.empty() ? mapStyle_.Break : own) : std::string();
    }
    return own.empty() ? mapStyle_.Break : own;
  };
  for (std::size_t i = 0; i < c.MapHead.size(); ++i) {
    // Head lines added to fill a short file have no recorded break and take the file's own.
    AppendLine(out, c.MapHead[i], breakFor(i < breaks_.Map.size() ? breaks_.Map[i] : std::string()));
  }
  for (const StageObject& w : c.Walls) {
    AppendLine(out, ObjectLine(w), breakFor(w.Break));
  }
  return out;
}

// Works like MapText with a head of one line. That line is written even if the file was missing,
// so saving creates the enemy file.
std::string StageDocument::EnemyText() const {
  const StageContent& c = content_;
  const std::size_t total = 1 + c.Enemies.size();
  std::string out;
  std::size_t lineNo = 0;
  const auto breakFor = [&](const std::string& own) {
    const bool last = ++lineNo == total;
    if (last) {
      return enemyStyle_.FinalBreak ? (own.empty() ? enemyStyle_.Break : own) : std::string();
    }
    return own.empty() ? enemyStyle_.Break : own;
  };
  AppendLine(out, c.EnemyHead, breakFor(breaks_.Enemy.empty() ? std::string() : breaks_.Enemy[0]));
  for (const StageObject& e : c.Enemies) {
    AppendLine(out, ObjectLine(e), breakFor(e.Break));
  }
  return out;
}

// Every edit ends here: the old content goes whole onto the undo stack with its generation, and
// the new one gets a number not used before. The content and generation stacks must grow and
// shrink together. Beyond 1000 steps the oldest is dropped.
void StageDocument::Change(StageContent next) {
  undo_.push_back(std::move(content_));
  undoGenerations_.push_back(generation_);
  if (undo_.size() > kUndoLimit) {
    undo_.erase(undo_.begin());
    undoGenerations_.erase(undoGenerations_.begin());
  }
  // A new edit starts another line of history, so the steps undone before can't be redone on top
  // of it.
  redo_.clear();
  redoGenerations_.clear();
  content_ = std::move(next);
  generation_ = nextGeneration_++;
}

// Takes the position as it is, without snapping. The new object goes to the end of its list, so
// existing references remain valid.
ObjectRef StageDocument::Place(Layer layer, int32_t kind, int32_t x, int32_t y) {
  StageContent next = content_;
  auto& list = layer == Layer::Wall ? next.Walls : next.Enemies;
  list.push_back(NewObject(x, y, kind));
  const ObjectRef ref{layer, list.size() - 1};
  Change(std::move(next));
  return ref;
}

// Moves all the objects in one undo step, and a move by nothing makes no step. Broken lines stay
// put, as they have no position. Each reference should be given once, since one listed twice moves
// twice.
void StageDocument::Move(const std::vector<ObjectRef>& objects, int32_t dx, int32_t dy) {
  if (objects.empty() || (dx == 0 && dy == 0)) {
    return;
  }
  StageContent next = content_;
  for (const ObjectRef& r : objects) {
    StageObject& o = r.Of == Layer::Wall ? next.Walls.at(r.Index) : next.Enemies.at(r.Index);
    if (!o.Broken) {
      o.X += dx;
      o.Y += dy;
    }
  }
  Change(std::move(next));
}

void StageDocument::Delete(std::vector<ObjectRef> objects) {
  if (objects.empty()) {
    return;
  }
  // Sorted so that equal references end up side by side for unique. A duplicate left in would
  // delete the object that had moved up into the freed index.
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
  StageContent next = content_;
  // From the back, so the indices still to come stay valid.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    auto& list = it->Of == Layer::Wall ? next.Walls : next.Enemies;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(it->Index));
  }
  Change(std::move(next));
}

std::vector<ObjectRef> StageDocument::Paste(const std::vector<StageObject>& objects,
                                            const std::vector<Layer>& layers, int32_t dx, int32_t dy) {
  std::vector<ObjectRef> refs;
  if (objects.empty()) {
    return refs;
  }
  StageContent next = content_;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Objects without an entry in layers go to the walls.
    const Layer layer = i < layers.size() ? layers[i] : Layer::Wall;
    auto& list = layer == Layer::Wall ? next.Walls : next.Enemies;
    StageObject copy = objects[i];
    if (copy.Broken) {
      continue;
    }
    copy.X += dx;
    copy.Y += dy;
    // The copy is a new line: without its old text and break it is written from its numbers and
    // ends with the file's usual break.
    copy.Text.clear();
    copy.Break.clear();
    list.push_back(std::move(copy));
    refs.push_back({layer, list.size() - 1});
  }
  Change(std::move(next));
  return refs;
}

// Adds a wall on each tile of the box that has none of this kind at that spot, and returns how
// many were added. Walls of other kinds don't count as taken. With three tiles in the box and one
// already filled, the result is 2.
std::size_t StageDocument::FillBox(int32_t kind, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Held in 64 bits so that the loops can step past the last tile at the upper end of the range
  // without overflowing.
  const int64_t left = TileOrigin(std::min(x0, x1));
  const int64_t right = TileOrigin(std::max(x0, x1));
  const int64_t top = TileOrigin(std::min(y0, y1));
  const int64_t bottom = TileOrigin(std::max(y0, y1));
  std::set<std::pair<int32_t, int32_t>> taken;
  for (const StageObject& w : content_.Walls) {
    // Compares the kind as the game sees it, cut to its low byte, so a wall written as 257 counts
    // as kind 1.
    if (!w.Broken && w.GameKind() == static_cast<uint8_t>(static_cast<uint32_t>(kind) & 0xFFU)) {
      taken.insert({w.X, w.Y});
    }
  }
  StageContent next = content_;
  std::size_t added = 0;
  // Row by row, as a maker would draw it, so the file reads top to bottom.
  for (int64_t y = top; y <= bottom; y += kTile) {
    for (int64_t x = left; x <= right; x += kTile) {
      const Point p = SnapWall(kind, static_cast<int32_t>(x), static_cast<int32_t>(y));
      // insert both asks and marks, so a spot reached again within this call isn't filled twice.
      if (taken.insert({p.X, p.Y}).second) {
        next.Walls.push_back(NewObject(p.X, p.Y, kind));
        ++added;
      }
    }
  }
  // A box already full leaves no empty undo step behind.
  if (added > 0) {
    Change(std::move(next));
  }
  return added;
}

// Sets number and head line together on a content still being edited. It doesn't call Change, so
// the caller can make it part of a larger step.
void StageDocument::PutBallStart(StageContent& content, int32_t x, int32_t y) {
  for (const auto& [p, v] : {std::pair{Parameter::StartX, x}, std::pair{Parameter::StartY, y}}) {
    const auto i = static_cast<std::size_t>(p);
    content.Values[i] = v;
    content.MapHead[kParameters[i].Line] = std::to_string(v);
  }
}

// Opens a gap before the tile holding at by moving everything anchored on that tile or beyond.
// With at = 100 and count = 2 the line is 96 and the shift 64: a block at 96 goes to 160, one at
// 64 stays.
void StageDocument::InsertRoom(Axis axis, int32_t at, int32_t count) {
  if (count <= 0) {
    return;
  }
  const int32_t line = TileOrigin(at);
  const int32_t shift = count * kTile;
  const bool columns = axis == Axis::Columns;
  // Goes by the anchor tile and not the raw position, so a tall enemy or a goal moves with the
  // ground it stands on although its top lies before the line.
  const auto beyond = [&](Point anchor) { return (columns ? anchor.X : anchor.Y) >= line; };
  StageContent next = content_;
  bool moved = false;
  for (const Layer layer : {Layer::Wall, Layer::Enemy}) {
    for (StageObject& o : layer == Layer::Wall ? next.Walls : next.Enemies) {
      if (!o.Broken && beyond(AnchorTile(layer, o.GameKind(), o.X, o.Y))) {
        (columns ? o.X : o.Y) = Add32(columns ? o.X : o.Y, shift);
        moved = true;
      }
    }
  }
  const auto& startX = next.Values[static_cast<std::size_t>(Parameter::StartX)];
  const auto& startY = next.Values[static_cast<std::size_t>(Parameter::StartY)];
  // startX and startY refer into next itself, but PutBallStart takes its numbers by value, so both
  // are worked out before either is overwritten.
  if (startX && startY && beyond(BallAnchorTile(*startX, *startY))) {
    PutBallStart(next, columns ? Add32(*startX, shift) : *startX, columns ? *startY : Add32(*startY, shift));
    moved = true;
  }
  if (moved) {
    Change(std::move(next));
  }
}

// Deletes what is anchored in the strip and closes the gap. From 96 with count = 2 the strip is 96
// up to but not including 160: blocks at 96 and 128 go, and one at 160 moves to 96. Returns the
// number deleted, which can be 0 even though objects moved.
std::size_t StageDocument::RemoveRoom(Axis axis, int32_t at, int32_t count) {
  if (count <= 0) {
    return 0;
  }
  const int64_t from = TileOrigin(at);
  const int64_t to = from + static_cast<int64_t>(count) * kTile;  // exclusive
  const int32_t shift = count * kTile;
  const bool columns = axis == Axis::Columns;
  const auto place = [&](Point anchor) -> int64_t { return columns ? anchor.X : anchor.Y; };
  StageContent next = content_;
  std::size_t removed = 0;
  bool changed = false;
  for (const Layer layer : {Layer::Wall, Layer::Enemy}) {
    auto& list = layer == Layer::Wall ? next.Walls : next.Enemies;
    std::vector<StageObject> kept;
    kept.reserve(list.size());
    for (StageObject& o : list) {
      // A broken line has no position; one less than from puts it before the strip, so it is
      // neither deleted nor moved.
      const int64_t a = o.Broken ? from - 1 : place(AnchorTile(layer, o.GameKind(), o.X, o.Y));
      if (a >= from && a < to) {
        ++removed;
        continue;
      }
      if (a >= to) {
        (columns ? o.X : o.Y) = Sub32(columns ? o.X : o.Y, shift);
        changed = true;
      }
      // The survivors are gathered in their old order, so the file's lines keep their sequence.
      kept.push_back(std::move(o));
    }
    list = std::move(kept);
  }
  const auto& startX = next.Values[static_cast<std::size_t>(Parameter::StartX)];
  const auto& startY = next.Values[static_cast<std::size_t>(Parameter::StartY)];
  if (startX && startY) {
    const Point ball = BallAnchorTile(*startX, *startY);
    const int64_t a = place(ball);
    if (a >= from) {
      // Beyond the room it moves back with everything else; inside it, it
      // lands on the first tile after the room, now at the room's place,
      // keeping its offset within its tile.
      const int32_t back = a >= to ? shift : static_cast<int32_t>(a - from);
      // For a strip from 96 to 160 and a ball at 130, the anchor is 128 and back is 32: the ball
      // lands at 98, again 2 px into its tile. From 162 the full shift of 64 gives 98 as well.
      PutBallStart(next, columns ? Sub32(*startX, back) : *startX, columns ? *startY : Sub32(*startY, back));
      changed = true;
    }
  }
  if (removed > 0 || changed) {
    Change(std::move(next));
  }
  return removed;
}

// Writes the number into both the values and its head line, replacing all of that line's text. A
// value that couldn't be read is empty and equals no number, so setting it always counts as a
// change.
void StageDocument::SetParameter(Parameter p, int32_t value) {
  const std::size_t i = static_cast<std::size_t>(p);
  if (content_.Values[i] == value) {
    return;
  }
  StageContent next = content_;
  next.Values[i] = value;
  next.MapHead[kParameters[i].Line] = std::to_string(value);
  Change(std::move(next));
}

// Anything after "Stage" beyond digits and spaces makes it a name; with digits and spaces alone
// the result is empty.
std::string StageDocument::Name() const {
  if (content_.MapHead.empty()) {
    return {};
  }
  std::string name = formats::StageName(content_.MapHead.front());
  // "Stage 3" alone is a number without a name.
  if (name.rfind("Stage", 0) == 0 && name.find_first_not_of("0123456789 ", 5) == std::string::npos) {
    name.clear();
  }
  return name;
}

void StageDocument::SetName(const std::string& name) {
  std::string clean;
  // Control characters are dropped, above all line breaks: one in the title would split the first
  // line and push every value below it to the wrong place.
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      clean += c;
    }
  }
  const std::string title = "Stage " + std::to_string(stage_) + (clean.empty() ? "" : " " + clean);
  // Replaces what stands before " -- " and keeps the rest: in stage 3, "Stage 3 Old -- next line"
  // renamed to New becomes "Stage 3 New -- next line".
  const auto renamed = [&](const std::string& line) {
    const std::size_t cut = line.find(" -- ");
    return title + (cut == std::string::npos ? std::string() : line.substr(cut));
  };
  StageContent next = content_;
  if (next.MapHead.empty()) {
    next.MapHead.push_back(title);
  } else {
    next.MapHead.front() = renamed(next.MapHead.front());
  }
  if (next.EnemyHeadPresent) {
    next.EnemyHead = renamed(next.EnemyHead);
  }
  // The same name again makes no undo step.
  if (next.MapHead == content_.MapHead && next.EnemyHead == content_.EnemyHead) {
    return;
  }
  Change(std::move(next));
}

// An index past the end, a broken line or an unchanged hint is ignored without an undo step;
// nullopt takes the hint off the line.
void StageDocument::SetHint(std::size_t wall, std::optional<int32_t> hint) {
  if (wall >= content_.Walls.size() || content_.Walls[wall].Broken || content_.Walls[wall].Hint == hint) {
    return;
  }
  StageContent next = content_;
  next.Walls[wall].Hint = hint;
  Change(std::move(next));
}

// Sets both coordinates as one undo step, in the values and in the head lines alike.
void StageDocument::SetBallStart(int32_t x, int32_t y) {
  if (content_.Values[static_cast<std::size_t>(Parameter::StartX)] == x &&
      content_.Values[static_cast<std::size_t>(Parameter::StartY)] == y) {
    return;
  }
  StageContent next = content_;
  for (const auto& [p, v] : {std::pair{Parameter::StartX, x}, std::pair{Parameter::StartY, y}}) {
    const auto i = static_cast<std::size_t>(p);
    next.Values[i] = v;
    next.MapHead[kParameters[i].Line] = std::to_string(v);
  }
  Change(std::move(next));
}

// Swaps whole contents between the stacks. The generation travels with its content, so undoing
// back to the saved state also brings back the saved generation number.
void StageDocument::Undo() {
  if (undo_.empty()) {
    return;
  }
  redo_.push_back(std::move(content_));
  redoGenerations_.push_back(generation_);
  content_ = std::move(undo_.back());
  generation_ = undoGenerations_.back();
  undo_.pop_back();
  undoGenerations_.pop_back();
}

// The mirror image of Undo; it goes past Change, which would clear the steps still to be redone.
void StageDocument::Redo() {
  if (redo_.empty()) {
    return;
  }
  undo_.push_back(std::move(content_));
  undoGenerations_.push_back(generation_);
  content_ = std::move(redo_.back());
  generation_ = redoGenerations_.back();
  redo_.pop_back();
  redoGenerations_.pop_back();
}

// Checks the very texts a save would write, not the files on disk.
std::vector<Problem> StageDocument::CheckText() const {
  return CheckLevelTexts(stage_, MapText(), EnemyText());
}

bool StageDocument::Save(std::string& error) { return SaveWith(error, formats::WriteOptions{}); }

bool StageDocument::SaveWith(std::string& error, const formats::WriteOptions& options) {
  std::error_code ec;
  // A failure here isn't reported by itself, as the write below then fails and fills in error.
  std::filesystem::create_directories(dir_, ec);
  formats::WriteOptions withBackup = options;
  // Backups are switched on whatever the caller's options say.
  withBackup.KeepBackup = true;
  if (!formats::WriteFilesTogether({{MapPath(), MapText()}, {EnemyPath(), EnemyText()}}, withBackup, error)) {
    return false;
  }
  // Reached only after a successful write, so a failed save leaves the document marked as before.
  // The undo history is kept, and stepping back from here gives a generation other than the saved
  // one.
  savedGeneration_ = generation_;
  problems_ = CheckText();
  return true;
}

}  // namespace zandolin::editor
