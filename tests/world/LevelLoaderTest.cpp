/*
 * Stores small map and enemy files in memory, builds a level from them with BuildLevel, and
 * compares the world, the level and the error with exact values. A test edits mapLines and
 * enemyLines, or hands over raw text, and the fixture stores both files before the build.
 * Parameters land in g one by one, while the ball, walls and enemies come back in the LevelBuild,
 * so a failed load can leave partial results in both places. Expected line numbers count from 1:
 * index i of mapLines is line i + 1 of the file.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/testing/MemoryFiles.h"
#include "zandolin/world/LevelLoader.h"

namespace zandolin {
namespace {

using testing::MemoryFiles;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The break is also put after the last line, so the text ends in one. Tests that need an open last
// line append it to the result themselves.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view eol = "\r\n") {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += eol;
  }
  return text;
}

// The 18 head lines of a map file; the unread lines carry labels as stage
// makers write them.
std::vector<std::string> MapHead() {
  // Labels and numbers mostly alternate, but the ball takes two lines, X at index 11 and Y at
  // index 12. Tests overwrite entries by index, so a shift here would make them change another
  // parameter.
  return {"gravity", "25",   "jump", "45",  "damage",   "10",  "accel", "7",  "max speed",
          "12",      "ball", "1000", "500", "max fall", "800", "drain", "-3", "walls"};
}

class LevelLoaderTest : public ::testing::Test {
 protected:
  // gtest makes a new fixture for each TEST_F, but within one test g lives through several builds.
  // A loop that checks a field for being untouched has to set it again before each build.
  World g;
  MemoryFiles files;
  std::vector<std::string> mapLines = MapHead();
  std::vector<std::string> enemyLines = {"enemies"};

  // Both files are stored anew on each call, so edits to the line vectors since the last build
  // take effect. The names fit stage 1 only; a test that changes StageNo has to store its own
  // files.
  LevelBuild Build() {
    files.Put("Map1.txt", JoinLines(mapLines));
    files.Put("Enemy1.txt", JoinLines(enemyLines));
    return BuildLevel(g, files);
  }
  // Takes the text byte for byte, for cases about breaks, zero bytes and empty files that
  // JoinLines would blur.
  LevelBuild BuildRaw(std::string mapText, std::string enemyText = "enemies\r\n") {
    files.Put("Map1.txt", std::move(mapText));
    files.Put("Enemy1.txt", std::move(enemyText));
    return BuildLevel(g, files);
  }
};

// Tests the optional before reading it, so the text can be streamed into an assertion whether the
// load failed or not.
std::string ErrorText(const LevelBuild& build) {
  return build.Error ? DescribeLevelLoadError(*build.Error) : std::string("no error");
}

TEST_F(LevelLoaderTest, ReadsParametersAndDividesInFloatingPoint) {
  const LevelBuild build = Build();
  ASSERT_FALSE(build.Error) << ErrorText(build);
  // The file holds scaled integers: 25 / 100 is 0.25, 45 / 10 is 4.5 and 800 / 100 is 8.0. Integer
  // division would give 0, 4 and 8, so gravity and jump power show the difference. Exact
  // comparison works because one division of two whole numbers rounds to the same double as the
  // literal.
  EXPECT_EQ(g.LevelGravity, 0.25);
  EXPECT_EQ(g.JumpPower, 4.5);
  EXPECT_EQ(g.Damage, 10);
  EXPECT_EQ(g.Accel, 7 / 100.0);
  EXPECT_EQ(g.MaxSpeed, 12);
  EXPECT_EQ(g.MaxFall, 8.0);
  EXPECT_EQ(g.LifeDrain, -0.3);
  EXPECT_EQ(build.Map.Gravity, 0.25);
  EXPECT_EQ(build.Map.Ball.X, 1000);
  EXPECT_EQ(build.Map.Ball.Y, 500);
  EXPECT_TRUE(build.Map.Walls().empty());
  EXPECT_TRUE(build.Map.Enemies.empty());
  // The order is part of the check: the map file is asked for before the enemy file.
  EXPECT_EQ(files.Asked(), (std::vector<std::string>{"Map1.txt", "Enemy1.txt"}));
}

TEST_F(LevelLoaderTest, StageNumberNamesBothFilesAndAMissingOneIsNamed) {
  g.StageNo = 12;
  // Only the map file is stored, so the load gets past it and fails on the enemy file.
  files.Put("Map12.txt", JoinLines(mapLines));
  LevelBuild build = BuildLevel(g, files);
  ASSERT_TRUE(build.Error);
  EXPECT_EQ(build.Error->File, "Enemy12.txt");
  EXPECT_EQ(build.Error->Line, 0);
  EXPECT_EQ(build.Error->Reason, "file not found");
  EXPECT_EQ(DescribeLevelLoadError(*build.Error), "Enemy12.txt: file not found");

  files.Clear();
  // The names asked for by the first build would otherwise still be in the list compared below.
  files.ForgetAsked();
  build = BuildLevel(g, files);
  ASSERT_TRUE(build.Error);
  EXPECT_EQ(build.Error->File, "Map12.txt");
  // The enemy file is not even looked at once the map file failed.
  EXPECT_EQ(files.Asked(), std::vector<std::string>{"Map12.txt"});
}

TEST_F(LevelLoaderTest, AFileThatIsThereButCannotBeReadIsNotCalledMissing) {
  for (const char* name : {"Map1.txt", "Enemy1.txt"}) {
    // Both files are put back in each round, because the second round needs a readable map file to
    // get as far as the enemy file.
    files.Put("Map1.txt", JoinLines(mapLines));
    files.Put("Enemy1.txt", "enemies\n");
    files.MakeUnreadable(name);
    const LevelBuild build = BuildLevel(g, files);
    ASSERT_TRUE(build.Error) << name;
    EXPECT_EQ(DescribeLevelLoadError(*build.Error), std::string(name) + ": is there but cannot be read");
  }
}

struct IntegerCase {
  const char* Text;
  std::optional<int32_t> Value;  // nothing: the load fails
};

// Spaces may lead, but nothing may follow the last digit, not even a space. Decimals take one
// optional sign and must fit 32 bits. Hex starts with $, x or 0x in either case, takes no sign and
// at most eight digits, and is read as a bit pattern: $FFFFFFFF is -1 and $80000000 is the
// smallest integer.
TEST_F(LevelLoaderTest, ParameterLineIntegerRule) {
  const IntegerCase cases[] = {
      {"7", 7},
      {"  7", 7},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"-0", 0},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"$1A", 26},
      {"0x1A", 26},
      {"0X1a", 26},
      {"x1a", 26},
      {"X1A", 26},
      {"  $10", 16},
      {"$FFFFFFFF", -1},
      {"$80000000", kMin},
      {"$00000001", 1},
      {"7 ", std::nullopt},
      {"7\t", std::nullopt},
      {"\t7", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999999", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"- 7", std::nullopt},
      {"+-7", std::nullopt},
      {"7a", std::nullopt},
      {"1.5", std::nullopt},
      {"1,5", std::nullopt},
      {"\"7\"", std::nullopt},  // quotes belong to object lines only
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"$123456789", std::nullopt},
      {"$G", std::nullopt},
      {"0x-1", std::nullopt},
      {"-$1", std::nullopt},
      {"+0x1", std::nullopt},
      {"$ 1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("line '") + c.Text + "'");
    // No case has the value 12345, so finding it after a failed load shows that Damage was not
    // written.
    g.Damage = 12345;
    mapLines = MapHead();
    mapLines[5] = c.Text;
    const LevelBuild build = Build();
    if (c.Value) {
      ASSERT_FALSE(build.Error) << ErrorText(build);
      EXPECT_EQ(g.Damage, *c.Value);
    } else {
      ASSERT_TRUE(build.Error);
      EXPECT_EQ(build.Error->File, "Map1.txt");
      EXPECT_EQ(build.Error->Line, 6);
      EXPECT_NE(build.Error->Reason.find("is not an integer (Damage)"), std::string::npos)
          << build.Error->Reason;
      EXPECT_EQ(g.Damage, 12345);
    }
  }
}

struct ObjectCase {
  const char* Line;
  // The outer optional tells a line that loads from one that fails; the array is compared with the
  // wall's X, Y and Kind.
  std::optional<std::array<int32_t, 3>> Fields;  // X, Y, Kind; nothing: the load fails
  // Searched for inside the reason, so a case needs to give only the part that sets it apart.
  const char* ReasonPart = "";
};

// Fields are parted by one comma with blanks around it, or by blanks alone, so two commas in a row
// leave an empty field. Quotes keep commas and blanks inside a field, and a doubled quote stands
// for one: "1"",2" is the field 1",2. The integer rule then applies to what was inside, so " 100"
// passes and "100 " fails.
TEST_F(LevelLoaderTest, ObjectLineFieldRule) {
  using F = std::array<int32_t, 3>;
  const ObjectCase cases[] = {
      {"100,200,3", F{100, 200, 3}},
      {"100 , 200 , 3", F{100, 200, 3}},
      {"  100,\t200 ,3  ", F{100, 200, 3}},
      {"100,200,3,9", F{100, 200, 3}},
      {"100 200 3", F{100, 200, 3}},
      {"100\t 200\t\t3", F{100, 200, 3}},
      {"100,200 3", F{100, 200, 3}},
      {"-100,+200,$3", F{-100, 200, 3}},
      {"0x64,x00C8,3", F{100, 200, 3}},
      {"100,200,3,,9", F{100, 200, 3}},  // what follows the third field is never looked at
      {"100,200,3,", F{100, 200, 3}},
      {"100,200,3 garbage \"", F{100, 200, 3}},
      {"\"100\",\"200\",\"3\"", F{100, 200, 3}},
      {"\" 100\",200,3", F{100, 200, 3}},
      {"100,200,\"3", F{100, 200, 3}},   // an unterminated quote runs to the line's end
      {"\"100\"200,3", F{100, 200, 3}},  // the field ends at its closing quote
      {"\"100 , 200\",200,3", std::nullopt, "field 1 '100 , 200' is not an integer"},
      {"\"1\"\",2\",200,3", std::nullopt, "field 1 '1\",2' is not an integer"},
      {"\"100,200,3", std::nullopt, "only 1 field"},
      {"\"100 \",200,3", std::nullopt, "field 1 '100 ' is not an integer"},
      {"\"\",200,3", std::nullopt, "field 1 is empty"},
      {"100,200", std::nullopt, "only 2 fields"},
      {"100", std::nullopt, "only 1 field"},
      {"100,,200,3", std::nullopt, "field 2 is empty"},
      {",100,200,3", std::nullopt, "field 1 is empty"},
      {"100,200,", std::nullopt, "field 3 is empty"},
      {"100;200;3", std::nullopt, "only 1 field"},
      {"100,200,abc", std::nullopt, "field 3 'abc' is not an integer"},
      {"100,200,3.5", std::nullopt, "field 3 '3.5' is not an integer"},
      {"100,200,2147483648", std::nullopt, "not an integer"},
      {"", std::nullopt, "empty"},
      {" \t ", std::nullopt, "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("line '") + c.Line + "'");
    mapLines = MapHead();
    mapLines.emplace_back(c.Line);
    const LevelBuild build = Build();
    if (c.Fields) {
      ASSERT_FALSE(build.Error) << ErrorText(build);
      ASSERT_EQ(build.Map.Walls().size(), 1U);
      const Wall& w = build.Map.Walls()[0];
      EXPECT_EQ(w.X, (*c.Fields)[0]);
      EXPECT_EQ(w.Y, (*c.Fields)[1]);
      EXPECT_EQ(w.Kind, (*c.Fields)[2]);
    } else {
      ASSERT_TRUE(build.Error);
      EXPECT_EQ(build.Error->Line, 19);
      EXPECT_NE(build.Error->Reason.find(c.ReasonPart), std::string::npos) << build.Error->Reason;
      EXPECT_TRUE(build.Map.Walls().empty());
    }
  }
}

TEST_F(LevelLoaderTest, EnemyLinesFollowTheSameFieldRule) {
  enemyLines = {"enemies", "10 20 1", "30,40"};
  const LevelBuild build = Build();
  ASSERT_TRUE(build.Error);
  EXPECT_EQ(DescribeLevelLoadError(*build.Error),
            "Enemy1.txt line 3: object line has only 2 fields (X, Y, Kind expected)");
  // The entries read before the bad line stay; the walls were complete.
  ASSERT_EQ(build.Map.Enemies.size(), 1U);
  EXPECT_EQ(build.Map.Enemies[0].X, 10);
}

struct LineEndingCase {
  const char* Name;
  std::string MapText;
  std::optional<std::size_t> Walls;  // nothing: the load fails
  // Read only when Walls holds nothing; cases that load leave it at 0.
  int ErrorLine = 0;
};

TEST_F(LevelLoaderTest, LineEndingsAndTheEndOfTheText) {
  const auto head = MapHead();
  const auto withWall = [&](std::string_view eol, bool trailing) {
    std::string text = JoinLines(head, eol) + "1,2,3";
    return trailing ? text + std::string(eol) : text;
  };
  std::string mixed;
  const std::string_view eols[] = {"\r\n", "\r", "\n"};
  for (std::size_t i = 0; i < head.size(); ++i) {
    mixed += head[i];
    // Goes round CR LF, CR and LF. No head line is empty, so a lone CR is never followed directly
    // by an LF and cannot be taken for a CR LF pair.
    mixed += eols[i % 3];
  }
  std::string cutAtLine11 = JoinLines(std::vector<std::string>(head.begin(), head.begin() + 11), "\n");
  cutAtLine11 +=
      std::string(1, '\0') + JoinLines(std::vector<std::string>(head.begin() + 11, head.end()), "\n");

  const LineEndingCase cases[] = {
      {"CR LF", withWall("\r\n", false), 1},
      {"CR LF, break after the last line", withWall("\r\n", true), 1},
      {"CR", withWall("\r", false), 1},
      {"CR, break after the last line", withWall("\r", true), 1},
      {"LF", withWall("\n", false), 1},
      {"LF, break after the last line", withWall("\n", true), 1},
      {"mixed breaks", mixed + "1,2,3\r\n4,5,6", 2},
      {"18 lines and a break", JoinLines(head, "\n"), 0},
      {"two breaks after the last line make an empty line", JoinLines(head, "\n") + "\n", std::nullopt, 19},
      {"LF CR is two breaks", withWall("\n", false) + "\n\r4,5,6", std::nullopt, 20},
      {"a zero byte ends the text", withWall("\r\n", false) + std::string(1, '\0') + "garbage\r\n", 1},
      {"a zero byte cuts the parameters short", cutAtLine11, std::nullopt, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const LevelBuild build = BuildRaw(c.MapText);
    if (c.Walls) {
      ASSERT_FALSE(build.Error) << ErrorText(build);
      ASSERT_EQ(build.Map.Walls().size(), *c.Walls);
      EXPECT_EQ(g.LifeDrain, -0.3);
    } else {
      ASSERT_TRUE(build.Error);
      EXPECT_EQ(build.Error->Line, c.ErrorLine) << ErrorText(build);
    }
  }
}

TEST_F(LevelLoaderTest, MapFileLengths) {
  g.LifeDrain = 9.0;
  g.MaxFall = 9.0;

  mapLines.resize(17);
  LevelBuild build = Build();
  ASSERT_TRUE(build.Error);
  EXPECT_EQ(build.Error->Line, 0);
  EXPECT_NE(build.Error->Reason.find("has 17 lines"), std::string::npos) << build.Error->Reason;
  EXPECT_EQ(g.LifeDrain, -0.3);  // every parameter was read before the length check

  // The build above wrote -0.3 here, so the mark has to be set again to show that the shorter file
  // leaves LifeDrain alone.
  g.LifeDrain = 9.0;
  mapLines.resize(16);
  build = Build();
  ASSERT_TRUE(build.Error);
  EXPECT_EQ(DescribeLevelLoadError(*build.Error),
            "Map1.txt line 17: missing line (LifeDrain * 10); the file has only 16 lines");
  EXPECT_EQ(g.MaxFall, 8.0);
  EXPECT_EQ(g.LifeDrain, 9.0);

  build = BuildRaw("");
  ASSERT_TRUE(build.Error);
  EXPECT_EQ(build.Error->Line, 2);
}

TEST_F(LevelLoaderTest, EnemyFileLengths) {
  LevelBuild build = BuildRaw(JoinLines(MapHead()), "");
  ASSERT_TRUE(build.Error);
  EXPECT_EQ(build.Error->File, "Enemy1.txt");
  EXPECT_EQ(build.Error->Line, 0);
  EXPECT_NE(build.Error->Reason.find("enemy file is empty"), std::string::npos);

  // One heading line is enough, whatever it says, even a blank one. That is a level without
  // enemies, unlike the file with no line at all above.
  for (const char* onlyHeading : {"enemies", "enemies\r\n", "\r\n"}) {
    SCOPED_TRACE(onlyHeading);
    build = BuildRaw(JoinLines(MapHead()), onlyHeading);
    ASSERT_FALSE(build.Error) << ErrorText(build);
    EXPECT_TRUE(build.Map.Enemies.empty());
  }
}

TEST_F(LevelLoaderTest, FailureKeepsWhatWasReadAndStillPlacesTheCamera) {
  // None of these values can come from the file, so each check below tells a parameter that was
  // read from one that kept its old value.
  g.LevelGravity = 9.0;
  g.JumpPower = 9.0;
  g.Damage = 99;
  g.Accel = 9.0;
  g.MaxSpeed = 99;
  g.MaxFall = 9.0;
  g.LifeDrain = 9.0;
  g.CameraX = 40;
  g.CameraY = 77;
  g.UpHeldFrames = 12;
  mapLines[7] = "fast";

  const LevelBuild build = Build();
  ASSERT_TRUE(build.Error);
  EXPECT_EQ(DescribeLevelLoadError(*build.Error), "Map1.txt line 8: 'fast' is not an integer (Accel * 100)");
  EXPECT_EQ(g.LevelGravity, 0.25);
  EXPECT_EQ(g.JumpPower, 4.5);
  EXPECT_EQ(g.Damage, 10);
  EXPECT_EQ(g.Accel, 9.0);
  EXPECT_EQ(g.MaxSpeed, 99);
  EXPECT_EQ(g.MaxFall, 9.0);
  EXPECT_EQ(g.LifeDrain, 9.0);
  // The ball never got its start, so the camera goes toward (0, 0).
  EXPECT_EQ(build.Map.Ball.X, 0);
  // The camera goes a quarter of the way across: (0 - 400 - 40) / 4 is -110, which takes 40 to
  // -70. Vertically it jumps straight to the ball's Y less 300, and the old 77 plays no part.
  EXPECT_EQ(g.CameraX, 40 + (0 - 400 - 40) / 4);
  EXPECT_EQ(g.CameraY, -300);
  EXPECT_EQ(g.UpHeldFrames, 0);
}

TEST_F(LevelLoaderTest, BadWallLineKeepsEarlierWallsAndSkipsTheEnemyFile) {
  mapLines.insert(mapLines.end(), {"1,1,1", "2,2,2", "3,3"});
  const LevelBuild build = Build();
  ASSERT_TRUE(build.Error);
  EXPECT_EQ(build.Error->Line, 21);
  EXPECT_EQ(build.Map.Walls().size(), 2U);
  EXPECT_EQ(files.Asked(), std::vector<std::string>{"Map1.txt"});
}

TEST_F(LevelLoaderTest, KindKeepsTheLowEightBitsAndCrushersGetTheirBottomLine) {
  // Has to be set before the build, which takes the height from here to work out a crusher's
  // bottom line.
  g.Pictures.Enemy[7].Height = 120;
  // The kind is cut to its low byte: 257 becomes 1, -1 becomes 255 and $10A, which is 266, becomes
  // 10.
  mapLines.insert(mapLines.end(), {"0,0,257", "0,0,-1", "0,0,0", "0,0,11", "0,0,$10A"});
  // 263 and -249 both come down to 7, one by taking off 256 and the other by adding it. The cut
  // comes first, so these enemies get a bottom line too.
  enemyLines = {"enemies", "5,40,263", "5,40,7", "5,40,3", "5,2147483600,7", "5,40,-249"};
  const LevelBuild build = Build();
  ASSERT_FALSE(build.Error) << ErrorText(build);

  // Kinds without a picture stay in the level; drawing and collision skip them.
  std::vector<int> wallKinds;
  for (const Wall& w : build.Map.Walls()) {
    wallKinds.push_back(w.Kind);
  }
  EXPECT_EQ(wallKinds, (std::vector<int>{1, 255, 0, 11, 10}));

  const auto& e = build.Map.Enemies;
  ASSERT_EQ(e.size(), 5U);
  EXPECT_EQ(e[0].Kind, 7);
  // For kind 7, Dir holds Y plus the picture's height, 40 + 120. Kind 3 below keeps Dir at 0.
  EXPECT_EQ(e[0].Dir, 160);
  EXPECT_EQ(e[1].Dir, 160);
  EXPECT_EQ(e[2].Kind, 3);
  EXPECT_EQ(e[2].Dir, 0);
  EXPECT_EQ(e[2].Mode, -1);
  EXPECT_EQ(e[3].Dir, -2147483576);  // 2147483600 + 120 wraps past the bottom of the world
  EXPECT_EQ(e[4].Kind, 7);
  EXPECT_EQ(e[4].Dir, 160);
}

struct CameraCase {
  // The camera's old X is an input because the new one depends on it; there is no old Y since the
  // result must not depend on it.
  int32_t CameraXBefore;
  int32_t BallX;
  int32_t BallY;
  int32_t CameraX;
  int32_t CameraY;
};

// The fourth field is optional and cannot fail the load, unlike the first three: a missing or
// unreadable one gives hint 0. It may be quoted, and a fifth field is ignored.
TEST_F(LevelLoaderTest, AHintSignTakesTheNumberAfterItsKindAndOtherLinesIgnoreIt) {
  mapLines.insert(mapLines.end(), {"300,100,12,4", "350,100,12", "400,100,12,x", "450,100,1,99",
                                   "500,100,268,5", "550,100,12,\"6\",7"});
  const LevelBuild build = Build();
  ASSERT_FALSE(build.Error) << ErrorText(build);
  ASSERT_EQ(build.Map.Walls().size(), 6U);
  EXPECT_EQ(build.Map.Walls()[3].Kind, kSolid) << "a fourth field changes nothing of another kind";
  std::vector<std::pair<uint32_t, int32_t>> signs;
  // A sign refers to its wall by index in the wall list, so the solid wall at index 3 leaves a gap
  // in the numbers.
  for (const Stage::Sign& s : build.Map.Layout->Signs) signs.emplace_back(s.Wall, s.Hint);
  // No number, or no integer, is a sign without a hint; 268 is kind 12.
  EXPECT_EQ(signs, (std::vector<std::pair<uint32_t, int32_t>>{{0, 4}, {1, 0}, {2, 0}, {4, 5}, {5, 6}}));
}

// The new X is the old one plus a quarter of (ball X - 400 - old X), cut toward zero. From 1000
// with the ball at 1000, that is 1000 + (600 - 1000) / 4 = 900.
TEST_F(LevelLoaderTest, CameraKeepsThreeQuartersOfItsOffset) {
  const CameraCase cases[] = {
      {0, 1000, 500, 150, 200},
      {0, 0, 0, -100, -300},
      {0, 399, 300, 0, 0},  // -1 div 4 truncates to 0, not -1
      {0, 396, 300, -1, 0},
      {1000, 1000, 300, 900, 0},
      {kMax, kMin, kMin, 2147483548, 2147483348},  // every step wraps: kMin - 400 - kMax is -399
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "camera " << c.CameraXBefore << ", ball " << c.BallX << "," << c.BallY);
    g.CameraX = c.CameraXBefore;
    // An arbitrary old Y, which would show in the result if the vertical position were eased like
    // the horizontal one.
    g.CameraY = 12345;
    mapLines[11] = std::to_string(c.BallX);
    mapLines[12] = std::to_string(c.BallY);
    const LevelBuild build = Build();
    ASSERT_FALSE(build.Error) << ErrorText(build);
    EXPECT_EQ(g.CameraX, c.CameraX);
    EXPECT_EQ(g.CameraY, c.CameraY);
  }
}

TEST_F(LevelLoaderTest, NewLevelStartsWithAFreshBall) {
  g.CurrentLevel = Build().Map;
  // Refers into the level that the second build replaces, so the new ball is fetched again below.
  Ball& old = g.CurrentLevel->Ball;
  old.Life = 3.0;
  old.HurtTimer = 40;
  old.SpeedX = 9.0;
  old.StepY = 0.5;
  old.OnGround = true;
  // This count lives in the world and not in the ball, so a new Ball does not clear it; the build
  // has to. PlayFrame gives a standing ball a full jump at 8.
  g.UpHeldFrames = 8;

  g.CurrentLevel = Build().Map;
  const Ball& ball = g.CurrentLevel->Ball;
  EXPECT_EQ(ball.Life, 700.0);
  EXPECT_EQ(ball.HurtTimer, 0);
  EXPECT_EQ(ball.SpeedX, 0.0);
  EXPECT_EQ(ball.SpeedY, 0.0);
  EXPECT_EQ(ball.StepX, 0.0);
  EXPECT_EQ(ball.StepY, 0.0);
  EXPECT_FALSE(ball.OnGround);
  EXPECT_EQ(g.UpHeldFrames, 0);
}

TEST_F(LevelLoaderTest, MessagesEscapeWhatTheTerminalCannotShow) {
  // The leading tab alone makes the line fail, since only spaces may lead a number.
  mapLines[1] = "\t25\x82\xA0";
  const LevelBuild build = Build();
  ASSERT_TRUE(build.Error);
  // The tab becomes \x09, so the 25 after it belongs to the line and not to the escape. Printable
  // characters stay as they are.
  EXPECT_EQ(build.Error->Reason, "'\\x0925\\x82\\xA0' is not an integer (LevelGravity * 100)");
}

}  // namespace
}  // namespace zandolin
