#pragma once
// One stage as the editor holds it: the map file's head with its comment
// lines, the level parameters, the walls and the enemies in file order, each
// object with the line it was read from. What the stage maker did not touch
// is written back exactly as it was read, so an unchanged stage saves byte
// for byte. Every change can be undone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/formats/SafeWrite.h"
#include "zandolin/world/LevelLoader.h"

namespace zandolin::editor {

enum class Layer : uint8_t { Wall, Enemy };

struct StageObject {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Kind = 0;  // as written; the game keeps its low 8 bits
  // The number after the kind, which a hint sign reads as its hint; nothing
  // when there is none or it is no integer (the sign then shows none).
  std::optional<int32_t> Hint;
  // The line as read, written back while X, Y and Kind are unchanged. Empty
  // for an object made in the editor.
  std::string Text;
  // A line the game refuses; kept as it stands until deleted.
  bool Broken = false;
  // The break that ended the line as read ("\r\n", "\n", "\r"), kept so a
  // file of mixed breaks saves back as it was; empty: the file's own.
  std::string Break;

  // The kind the game sees.
  [[nodiscard]] uint8_t GameKind() const { return static_cast<uint8_t>(static_cast<uint32_t>(Kind) & 0xFFU); }
};

// The nine numbers of the map file's head, in file order.
enum class Parameter : uint8_t {
  Gravity,
  JumpPower,
  Damage,
  Accel,
  MaxSpeed,
  StartX,
  StartY,
  MaxFall,
  LifeDrain,
};
inline constexpr std::size_t kParameterCount = 9;

struct ParameterInfo {
  std::size_t Line;     // counted from 0
  const char* Label;    // what the stage maker reads in the panel
  const char* Unit;     // the unit of the number as stored
  const char* Meaning;  // one sentence
};
[[nodiscard]] const ParameterInfo& InfoOf(Parameter p);

struct ObjectRef {
  Layer Of = Layer::Wall;
  std::size_t Index = 0;
  friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
  friend auto operator<=>(const ObjectRef&, const ObjectRef&) = default;
};

// Everything the stage maker can change; one of these is kept per undo step.
struct StageContent {
  std::vector<std::string> MapHead;  // the map file's first lines (18 in a good file), as read
  std::array<std::optional<int32_t>, kParameterCount> Values{};  // nothing where the line is bad
  std::vector<StageObject> Walls;
  std::string EnemyHead;  // the enemy file's line 0
  bool EnemyHeadPresent = true;
  std::vector<StageObject> Enemies;
};

// How a file's lines end, kept per file.
struct LineStyle {
  std::string Break = "\n";
  bool FinalBreak = true;  // the last line is followed by a break
};

struct Problem {
  std::string File;  // "Map3.txt"
  int Line = 0;      // 1-based; 0 for the file as a whole
  std::string Text;  // "Map3.txt line 6: ..." as the game words it
};

// A grid of 32 px tiles; where an object of each kind stands when placed in
// the tile under the pointer.
inline constexpr int32_t kTile = 32;
[[nodiscard]] int32_t TileOrigin(int32_t worldCoordinate);
struct Point {
  int32_t X = 0;
  int32_t Y = 0;
};
// Walls fill the tile; the goal's lower tile is the pointer's, its flag
// standing on the tile below; the ball and the enemies stand on the tile
// below (their feet at its top); a platform's top is the tile's top; a
// crusher stands on the tile below, centred on this tile and the next.
[[nodiscard]] Point SnapWall(int32_t kind, int32_t x, int32_t y);
[[nodiscard]] Point SnapEnemy(int32_t kind, int32_t x, int32_t y);
[[nodiscard]] Point SnapBall(int32_t x, int32_t y);

// The tile an object was placed from: the inverse of the snapping above, so
// an enemy standing on a floor belongs to the row above that floor, and a
// goal to the row of its lower tile. Objects off the grid belong to the tile
// their anchor falls in.
[[nodiscard]] Point AnchorTile(Layer layer, int32_t kind, int32_t x, int32_t y);
[[nodiscard]] Point BallAnchorTile(int32_t x, int32_t y);

// Whole tile columns (a line of constant x) or rows (constant y).
enum class Axis : uint8_t { Columns, Rows };

// The template of a new stage: a floor, the ball on it and a goal.
[[nodiscard]] StageContent NewStageContent(const std::string& name);

class StageDocument {
 public:
  // An empty stage N in dir (not yet saved).
  static StageDocument New(const std::filesystem::path& dir, int32_t stage);

  // Reads stage N of dir. A broken stage opens where it can: bad lines are
  // kept as they stand and every problem is in Problems(). Nothing, with
  // the problems, only when not even the map file can be read.
  [[nodiscard]] static std::optional<StageDocument> Open(const std::filesystem::path& dir, int32_t stage,
                                                         std::vector<Problem>& problems);

  [[nodiscard]] const StageContent& Content() const { return content_; }
  [[nodiscard]] const std::vector<Problem>& Problems() const { return problems_; }
  [[nodiscard]] int32_t Stage() const { return stage_; }
  [[nodiscard]] const std::filesystem::path& Dir() const { return dir_; }
  [[nodiscard]] std::filesystem::path MapPath() const;
  [[nodiscard]] std::filesystem::path EnemyPath() const;
  [[nodiscard]] const StageObject& Object(ObjectRef ref) const;

  // The two files' texts as a save would write them.
  [[nodiscard]] std::string MapText() const;
  [[nodiscard]] std::string EnemyText() const;

  // Changes. Each is one undo step; a change that changes nothing adds none.
  ObjectRef Place(Layer layer, int32_t kind, int32_t x, int32_t y);
  void Move(const std::vector<ObjectRef>& objects, int32_t dx, int32_t dy);
  // Returns nothing: the references after it are stale.
  void Delete(std::vector<ObjectRef> objects);
  // Copies of the objects, shifted, added at the end; their references.
  std::vector<ObjectRef> Paste(const std::vector<StageObject>& objects, const std::vector<Layer>& layers,
                               int32_t dx, int32_t dy);
  // Walls of `kind` on every tile of the box from one corner tile to the
  // other (any order, both included), leaving out the tiles that already
  // hold that kind. Returns how many were added.
  std::size_t FillBox(int32_t kind, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  // Room for a longer stage: `count` empty tiles at the tile line through
  // `at`; everything anchored at or beyond it (walls, enemies, the ball's
  // start) moves on by count tiles, right for columns and down for rows.
  void InsertRoom(Axis axis, int32_t at, int32_t count);
  // The opposite: the objects anchored in the `count` tiles from the line
  // through `at` are deleted and everything beyond moves back. A ball's
  // start in the removed tiles moves to the first tile after them. Returns
  // how many objects were deleted.
  std::size_t RemoveRoom(Axis axis, int32_t at, int32_t count);
  void SetParameter(Parameter p, int32_t value);
  // The hint number of wall `wall`; nothing writes the line without one.
  void SetHint(std::size_t wall, std::optional<int32_t> hint);
  void SetBallStart(int32_t x, int32_t y);
  // The stage's name as its map file's first line gives it: "Blue Lagoon"
  // of "Stage 3 Blue Lagoon -- next line: ...".
  [[nodiscard]] std::string Name() const;
  // Writes "Stage N name" before the " -- " of both files' first lines (the
  // whole line where there is none), keeping the rest. Line breaks and
  // control characters are left out of the name.
  void SetName(const std::string& name);

  [[nodiscard]] bool CanUndo() const { return !undo_.empty(); }
  [[nodiscard]] bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();
  // Changed since it was opened or last saved.
  [[nodiscard]] bool Modified() const { return generation_ != savedGeneration_; }

  // Writes both files together or neither (zandolin/formats/SafeWrite.h);
  // once both are in place the previous ones become MapN.txt.bak and
  // EnemyN.txt.bak. A failure leaves the old files and backups as they were.
  [[nodiscard]] bool Save(std::string& error);
  // The same with a test's faults (WriteOptions::Fault).
  [[nodiscard]] bool SaveWith(std::string& error, const formats::WriteOptions& options);

  // The problems the game's loader finds in what a save would write.
  [[nodiscard]] std::vector<Problem> CheckText() const;

 private:
  StageDocument() = default;
  void Change(StageContent next);
  // The ball's start in content, set in both its head lines and values.
  static void PutBallStart(StageContent& content, int32_t x, int32_t y);

  std::filesystem::path dir_;
  int32_t stage_ = 1;
  std::string mapName_;  // the file names as found on disk (any letter case)
  std::string enemyName_;
  StageContent content_;
  LineStyle mapStyle_;
  LineStyle enemyStyle_;
  struct {
    std::vector<std::string> Map;  // the head lines' breaks, by line
    std::vector<std::string> Enemy;
  } breaks_;
  std::vector<Problem> problems_;
  std::vector<StageContent> undo_;
  std::vector<StageContent> redo_;
  // Counts changes; undo goes back to an earlier number, so saving and then
  // undoing the change makes the stage modified again.
  std::vector<uint64_t> undoGenerations_;
  std::vector<uint64_t> redoGenerations_;
  uint64_t generation_ = 0;
  uint64_t nextGeneration_ = 1;
  uint64_t savedGeneration_ = 0;
};

// Problems of the two level texts, as the game would find them.
[[nodiscard]] std::vector<Problem> CheckLevelTexts(int32_t stage, const std::optional<std::string>& mapText,
                                                   const std::optional<std::string>& enemyText);

}  // namespace zandolin::editor
