// zandolin --check on broken copies of a small data folder: every problem a
// line, errors exactly where the game refuses, warnings where a stage loads
// but cannot work as meant.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PictureHeaders.h"
#include "StageCheck.h"
#include "zandolin/formats/GameFiles.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/OpenStage.h"

namespace zandolin::checker {
namespace {

namespace fs = std::filesystem;

// Replaces the whole file, so a test can overwrite what SetUp wrote. Binary mode keeps the bytes
// exactly as given.
void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A floor of 15 tiles with a wall at each end and the goal near the right
// one; holding Right clears it.
std::string SmallMap(const std::string& extraWalls = "", const std::string& ballY = "356") {
  std::string map = "Small\n40\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n" + ballY + "\nf\n800\nl\n1\nwalls\n";
  for (int y = 0; y < 384; y += 32) {
    map += "0," + std::to_string(y) + ",1\n";
  }
  for (int x = 0; x < 15 * 32; x += 32) {
    map += std::to_string(x) + ",384,1\n";
  }
  for (int y = 0; y < 384; y += 32) {
    map += "448," + std::to_string(y) + ",1\n";
  }
  map += "384,320,7\n";
  return map + extraWalls;
}

// The small map without the walls of kind 1 at these places.
std::string SmallMapWithout(const std::vector<std::pair<int, int>>& places) {
  std::string map = SmallMap();
  for (const auto& [x, y] : places) {
    // The line is searched as plain text and the first match is cut, so x must be given in full:
    // {8, 96} would match the tail of "448,96,1". A place that is not in the map makes erase
    // throw, so a mistyped place cannot go unnoticed.
    const std::string line = std::to_string(x) + "," + std::to_string(y) + ",1\n";
    map.erase(map.find(line), line.size());
  }
  return map;
}

// Stage 1 of the current folder as the editor builds it for drawing.
std::string BuildForCheck(formats::GameFiles& files, World& built) {
  // Reads relative to the current directory, so the caller must have changed into the test folder
  // first. An empty string means that built is ready for FindWayOut.
  std::string error;
  if (!stageplay::ReadPictureSizes(files, built.Pictures, error)) {
    return error;
  }
  const auto failure = OpenStageInPlay(built, files, 1);
  return failure ? DescribeLevelLoadError(*failure) : std::string();
}

// Enter is pressed on frame 1 and released on frame 2 to leave the title, then right is held from
// frame 3 and never released.
const char* const kClearingReplay = "1 down enter\n2 up enter\n3 down right\n";

// Gives each test its own temporary folder holding one good stage, with the real pictures and
// effects, and a replay that clears it. The tests then damage one thing at a time.
class CheckFolder : public ::testing::Test {
 protected:
  fs::path dir;
  fs::path start;

  void SetUp() override {
    // Saved before anything can fail, because TearDown goes back to it.
    start = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "stagecheck-XXXXXX").string();
    // mkdtemp replaces the six X in place, so pattern holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    const fs::path data = ZANDOLIN_DATA_DIR;
    fs::copy(data / "pic", dir / "pic");
    fs::copy(data / "wave", dir / "wave");
    fs::copy_file(data / "Menu.bmp", dir / "Menu.bmp");
    fs::create_directory(dir / "replays");
    Spit(dir / "Map1.txt", SmallMap());
    Spit(dir / "Enemy1.txt", "enemies\n");
    Spit(dir / "replays" / "Stage1.replay", kClearingReplay);
  }
  void TearDown() override {
    // Leaves the folder before deleting it, so the process does not stay in a directory that is
    // gone.
    fs::current_path(start);
    fs::remove_all(dir);
  }

  // Runs the check from inside the folder, since CheckDataFolder expects the data to be in the
  // current directory, and returns the findings as printed lines.
  std::vector<std::string> Check() {
    fs::current_path(dir);
    formats::GameFiles files;
    std::vector<std::string> lines;
    for (const Finding& f : CheckDataFolder(files, ".")) {
      lines.push_back(FormatFinding(f));
    }
    fs::current_path(start);
    return lines;
  }
};

// The expected lists are compared whole and in order, so a case also proves that its damage causes
// no further findings.
TEST_F(CheckFolder, EveryProblemOfABrokenFolderIsALine) {
  struct Case {
    const char* Name;
    std::function<void(const fs::path&)> Break;
    std::vector<std::string> Expected;
  };
  const std::vector<Case> cases = {
      {"the good folder", [](const fs::path&) {}, {}},
      {"bad lines in both files: every one, nothing else judged",
       [](const fs::path& d) {
         std::string map = SmallMap("1,2\n\n");
         map.replace(map.find("\n50\n"), 4, "\nfifty\n");
         Spit(d / "Map1.txt", map);
         Spit(d / "Enemy1.txt", "e\n1,,2\n9,9,2,extra\n");
       },
       {"Map1.txt:6: error: 'fifty' is not an integer (Damage)",
        "Map1.txt:59: error: object line has only 2 fields (X, Y, Kind expected)",
        "Map1.txt:60: error: object line is empty (X, Y, Kind expected)",
        "Enemy1.txt:2: error: field 2 is empty"}},
      {"enemy file missing",
       [](const fs::path& d) { fs::remove(d / "Enemy1.txt"); },
       {"Enemy1.txt: error: file not found"}},
      {"a picture and an effect missing",
       [](const fs::path& d) {
         // With a picture and an effect broken the stage is not judged and its replay not played,
         // so just these two errors remain.
         fs::remove(d / "pic" / "W3.bmp");
         Spit(d / "wave" / "S1.wav", "");
       },
       {"pic\\W3.bmp: error: cannot be opened or read", "wave\\S1.wav: error: not a RIFF WAVE file"}},
      {"kinds without a picture",
       [](const fs::path& d) {
         Spit(d / "Map1.txt", SmallMap("200,0,13\n"));
         // Kind 264 is reported as kind 8, which is 264 - 256: the finding shows the kind as
         // loaded, not as written.
         Spit(d / "Enemy1.txt", "e\n600,0,264\n");
       },
       {"Map1.txt:59: warning: wall kind 13 has no picture: the game loads it but never draws or hits it",
        "Enemy1.txt:2: warning: enemy kind 8 has no picture: the game loads it but never draws, hits or "
        "moves it"}},
      {"a checkpoint post and a hint sign, the full game's own kinds",
       [](const fs::path& d) { Spit(d / "Map1.txt", SmallMap("600,0,11\n200,320,12,3\n")); },
       {}},
      {"the right end open",
       [](const fs::path& d) {
         Spit(d / "Map1.txt", SmallMapWithout({{448, 96}}));
       },
       {"Map1.txt: warning: the ball can leave the stage past its right end: no wall closes it there"}},
      {"the left end open above the ball, where a jump takes it",
       [](const fs::path& d) {
         // The right wall still begins at y 0, so the opened rows stay within the walls' box and
         // the search follows the ball up to them.
         Spit(d / "Map1.txt", SmallMapWithout({{0, 0}, {0, 32}}));
       },
       {"Map1.txt: warning: the ball can leave the stage past its left end: no wall closes it there"}},
      {"a hole in the floor",
       [](const fs::path& d) {
         // The hole lies at x 32, left of the ball at 98. The replay holds right and moves away
         // from it, so the stage is still cleared and only the hole is reported.
         Spit(d / "Map1.txt", SmallMapWithout({{32, 384}}));
       },
       {"Map1.txt: warning: the ball can leave the stage through its bottom: no wall closes it there"}},
      {"the ball inside the floor",
       [](const fs::path& d) { Spit(d / "Map1.txt", SmallMap("", "370")); },
       {"Map1.txt:12: warning: the ball starts inside a wall at 98,370",
        "replays/Stage1.replay: warning: no longer clears stage 1: no clear within 603 frames"}},
      {"no goal",
       [](const fs::path& d) {
         std::string map = SmallMap();
         // Erases from the goal's line to the end of the text, which works because the goal is the
         // last line of the plain small map.
         map.erase(map.find("384,320,7\n"));
         Spit(d / "Map1.txt", map);
       },
       {"Map1.txt: warning: no goal (wall kind 7): the stage cannot be cleared",
        "replays/Stage1.replay: warning: no longer clears stage 1: no clear within 603 frames"}},
      {"a buried goal",
       [](const fs::path& d) { Spit(d / "Map1.txt", SmallMap("384,320,1\n384,352,1\n")); },
       {"Map1.txt:58: warning: the goal is buried inside walls: the ball cannot touch it",
        "replays/Stage1.replay: warning: no longer clears stage 1: no clear within 603 frames"}},
      {"a crusher without a roof, an enemy inside the floor",
       [](const fs::path& d) { Spit(d / "Enemy1.txt", "e\n39,264,7\n448,360,2\n"); },
       {"Enemy1.txt:2: warning: the crusher has no roof above it: it rises for ever",
        "Enemy1.txt:3: warning: the enemy starts inside a wall"}},
      {"stages after a gap",
       [](const fs::path& d) {
         // The lower-case name shows that case is ignored when matching, while the finding repeats
         // the name as it is on disk.
         Spit(d / "map3.txt", SmallMap());
         Spit(d / "Enemy3.txt", "e\n");
       },
       {"map3.txt: warning: stage 3 is never played: the game counts stages up to the first missing number, "
        "and there is no Map2.txt"}},
      {"no replay",
       [](const fs::path& d) { fs::remove(d / "replays" / "Stage1.replay"); },
       {"Map1.txt: warning: stage 1 has no replay (replays/Stage1.replay); nothing shows it can be cleared"}},
      {"a replay that no longer clears",
       [](const fs::path& d) { Spit(d / "replays" / "Stage1.replay", "1 down enter\n2 up enter\n"); },
       {"replays/Stage1.replay: warning: no longer clears stage 1: no clear within 602 frames"}},
      {"a replay with a bad line",
       [](const fs::path& d) { Spit(d / "replays" / "Stage1.replay", "1 down enter\n2 sideways enter\n"); },
       {"replays/Stage1.replay:2: warning: event \"sideways\" is not down, up or repeat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fixture is set up once per test, not per case, so the folder is rebuilt here to keep
    // damage from piling up. The last folder is left for the framework's own TearDown.
    TearDown();
    SetUp();
    c.Break(dir);
    EXPECT_EQ(Check(), c.Expected);
  }
}

// Status stays -1 when the program did not exit normally, for example when a signal ended it.
struct CommandRun {
  int Status = -1;
  std::string Out;
};

CommandRun RunCheckCommand(const std::string& arguments) {
  CommandRun run;
  // Standard error is joined to the output, so an empty Out shows that the program printed nothing
  // on either stream.
  const std::string command = std::string(ZANDOLIN_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  size_t n = 0;
  // Reads to the end before pclose; otherwise a program with much output could block on a full
  // pipe while it is being waited for.
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    run.Out.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST_F(CheckFolder, ExitStatusSaysWhetherThereAreErrors) {
  CommandRun good = RunCheckCommand("--check " + std::string(ZANDOLIN_DATA_DIR));
  EXPECT_EQ(good.Status, 0) << good.Out;
  // The shipped stages pass without a single warning.
  EXPECT_EQ(good.Out, "");

  // The damage builds up from here on: the replay is still missing when the enemy file is emptied
  // below.
  fs::remove(dir / "replays" / "Stage1.replay");
  CommandRun warned = RunCheckCommand("--data " + dir.string() + " --check");
  EXPECT_EQ(warned.Status, 0) << warned.Out;
  EXPECT_NE(warned.Out.find("Map1.txt: warning: stage 1 has no replay"), std::string::npos) << warned.Out;

  // The expected output holds the error alone. The missing replay goes unmentioned because replays
  // are looked at only when every stage loads.
  Spit(dir / "Enemy1.txt", "");
  CommandRun bad = RunCheckCommand("--check " + dir.string());
  EXPECT_EQ(bad.Status, 1) << bad.Out;
  EXPECT_EQ(bad.Out,
            "Enemy1.txt: error: enemy file is empty (line 1 is a heading, enemies start on line 2)\n");

  EXPECT_EQ(RunCheckCommand("--check " + dir.string() + " --overview 1:x.png").Status, 2);
  // Status 2 keeps a folder that cannot be entered apart from status 1, which reports errors in
  // the data.
  EXPECT_EQ(RunCheckCommand("--check " + (dir / "nowhere").string()).Status, 2);
}

// Where the way out is, for the editor's mark: the free tile outside the
// walls' box that the ball reaches.
TEST_F(CheckFolder, AWayOutIsFoundWhereTheGapIs) {
  struct Case {
    const char* What;
    std::vector<std::pair<int, int>> Gone;
    OpenSide Side;
    int64_t X;  // the tile reached
    int64_t Y;  // -1: any of the column
  };
  // The places follow from tiles of 32 pixels. The floor is row 12, so the free row below starts
  // at 13 * 32 = 416; the right wall is column 14, so the free column is 15 * 32 = 480; the left
  // one is -1 * 32 = -32.
  const Case cases[] = {
      {"a hole in the floor", {{160, 384}}, OpenSide::Bottom, 160, 416},
      {"the right wall open at the ball's height", {{448, 352}}, OpenSide::Right, 480, -1},
      {"the left wall open up high", {{0, 0}, {0, 32}}, OpenSide::Left, -32, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Spit(dir / "Map1.txt", SmallMapWithout(c.Gone));
    fs::current_path(dir);
    formats::GameFiles files;
    World built;
    const std::string error = BuildForCheck(files, built);
    // Goes back before the assertion, so a failure does not leave the process in the test folder.
    // FindWayOut needs only the built World, not the files.
    fs::current_path(start);
    ASSERT_EQ(error, "");
    const std::optional<WayOut> way = FindWayOut(built);
    ASSERT_TRUE(way.has_value());
    EXPECT_EQ(way->Side, c.Side);
    EXPECT_EQ(way->X, c.X);
    if (c.Y >= 0) {
      EXPECT_EQ(way->Y, c.Y);
    }
  }
  // The same map with no wall removed must give no way out, which shows that the gaps above are
  // what the search found.
  Spit(dir / "Map1.txt", SmallMap());
  fs::current_path(dir);
  formats::GameFiles files;
  World closed;
  ASSERT_EQ(BuildForCheck(files, closed), "");
  fs::current_path(start);
  EXPECT_FALSE(FindWayOut(closed).has_value());
}

}  // namespace
}  // namespace zandolin::checker
