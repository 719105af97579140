#include "zandolin/world/LevelLoader.h"

#include <array>
#include <climits>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "zandolin/formats/ReadLimits.h"
#include "zandolin/world/Kinds.h"
#include "zandolin/world/LevelText.h"
#include "zandolin/world/Wrap.h"

namespace zandolin {
namespace {

using leveltext::ParseInteger;
using leveltext::SplitFields;
using leveltext::SplitLines;

// Walls start on this line of the map file (counted from 0), enemies on line
// 1 of the enemy file.
constexpr std::size_t kFirstWallLine = 18;
constexpr std::size_t kFirstEnemyLine = 1;
constexpr std::size_t kObjectFields = 3;
constexpr std::size_t kShownTextLimit = 40;

// The map file's parameter lines in the order they are read; a failure stops
// the reading there, so the order decides which parameters a bad file leaves
// changed.
struct ParameterLine {
  std::size_t Index;
  const char* Meaning;
  void (*Apply)(World& g, Level& map, int32_t value);
};

constexpr std::array<ParameterLine, 9> kParameterLines{{
    {1, "LevelGravity * 100",
     [](World& g, Level&, int32_t v) { g.LevelGravity = static_cast<double>(v) / 100.0; }},
    {3, "JumpPower * 10",
     [](World& g, Level& map, int32_t v) {
       g.JumpPower = static_cast<double>(v) / 10.0;
       map.Gravity = g.LevelGravity;
     }},
    {5, "Damage", [](World& g, Level&, int32_t v) { g.Damage = v; }},
    {7, "Accel * 100", [](World& g, Level&, int32_t v) { g.Accel = static_cast<double>(v) / 100.0; }},
    {9, "MaxSpeed", [](World& g, Level&, int32_t v) { g.MaxSpeed = v; }},
    {11, "the ball's start X", [](World&, Level& map, int32_t v) { map.Ball.X = v; }},
    {12, "the ball's start Y", [](World&, Level& map, int32_t v) { map.Ball.Y = v; }},
    {14, "MaxFall * 100", [](World& g, Level&, int32_t v) { g.MaxFall = static_cast<double>(v) / 100.0; }},
    {16, "LifeDrain * 10", [](World& g, Level&, int32_t v) { g.LifeDrain = static_cast<double>(v) / 10.0; }},
}};

// Text of the file as it goes into a message: bytes outside printable ASCII
// (tabs, Shift-JIS) are escaped so the terminal shows what is really there.
std::string Shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown = "'";
  std::size_t count = 0;
  for (const char c : text) {
    if (count++ == kShownTextLimit) {
      shown += "...";
      break;
    }
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[code >> 4U];
      shown += kHex[code & 0xFU];
    }
  }
  shown += "'";
  return shown;
}

LevelLoadError ErrorAt(const std::string& file, std::size_t index, std::string reason) {
  return LevelLoadError{file, static_cast<int>(index + 1), std::move(reason)};
}

// X, Y and the raw kind number of one object line.
struct ObjectFields {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t KindNumber = 0;
};

// A quoted field is taken by its content: "100" in quotes is 100, and an
// unterminated quote simply runs to the end of the line. Level editors that
// quote every field thus still load; the content obeys the integer rule like
// any other field, so a quoted " 7" is 7 and a quoted "7 " is not.
//
// hint: when given, a fourth field is read into it if it is an integer; a
// line that has none, or another thing there, is read as before.
std::optional<LevelLoadError> ReadObject(const std::string& file, std::size_t index, std::string_view line,
                                         ObjectFields& out, std::optional<int32_t>* hint = nullptr) {
  const std::vector<std::string> fields =
      SplitFields(line, hint != nullptr ? kObjectFields + 1 : kObjectFields);
  if (fields.empty()) {
    return ErrorAt(file, index, "object line is empty (X, Y, Kind expected)");
  }
  if (fields.size() < kObjectFields) {
    return ErrorAt(file, index,
                   "object line has only " + std::to_string(fields.size()) +
                       (fields.size() == 1 ? " field" : " fields") + " (X, Y, Kind expected)");
  }
  std::array<int32_t, kObjectFields> values{};
  for (std::size_t f = 0; f < kObjectFields; ++f) {
    const auto value = ParseInteger(fields[f]);
    if (!value) {
      const std::string which = "field " + std::to_string(f + 1);
      return ErrorAt(
          file, index,
          fields[f].empty() ? which + " is empty" : which + " " + Shown(fields[f]) + " is not an integer");
    }
    values[f] = *value;
  }
  out = ObjectFields{values[0], values[1], values[2]};
  if (hint != nullptr) {
    *hint = fields.size() > kObjectFields ? ParseInteger(fields[kObjectFields]) : std::nullopt;
  }
  return std::nullopt;
}

// A stage maker who sees "file not found" for a file that is plainly there
// (one without read permission) looks in the wrong place, so the two are told
// apart. A folder of that name counts as no file, as it always has.
LevelLoadError Unreadable(FileSource& files, const std::string& file) {
  return LevelLoadError{file, 0, files.Exists(file) ? "is there but cannot be read" : "file not found"};
}

// A level file's text, or why there is none. A file larger than any stage
// the game plays well is refused before it is read whole.
std::optional<std::string> ReadLevelText(FileSource& files, const std::string& file, LevelLoadError& error) {
  std::optional<std::string> text = files.ReadAtMost(file, formats::kMaxStageFileBytes + 1);
  if (!text) {
    error = Unreadable(files, file);
    return std::nullopt;
  }
  if (text->size() > formats::kMaxStageFileBytes) {
    error = LevelLoadError{
        file, 0,
        "larger than the " + std::to_string(formats::kMaxStageFileBytes >> 20) + " MB a stage file may have"};
    return std::nullopt;
  }
  return text;
}

// Kind keeps the low 8 bits of its number: 257 is kind 1.
uint8_t KindOf(int32_t number) noexcept {
  return static_cast<uint8_t>(static_cast<uint32_t>(number) & 0xFFU);
}

std::optional<LevelLoadError> ReadMapFile(World& g, FileSource& files, Level& map, std::vector<Wall>& walls,
                                          std::vector<int32_t>& signHints) {
  const std::string file = MapFileName(g.StageNo);
  LevelLoadError unread;
  const std::optional<std::string> text = ReadLevelText(files, file, unread);
  if (!text) {
    return unread;
  }
  const std::vector<std::string_view> lines = SplitLines(*text);

  for (const ParameterLine& p : kParameterLines) {
    if (p.Index >= lines.size()) {
      return ErrorAt(file, p.Index,
                     std::string("missing line (") + p.Meaning + "); the file has only " +
                         std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines"));
    }
    const auto value = ParseInteger(lines[p.Index]);
    if (!value) {
      return ErrorAt(file, p.Index, Shown(lines[p.Index]) + " is not an integer (" + p.Meaning + ")");
    }
    p.Apply(g, map, *value);
  }

  if (lines.size() < kFirstWallLine) {
    return LevelLoadError{file, 0,
                          "the file has " + std::to_string(lines.size()) + " lines; it needs at least " +
                              std::to_string(kFirstWallLine) + " (walls start on line " +
                              std::to_string(kFirstWallLine + 1) + ")"};
  }
  walls.reserve(lines.size() - kFirstWallLine);
  for (std::size_t i = kFirstWallLine; i < lines.size(); ++i) {
    ObjectFields fields;
    std::optional<int32_t> hint;
    if (auto error = ReadObject(file, i, lines[i], fields, &hint)) {
      return error;
    }
    Wall& wall = walls.emplace_back();
    wall.X = fields.X;
    wall.Y = fields.Y;
    wall.Kind = KindOf(fields.KindNumber);
    if (wall.Kind == kHintSign) {
      signHints.push_back(hint.value_or(0));
    }
  }
  return std::nullopt;
}

std::optional<LevelLoadError> ReadEnemyFile(World& g, FileSource& files, Level& map) {
  const std::string file = EnemyFileName(g.StageNo);
  LevelLoadError unread;
  const std::optional<std::string> text = ReadLevelText(files, file, unread);
  if (!text) {
    return unread;
  }
  const std::vector<std::string_view> lines = SplitLines(*text);
  if (lines.empty()) {
    return LevelLoadError{file, 0, "enemy file is empty (line 1 is a heading, enemies start on line 2)"};
  }
  map.Enemies.reserve(lines.size() - kFirstEnemyLine);
  for (std::size_t i = kFirstEnemyLine; i < lines.size(); ++i) {
    ObjectFields fields;
    if (auto error = ReadObject(file, i, lines[i], fields)) {
      return error;
    }
    Enemy& enemy = map.Enemies.emplace_back();
    enemy.X = fields.X;
    enemy.Y = fields.Y;
    enemy.Kind = KindOf(fields.KindNumber);
    // The crusher rests with its lower edge here; the kind is tested after
    // the modulo, so 263 is a crusher too.
    if (enemy.Kind == kCrusher) {
      enemy.Dir = Add32(enemy.Y, g.Pictures.Enemy[kCrusher].Height);
    }
  }
  return std::nullopt;
}

}  // namespace

LevelBuild BuildLevel(World& g, FileSource& files) {
  LevelBuild build;
  Level& map = build.Map;
  std::vector<Wall> walls;
  std::vector<int32_t> signHints;
  build.Error = ReadMapFile(g, files, map, walls, signHints);
  map.StartX = map.Ball.X;
  map.StartY = map.Ball.Y;
  map.Layout = MakeStage(std::move(walls), g.Pictures, signHints);
  if (!build.Error) {
    build.Error = ReadEnemyFile(g, files, map);
  }

  // Placed even after a failure, from whatever start the ball got. The
  // camera keeps three quarters of its old offset from the target, so it
  // starts near where the previous level's camera stood.
  const int32_t targetX = Sub32(map.Ball.X, ClientWidth / 2);
  g.CameraX = Add32(g.CameraX, Div32(Sub32(targetX, g.CameraX), 4));
  g.CameraY = Sub32(map.Ball.Y, ClientHeight / 2);
  g.UpHeldFrames = 0;
  return build;
}

std::string MapFileName(int32_t stageNo) { return "Map" + std::to_string(stageNo) + ".txt"; }
std::string EnemyFileName(int32_t stageNo) { return "Enemy" + std::to_string(stageNo) + ".txt"; }

std::string DescribeLevelLoadError(const LevelLoadError& error) {
  if (error.Line > 0) {
    return error.File + " line " + std::to_string(error.Line) + ": " + error.Reason;
  }
  return error.File + ": " + error.Reason;
}

std::vector<LevelLoadError> CheckLevelFiles(int32_t stageNo, FileSource& files) {
  std::vector<LevelLoadError> problems;
  ObjectFields ignored;
  const auto checkObjects = [&](const std::string& file, const std::vector<std::string_view>& lines,
                                std::size_t first) {
    for (std::size_t i = first; i < lines.size(); ++i) {
      if (auto error = ReadObject(file, i, lines[i], ignored)) {
        problems.push_back(std::move(*error));
      }
    }
  };

  const std::string mapFile = MapFileName(stageNo);
  LevelLoadError mapError;
  if (const std::optional<std::string> text = ReadLevelText(files, mapFile, mapError)) {
    const std::vector<std::string_view> lines = SplitLines(*text);
    bool allParameters = true;
    for (const ParameterLine& p : kParameterLines) {
      if (p.Index >= lines.size()) {
        // Every later parameter is missing too; the first says it all.
        problems.push_back(ErrorAt(mapFile, p.Index,
                                   std::string("missing line (") + p.Meaning + "); the file has only " +
                                       std::to_string(lines.size()) +
                                       (lines.size() == 1 ? " line" : " lines")));
        allParameters = false;
        break;
      }
      if (!ParseInteger(lines[p.Index])) {
        problems.push_back(
            ErrorAt(mapFile, p.Index, Shown(lines[p.Index]) + " is not an integer (" + p.Meaning + ")"));
      }
    }
    if (allParameters && lines.size() < kFirstWallLine) {
      problems.push_back(LevelLoadError{mapFile, 0,
                                        "the file has " + std::to_string(lines.size()) +
                                            " lines; it needs at least " + std::to_string(kFirstWallLine) +
                                            " (walls start on line " + std::to_string(kFirstWallLine + 1) +
                                            ")"});
    }
    checkObjects(mapFile, lines, kFirstWallLine);
  } else {
    problems.push_back(std::move(mapError));
  }

  const std::string enemyFile = EnemyFileName(stageNo);
  LevelLoadError enemyError;
  if (const std::optional<std::string> text = ReadLevelText(files, enemyFile, enemyError)) {
    const std::vector<std::string_view> lines = SplitLines(*text);
    if (lines.empty()) {
      problems.push_back(
          LevelLoadError{enemyFile, 0, "enemy file is empty (line 1 is a heading, enemies start on line 2)"});
    }
    checkObjects(enemyFile, lines, kFirstEnemyLine);
  } else {
    problems.push_back(std::move(enemyError));
  }
  return problems;
}

int32_t CountStages(FileSource& files) {
  if (const auto maps = files.NumberedFiles("map", ".txt")) {
    int32_t count = 1;
    while (count < INT32_MAX && maps->count(count + 1) != 0) {
      ++count;
    }
    return count;
  }
  int32_t count = 0;
  for (;;) {
    ++count;
    if (!files.Exists("map" + std::to_string(count + 1) + ".txt")) {
      return count;
    }
  }
}

}  // namespace zandolin
