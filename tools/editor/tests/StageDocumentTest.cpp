// The editor's stage document without a window: reading and writing the
// game's files exactly, the changes and their undo, and saves that never
// leave a broken stage behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "StageDocument.h"

namespace zandolin::editor {
namespace {

namespace fs = std::filesystem;

// Binary mode leaves CR and LF as they are on disk, which the byte for byte comparisons need. A
// file that cannot be opened reads as an empty string, so a missing file shows up as a text
// mismatch rather than as an error of its own.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces what the file held. Binary mode keeps lone CR, CR LF and mixed breaks exactly as the
// test spells them, and the stream closes on return, so a stage opened next sees the whole text.
void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Gives each test an empty directory of its own, so saves, backups and file counts in one test
// cannot disturb another. mkdtemp overwrites the X's in place, which is why the pattern is a
// writable string and is read back into dir afterwards.
class Folder : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stagedoc-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // For stages that must load without a single problem. The checks are EXPECT because ASSERT
  // returns without a value, which a function returning a document cannot do. problems.front() is
  // evaluated only when the list is not empty, since a message is built only on failure.
  StageDocument OpenGood(int stage = 1) {
    std::vector<Problem> problems;
    auto doc = StageDocument::Open(dir, stage, problems);
    EXPECT_TRUE(doc.has_value());
    EXPECT_TRUE(problems.empty()) << problems.front().Text;
    return std::move(*doc);
  }
};

const char* const kHead =
    "name\r\n40\r\nj\r\n95\r\nd\r\n50\r\na\r\n40\r\ns\r\n20\r\nb\r\n98\r\n356\r\nf\r\n800\r\nl\r\n1\r\nwalls"
    "\r\n";

// Stages are tried from 1 upwards until a map number is missing, so they must be numbered without
// a gap to be covered. The comparison is against the shipped files and not the copies, which the
// save has just written.
TEST_F(Folder, EveryShippedStageSavesBackByteForByte) {
  for (int stage = 1; fs::exists(fs::path(ZANDOLIN_DATA_DIR) / ("Map" + std::to_string(stage) + ".txt"));
       ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    const std::string map = "Map" + std::to_string(stage) + ".txt";
    const std::string enemy = "Enemy" + std::to_string(stage) + ".txt";
    fs::copy_file(fs::path(ZANDOLIN_DATA_DIR) / map, dir / map);
    fs::copy_file(fs::path(ZANDOLIN_DATA_DIR) / enemy, dir / enemy);
    StageDocument doc = OpenGood(stage);
    EXPECT_FALSE(doc.Modified());
    std::string error;
    ASSERT_TRUE(doc.Save(error)) << error;
    EXPECT_EQ(Slurp(dir / map), Slurp(fs::path(ZANDOLIN_DATA_DIR) / map));
    EXPECT_EQ(Slurp(dir / enemy), Slurp(fs::path(ZANDOLIN_DATA_DIR) / enemy));
  }
}

// The text must come back from the document unchanged even where the parser accepts several
// spellings: blanks around fields, a $ number, quotes, an extra field, or blanks instead of
// commas. OpenGood also requires that none of these is reported as a problem.
TEST_F(Folder, LineBreaksAndSpellingsAreKept) {
  struct Case {
    const char* Name;
    std::string Map;
    std::string Enemy;
  };
  const std::vector<Case> cases = {
      {"CR LF with a final break", std::string(kHead) + "0,0,1\r\n 32 , 0 ,$1\r\n", "e\r\n1,2,3\r\n"},
      {"LF without a final break",
       "n\n40\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\nwalls\n0,0,1", "e"},
      {"lone CR", "n\r40\rj\r95\rd\r50\ra\r40\rs\r20\rb\r98\r356\rf\r800\rl\r1\rw\r1 2 3\r", "e\r"},
      {"mixed breaks, quoted and extra fields", std::string(kHead) + "0,0,1\n\"5\",6,7,extra\r\n",
       "e\n1,2,3\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Spit(dir / "Map1.txt", c.Map);
    Spit(dir / "Enemy1.txt", c.Enemy);
    StageDocument doc = OpenGood();
    EXPECT_EQ(doc.MapText(), c.Map);
    EXPECT_EQ(doc.EnemyText(), c.Enemy);
  }
}

TEST_F(Folder, ChangesAreWrittenInTheGamesFormatAndUndoneOneByOne) {
  Spit(dir / "Map1.txt", std::string(kHead) + "0,0,1\r\n 32 , 0 , 6\r\n");
  Spit(dir / "Enemy1.txt", "e\r\n");
  StageDocument doc = OpenGood();
  const std::string original = doc.MapText();

  const ObjectRef placed = doc.Place(Layer::Wall, 3, 64, 0);
  EXPECT_EQ(doc.MapText(), original + "64,0,3\r\n");
  // The reference returned by Place is used together with one built by hand. Wall 1 goes from 32,0
  // to 64,-32 and the placed wall from 64,0 to 96,-32, as a single step.
  doc.Move({{Layer::Wall, 1}, placed}, 32, -32);
  // The moved line is written anew; the untouched one keeps its spelling.
  EXPECT_EQ(doc.MapText(), std::string(kHead) + "0,0,1\r\n64,-32,6\r\n96,-32,3\r\n");
  doc.Delete({{Layer::Wall, 0}});
  doc.Place(Layer::Enemy, 7, 10, 20);
  doc.SetParameter(Parameter::Damage, 70);
  doc.SetBallStart(130, 388);
  EXPECT_EQ(doc.EnemyText(), "e\r\n10,20,7\r\n");
  EXPECT_EQ(doc.Content().Values[static_cast<size_t>(Parameter::Damage)], 70);
  // MapHead counts lines from 0: entry 5 is the value under the d caption, and entry 12 is the
  // second number under b, the ball's Y. A parameter change must reach both the parsed value and
  // this text.
  EXPECT_EQ(doc.Content().MapHead[5], "70");
  EXPECT_EQ(doc.Content().MapHead[12], "388");
  EXPECT_TRUE(doc.Modified());

  // Six calls changed the document: place, move, delete, place an enemy, set the damage, set the
  // ball start. Each must be exactly one step, whichever of the two files it touches.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(doc.CanUndo());
    doc.Undo();
  }
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_EQ(doc.MapText(), original);
  EXPECT_EQ(doc.EnemyText(), "e\r\n");
  EXPECT_FALSE(doc.Modified());

  // Three redos bring back the placing, the move and the delete, in that order. The enemy and the
  // head changes stay undone, so only the two moved walls are left after the head.
  for (int i = 0; i < 3; ++i) {
    doc.Redo();
  }
  EXPECT_EQ(doc.MapText(), std::string(kHead) + "64,-32,6\r\n96,-32,3\r\n");
  // A fresh change ends the redo chain.
  doc.Place(Layer::Wall, 1, 0, 0);
  EXPECT_FALSE(doc.CanRedo());

  // Pasting copies, shifted and written in the game's format.
  const std::vector<ObjectRef> pasted = doc.Paste({doc.Object({Layer::Wall, 0})}, {Layer::Wall}, 320, 0);
  ASSERT_EQ(pasted.size(), 1U);
  // After the delete, wall 0 is the one at X 64, and 64 + 320 = 384. Paste returns references to
  // the copies, not to their sources.
  EXPECT_EQ(doc.Object(pasted[0]).X, 384);
  EXPECT_EQ(doc.CheckText().size(), 0U);
}

// A hint sign's number is the fourth field of its line: set, moved, copied,
// saved and read back with it, and a line never given one keeps its three.
TEST_F(Folder, AHintSignKeepsItsNumberThroughChangesAndSaves) {
  Spit(dir / "Map1.txt", std::string(kHead) + "0,0,12, 4\r\n32,0,12\r\n64,0,12,$FFFFFFFF\r\n96,0,12,x\r\n");
  Spit(dir / "Enemy1.txt", "e\r\n");
  StageDocument doc = OpenGood();
  const std::string original = doc.MapText();
  EXPECT_EQ(original, std::string(kHead) + "0,0,12, 4\r\n32,0,12\r\n64,0,12,$FFFFFFFF\r\n96,0,12,x\r\n");
  struct Read {
    size_t Wall;
    std::optional<int32_t> Hint;
  };
  // A fourth field with a blank before it still reads as 4, and $FFFFFFFF wraps to -1 in 32 bits.
  // A missing field and the unreadable x both give no number, and neither counts as a problem on
  // opening.
  for (const Read r : {Read{0, 4}, Read{1, std::nullopt}, Read{2, -1}, Read{3, std::nullopt}}) {
    EXPECT_EQ(doc.Content().Walls[r.Wall].Hint, r.Hint) << r.Wall;
  }

  doc.SetHint(1, 6);
  doc.SetHint(0, std::nullopt);
  doc.SetHint(3, 2);
  doc.SetHint(2, -1);  // no change, no step
  doc.Move({{Layer::Wall, 2}}, 32, 0);
  const std::vector<ObjectRef> pasted = doc.Paste({doc.Object({Layer::Wall, 1})}, {Layer::Wall}, 0, 32);
  // Wall 0 loses its fourth field altogether. Wall 2 moves from 64 to 96, and being written anew
  // turns $FFFFFFFF into -1. The last line is the copy of wall 1, shifted 32 down with its number
  // 6.
  const std::string changed =
      std::string(kHead) + "0,0,12\r\n32,0,12,6\r\n96,0,12,-1\r\n96,0,12,2\r\n32,32,12,6\r\n";
  EXPECT_EQ(doc.MapText(), changed);
  EXPECT_TRUE(doc.CheckText().empty()) << doc.CheckText().front().Text;

  std::string error;
  ASSERT_TRUE(doc.Save(error)) << error;
  StageDocument reopened = OpenGood();
  EXPECT_EQ(reopened.MapText(), changed);
  // The index from before the save still fits because objects are written and read back in the
  // same order.
  EXPECT_EQ(reopened.Content().Walls[pasted[0].Index].Hint, 6);

  // Five steps: three changed numbers, the move and the paste. The last undo must also bring back
  // the old spellings, such as the blank before 4 and the x.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(doc.CanUndo());
    doc.Undo();
  }
  EXPECT_FALSE(doc.CanUndo()) << "setting the number it has is no step";
  EXPECT_EQ(doc.MapText(), original);
}

// Modified compares against the state last saved, not against an empty history: undoing past the
// save makes the document differ from the disk, and redoing back to it makes it clean again.
TEST_F(Folder, SavingThenUndoingIsAChangeAgain) {
  Spit(dir / "Map1.txt", std::string(kHead));
  Spit(dir / "Enemy1.txt", "e\r\n");
  StageDocument doc = OpenGood();
  doc.Place(Layer::Wall, 1, 0, 0);
  std::string error;
  ASSERT_TRUE(doc.Save(error)) << error;
  EXPECT_FALSE(doc.Modified());
  doc.Undo();
  EXPECT_TRUE(doc.Modified());
  doc.Redo();
  EXPECT_FALSE(doc.Modified());
}

TEST_F(Folder, SaveKeepsBackupsAndAFailedWriteLeavesTheOldFiles) {
  const std::string oldMap = std::string(kHead) + "0,0,1\r\n";
  const std::string oldEnemy = "e\r\n1,2,3\r\n";
  Spit(dir / "Map1.txt", oldMap);
  Spit(dir / "Enemy1.txt", oldEnemy);
  StageDocument doc = OpenGood();
  // Only the map is changed here, yet the faults below must stop the save on Enemy1.txt too: a
  // save writes both files even when one has no edits.
  for (int i = 0; i < 50; ++i) {
    doc.Place(Layer::Wall, 1, 32 * i, 0);
  }
  // The disk fills in each step of each file, the second file's rename is
  // refused: the old files and the old backups stay.
  Spit(dir / "Map1.txt.bak", "older map");
  Spit(dir / "Enemy1.txt.bak", "older enemies");
  using formats::WriteStep;
  // Five steps on two files give ten failed saves of the same document. Each must leave it
  // modified and able to be saved again, as the plain save after the loop does.
  for (const WriteStep step :
       {WriteStep::MakeTemporary, WriteStep::Write, WriteStep::Sync, WriteStep::HoldOld, WriteStep::Rename}) {
    for (const char* file : {"Map1.txt", "Enemy1.txt"}) {
      SCOPED_TRACE(std::string(file) + " at step " + std::to_string(static_cast<int>(step)));
      formats::WriteOptions faults;
      // A nonzero return is the errno the step fails with, and 0 lets it go ahead. The hook is
      // given the final file's path, even at the step that makes the temporary file, so comparing
      // the file name is enough to pick one of the two.
      faults.Fault = [&](WriteStep s, const fs::path& target) {
        return s == step && target.filename() == file ? ENOSPC : 0;
      };
      std::string error;
      EXPECT_FALSE(doc.SaveWith(error, faults));
      EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
      EXPECT_EQ(Slurp(dir / "Map1.txt"), oldMap);
      EXPECT_EQ(Slurp(dir / "Enemy1.txt"), oldEnemy);
      EXPECT_EQ(Slurp(dir / "Map1.txt.bak"), "older map");
      EXPECT_EQ(Slurp(dir / "Enemy1.txt.bak"), "older enemies");
      EXPECT_TRUE(doc.Modified());
      std::size_t entries = 0;
      for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) {
        ++entries;
      }
      // The four are the two stage files and their two backups.
      EXPECT_EQ(entries, 4U) << "no temporary file is left";
    }
  }
  std::string error;
  ASSERT_TRUE(doc.Save(error)) << error;
  EXPECT_EQ(Slurp(dir / "Map1.txt"), doc.MapText());
  // A save that succeeds replaces the older backup with the text it has just overwritten.
  // Enemy1.txt gets a fresh backup as well, although its contents did not change.
  EXPECT_EQ(Slurp(dir / "Map1.txt.bak"), oldMap);
  EXPECT_EQ(Slurp(dir / "Enemy1.txt.bak"), oldEnemy);
}

TEST_F(Folder, ABrokenStageOpensWithEveryProblemAndItsLinesKept) {
  const std::string map =
      "n\nforty\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\nw\n0,0,1\n1,2\n\n64,0,6\n";
  Spit(dir / "map1.TXT", map);
  Spit(dir / "Enemy1.txt", "e\n5,,7\n");
  std::vector<Problem> problems;
  auto doc = StageDocument::Open(dir, 1, problems);
  ASSERT_TRUE(doc.has_value());
  std::vector<std::string> texts;
  for (const Problem& p : problems) {
    texts.push_back(p.Text);
  }
  // Map problems come before enemy problems, each in line order. The messages use the game's
  // spelling Map1.txt although the file on disk is map1.TXT.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Map1.txt line 2: 'forty' is not an integer (LevelGravity * 100)",
                       "Map1.txt line 20: object line has only 2 fields (X, Y, Kind expected)",
                       "Map1.txt line 21: object line is empty (X, Y, Kind expected)",
                       "Enemy1.txt line 2: field 2 is empty",
                   }));
  ASSERT_EQ(doc->Content().Walls.size(), 4U);
  EXPECT_FALSE(doc->Content().Walls[0].Broken);
  EXPECT_TRUE(doc->Content().Walls[1].Broken);
  EXPECT_EQ(doc->Content().Walls[3].Kind, 6);
  EXPECT_FALSE(doc->Content().Values[0].has_value());
  // The file found in another letter case is the one written back.
  EXPECT_EQ(doc->MapPath().filename(), "map1.TXT");
  EXPECT_EQ(doc->MapText(), map);

  // Mended in the editor, it loads.
  doc->SetParameter(Parameter::Gravity, 40);
  // The references all mean positions before the call, so deleting wall 1 does not turn wall 2
  // into another object. Objects of both layers go in one call.
  doc->Delete({{Layer::Wall, 1}, {Layer::Wall, 2}, {Layer::Enemy, 0}});
  EXPECT_TRUE(doc->CheckText().empty());
  std::string error;
  ASSERT_TRUE(doc->Save(error)) << error;
  // The backup takes its name from the file as found, and no second map under the usual spelling
  // appears beside it.
  EXPECT_EQ(Slurp(dir / "map1.TXT.bak"), map);
  EXPECT_FALSE(fs::exists(dir / "Map1.txt"));
}

// Unlike a stage with bad lines, a missing map gives no document at all, and the missing file is
// the only problem reported.
TEST_F(Folder, AStageWithoutAMapFileIsRefusedWithTheCheckersWords) {
  Spit(dir / "Enemy1.txt", "e\n");
  std::vector<Problem> problems;
  EXPECT_FALSE(StageDocument::Open(dir, 1, problems).has_value());
  ASSERT_EQ(problems.size(), 1U);
  EXPECT_EQ(problems[0].Text, "Map1.txt: file not found");
}

// A new stage counts as modified before its first edit, since nothing on disk matches it yet. Its
// first save has no old file to keep, so no backup is made.
TEST_F(Folder, ANewStageLoadsAndAsksToBeSaved) {
  StageDocument doc = StageDocument::New(dir, 9);
  EXPECT_TRUE(doc.Modified());
  EXPECT_TRUE(doc.CheckText().empty());
  std::string error;
  ASSERT_TRUE(doc.Save(error)) << error;
  EXPECT_FALSE(doc.Modified());
  EXPECT_FALSE(fs::exists(dir / "Map9.txt.bak"));
  StageDocument again = OpenGood(9);
  EXPECT_EQ(again.MapText(), doc.MapText());
}

// A short stage on a floor at y 384 (row 12): the ball on column 3, a block
// on columns 2 and 5, the goal on column 8, a walker and a crusher standing
// on column 5 and a platform in row 11 of column 6.
const char* const kRoomMap =
    "name\n40\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\nwalls\n64,384,1\n160,384,1\n256,320,7\n";
const char* const kRoomEnemies = "enemies\n160,345,2\n167,264,7\n192,352,6\n";

struct Placed {
  std::vector<Point> Walls;
  std::vector<Point> Enemies;
  Point Ball;
};

// Both start values must have been read as numbers, since they are used without a check. Objects
// keep their order in the file, so a change that reorders them fails the comparison too.
Placed PlacesOf(const StageDocument& doc) {
  Placed p;
  for (const StageObject& w : doc.Content().Walls) p.Walls.push_back({w.X, w.Y});
  for (const StageObject& e : doc.Content().Enemies) p.Enemies.push_back({e.X, e.Y});
  p.Ball = {*doc.Content().Values[static_cast<size_t>(Parameter::StartX)],
            *doc.Content().Values[static_cast<size_t>(Parameter::StartY)]};
  return p;
}

// Compared as text, a mismatch shows the position of every object and of the ball at once.
std::string Describe(const Placed& p) {
  std::string text = "walls";
  for (const Point& w : p.Walls) text += " " + std::to_string(w.X) + "," + std::to_string(w.Y);
  text += "; enemies";
  for (const Point& e : p.Enemies) text += " " + std::to_string(e.X) + "," + std::to_string(e.Y);
  return text + "; ball " + std::to_string(p.Ball.X) + "," + std::to_string(p.Ball.Y);
}

TEST_F(Folder, RoomIsInsertedAndRemovedWithEverythingBeyondInOneStep) {
  struct Case {
    const char* What;
    bool Insert;
    Axis Along;
    // A pixel position, which may lie anywhere inside a tile; Count is in tiles of 32 pixels.
    int32_t At;
    int32_t Count;
    Placed After;
    // Counts objects of both layers. The ball is never removed, even when its column is.
    size_t Removed;
  };
  // In the first case 170 lies in column 5, which starts at 160, so objects from there on move by
  // 2 * 32: the block from 160 to 224, the goal from 256 to 320. Removing columns 3 to 5 takes the
  // block, the walker and the crusher, and shifts the goal by 96 to 160, while the ball stays at
  // 98.
  const std::vector<Case> cases = {
      {"two columns inside column 5",
       true,
       Axis::Columns,
       170,
       2,
       {{{64, 384}, {224, 384}, {320, 320}}, {{224, 345}, {231, 264}, {256, 352}}, {98, 356}},
       0},
      // The floor moves down; what stands on it belongs to the row above.
      {"a row at the floor",
       true,
       Axis::Rows,
       384,
       1,
       {{{64, 416}, {160, 416}, {256, 320}}, {{160, 345}, {167, 264}, {192, 352}}, {98, 356}},
       0},
      // The goal belongs to the row of its lower tile.
      {"a row above the floor",
       true,
       Axis::Rows,
       360,
       1,
       {{{64, 416}, {160, 416}, {256, 352}}, {{160, 377}, {167, 296}, {192, 384}}, {98, 388}},
       0},
      {"columns 3 to 5, the ball's among them",
       false,
       Axis::Columns,
       100,
       3,
       {{{64, 384}, {160, 320}}, {{96, 352}}, {98, 356}},
       3},
      {"columns 6 to 7",
       false,
       Axis::Columns,
       192,
       2,
       {{{64, 384}, {160, 384}, {192, 320}}, {{160, 345}, {167, 264}}, {98, 356}},
       1},
      {"the floor's row",
       false,
       Axis::Rows,
       390,
       1,
       {{{256, 320}}, {{160, 345}, {167, 264}, {192, 352}}, {98, 356}},
       2},
  };
  Spit(dir / "Map1.txt", kRoomMap);
  Spit(dir / "Enemy1.txt", kRoomEnemies);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Nothing is saved in this loop, so each case starts from the same files with an empty undo
    // history.
    StageDocument doc = OpenGood();
    const std::string map = doc.MapText();
    const std::string enemies = doc.EnemyText();
    size_t removed = 0;
    if (c.Insert) {
      doc.InsertRoom(c.Along, c.At, c.Count);
    } else {
      removed = doc.RemoveRoom(c.Along, c.At, c.Count);
    }
    EXPECT_EQ(Describe(PlacesOf(doc)), Describe(c.After));
    EXPECT_EQ(removed, c.Removed);
    EXPECT_TRUE(doc.CheckText().empty());
    doc.Undo();
    // One undo has to empty the history, which shows that walls, enemies and ball moved as one
    // step.
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.MapText(), map);
    EXPECT_EQ(doc.EnemyText(), enemies);
  }
}

TEST_F(Folder, NoRoomOrRoomWithNothingBeyondIsNoStep) {
  Spit(dir / "Map1.txt", kRoomMap);
  Spit(dir / "Enemy1.txt", kRoomEnemies);
  StageDocument doc = OpenGood();
  doc.InsertRoom(Axis::Columns, 0, 0);
  // The object furthest right is the goal at 256, so nothing lies beyond 4000 to be moved.
  doc.InsertRoom(Axis::Columns, 4000, 5);
  EXPECT_EQ(doc.RemoveRoom(Axis::Rows, 4000, 2), 0U);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.Modified());
}

TEST_F(Folder, FillingABoxAddsOnlyTheMissingTilesInOneStep) {
  Spit(dir / "Map1.txt", kRoomMap);
  Spit(dir / "Enemy1.txt", kRoomEnemies);
  StageDocument doc = OpenGood();
  // Water on one tile of the box: a block goes there too.
  doc.Place(Layer::Wall, 2, 96, 384);
  const std::string before = doc.MapText();
  // Corners given the other way round; columns 2 to 5 of rows 12 and 13,
  // where columns 2 and 5 of row 12 hold blocks already.
  EXPECT_EQ(doc.FillBox(1, 190, 440, 64, 384), 6U);
  // A second block on a tile makes insert report false, so stacked duplicates are caught here and
  // missing tiles in the loops below.
  std::set<std::pair<int32_t, int32_t>> blocks;
  for (const StageObject& w : doc.Content().Walls) {
    if (w.Kind == 1) {
      EXPECT_TRUE(blocks.insert({w.X, w.Y}).second) << "two blocks at " << w.X << "," << w.Y;
    }
  }
  for (int32_t y : {384, 416}) {
    for (int32_t x : {64, 96, 128, 160}) {
      EXPECT_EQ(blocks.count({x, y}), 1U) << x << "," << y;
    }
  }
  // The same box again, with its corners in order, adds nothing and must leave no step: the single
  // undo below has to take back the first fill.
  EXPECT_EQ(doc.FillBox(1, 64, 384, 160, 416), 0U);
  doc.Undo();
  EXPECT_EQ(doc.MapText(), before);
}

TEST(Snapping, ObjectsStandOnTheTileBelowThePointer) {
  struct Case {
    const char* What;
    Point Got;
    Point Expected;
  };
  // Tiles are found by rounding down, not towards 0, so -1 gives -32 and -33 gives -64. The goal
  // is two tiles high: 370 lies in the row at 352 and its top is one tile higher, at 320. The
  // crusher is set 7 into its column, 608 + 7 = 615, and 120 above the lower edge of its row, 416
  // - 120 = 296.
  const std::vector<Case> cases = {
      {"block", SnapWall(1, 70, 400), {64, 384}},
      {"block left of 0", SnapWall(1, -1, -33), {-32, -64}},
      {"goal: its lower tile", SnapWall(7, 3010, 370), {3008, 320}},
      {"ball", SnapBall(100, 360), {98, 356}},
      {"flier", SnapEnemy(5, 900, 390), {896, 377}},
      {"platform", SnapEnemy(6, 330, 420), {320, 416}},
      {"crusher", SnapEnemy(7, 610, 390), {615, 296}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Got.X, c.Expected.X) << c.What;
    EXPECT_EQ(c.Got.Y, c.Expected.Y) << c.What;
  }
}

TEST_F(Folder, TheNameIsWrittenIntoBothHeadsAsOneStep) {
  StageDocument doc = StageDocument::New(dir, 3);
  EXPECT_EQ(doc.Name(), "");
  doc.SetName("Blue\nLagoon");
  // The line break is dropped, not turned into a blank, since the name has to fit on the one head
  // line.
  EXPECT_EQ(doc.Name(), "BlueLagoon");
  doc.SetName("Blue Lagoon");
  EXPECT_EQ(doc.Name(), "Blue Lagoon");
  EXPECT_EQ(doc.MapText().substr(0, doc.MapText().find('\n')),
            "Stage 3 Blue Lagoon -- next line: gravity x100 (pixels per frame per frame)");
  EXPECT_EQ(doc.EnemyText().substr(0, 24), "Stage 3 Blue Lagoon -- e");
  doc.SetName("Blue Lagoon");
  // If the repeated name had been a step, this undo would only reach "Blue Lagoon" again.
  doc.Undo();
  EXPECT_EQ(doc.Name(), "BlueLagoon") << "renaming to the same name is no step";

  // A head without " -- " is replaced whole.
  Spit(dir / "Map1.txt", std::string("my stage\r\n") + (kHead + 6) + "0,0,1\r\n");
  Spit(dir / "Enemy1.txt", "enemies\r\n");
  StageDocument opened = OpenGood();
  opened.SetName("Quiet Hill");
  // The map above skips the first 6 characters of kHead, "name" with its CR LF, to put its own
  // first line there. The new name replaces that line's words but keeps its CR LF.
  EXPECT_EQ(opened.MapText().substr(0, 20), "Stage 1 Quiet Hill\r\n");
  EXPECT_EQ(opened.EnemyText(), "Stage 1 Quiet Hill\r\n");
}

}  // namespace
}  // namespace zandolin::editor
