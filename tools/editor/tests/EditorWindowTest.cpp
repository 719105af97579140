// zandolin-editor in a real window under Xvfb, driven by xdotool as a stage
// maker would: choose a block, click into the stage, save with Ctrl+S.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XvfbServer.h"

namespace zandolin::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class EditorWindow : public ::testing::Test {
 protected:
  testing::Xvfb x;
  fs::path dir;
  pid_t editor = -1;

  void SetUp() override {
    if (!testing::OnPath("Xvfb") || !testing::OnPath("xdotool")) {
      GTEST_SKIP() << "needs Xvfb and xdotool";
    }
    std::string error;
    ASSERT_TRUE(x.Start(error)) << error;
    std::string pattern = (fs::temp_directory_path() / "editor-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::copy(fs::path(ZANDOLIN_DATA_DIR) / "pic", dir / "pic");
    fs::copy_file(fs::path(ZANDOLIN_DATA_DIR) / "Map1.txt", dir / "Map1.txt");
    fs::copy_file(fs::path(ZANDOLIN_DATA_DIR) / "Enemy1.txt", dir / "Enemy1.txt");
  }

  void TearDown() override {
    if (editor > 0) {
      kill(editor, SIGKILL);
      waitpid(editor, nullptr, 0);
    }
    if (!dir.empty()) {
      fs::remove_all(dir);
    }
  }

  void Launch(const std::vector<std::string>& extra = {}) {
    editor = fork();
    if (editor == 0) {
      setenv("DISPLAY", x.Display().c_str(), 1);
      // Under LeakSanitizer the X libraries SDL loads for the editor's
      // cursors and text input leave 112 bytes behind in a library already
      // unloaded at exit, which no suppression can name. The editor's own
      // code is checked for leaks by editor_tests and checker_tests.
      setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
      const std::string out = (dir / "editor.out").string();
      (void)freopen(out.c_str(), "w", stdout);
      (void)freopen((dir / "editor.err").string().c_str(), "w", stderr);
      std::vector<std::string> args{ZANDOLIN_EDITOR_BINARY, "--data", dir.string(), "--size", "1000x700"};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (auto& a : args) {
        argv.push_back(a.data());
      }
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }

  std::string Xdo(const std::string& arguments) {
    const std::string command = "DISPLAY=" + x.Display() + " xdotool " + arguments + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
      out += buffer;
    }
    pclose(pipe);
    return out;
  }

  std::string Window() {
    for (int i = 0; i < 100; ++i) {
      std::istringstream ids(Xdo("search --name 'Zandolin stage editor'"));
      std::string id;
      if (ids >> id) {
        std::this_thread::sleep_for(500ms);  // the first frames
        return id;
      }
      std::this_thread::sleep_for(100ms);
    }
    return "";
  }

  bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 100; ++i) {
      if (done()) {
        return true;
      }
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // A block in the tile under (x, y) of the window.
  void PlaceBlock(const std::string& window, int px, int py) {
    // In from outside, so the window sees the pointer enter.
    Xdo("mousemove 0 0");
    std::this_thread::sleep_for(100ms);
    Xdo("mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py));
    std::this_thread::sleep_for(200ms);
    Xdo("type --window " + window + " 1");
    std::this_thread::sleep_for(200ms);
    Xdo("click --window " + window + " 1");
    std::this_thread::sleep_for(300ms);
  }

  int ExitStatus() {
    int status = 0;
    waitpid(editor, &status, 0);
    editor = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(EditorWindow, PlacesAWallAndSavesIt) {
  const std::string before = Slurp(dir / "Map1.txt");
  // The ball's start, lines 11 and 12 of the map file: wherever the stage
  // puts it, the view opens on it.
  std::istringstream lines(before);
  std::string line;
  int ballX = 0;
  int ballY = 0;
  for (int i = 0; std::getline(lines, line) && i <= 12; ++i) {
    if (i == 11) ballX = std::stoi(line);
    if (i == 12) ballY = std::stoi(line);
  }
  Launch({"--stage", "1"});
  const std::string window = Window();
  ASSERT_FALSE(window.empty()) << Slurp(dir / "editor.err");

  // The view opens centred on the ball, its middle about at (680, 350) of
  // the window; 2 tiles right and 2 up from there.
  PlaceBlock(window, 680 + 64, 350 - 64);
  Xdo("key --window " + window + " ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return Slurp(dir / "editor.out").find("saved") != std::string::npos; }));

  const std::string after = Slurp(dir / "Map1.txt");
  ASSERT_EQ(after.substr(0, before.size()), before);
  std::istringstream added(after.substr(before.size()));
  int wx = 0;
  int wy = 0;
  int kind = 0;
  char comma = 0;
  ASSERT_TRUE(added >> wx >> comma >> wy >> comma >> kind) << after.substr(before.size());
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(wx % 32, 0);
  EXPECT_EQ(wy % 32, 0);
  EXPECT_NEAR(wx, ballX + 14 + 64, 48);
  EXPECT_NEAR(wy, ballY + 14 - 64, 48);
  EXPECT_EQ(Slurp(dir / "Map1.txt.bak"), before);
  EXPECT_EQ(Slurp(dir / "Enemy1.txt"), Slurp(fs::path(ZANDOLIN_DATA_DIR) / "Enemy1.txt"));

  // Saved, so the window closes when asked.
  kill(editor, SIGTERM);
  EXPECT_EQ(ExitStatus(), 0);
}

// Every "x,y,kind" line of a stage file from line firstLine (counted from
// 0) on: walls come after the map file's 18-line head, enemies after the
// enemy file's heading.
std::vector<std::array<int, 3>> TriplesFrom(const std::string& text, int firstLine) {
  std::vector<std::array<int, 3>> triples;
  std::istringstream lines(text);
  std::string line;
  for (int n = 0; std::getline(lines, line); ++n) {
    std::array<int, 3> t{};
    char comma = 0;
    std::istringstream fields(line);
    if (n >= firstLine && fields >> t[0] >> comma >> t[1] >> comma >> t[2]) {
      triples.push_back(t);
    }
  }
  return triples;
}

std::vector<std::array<int, 3>> WallsOf(const std::string& map) { return TriplesFrom(map, 18); }

std::vector<std::array<int, 3>> EnemiesOf(const std::string& text) { return TriplesFrom(text, 1); }

TEST_F(EditorWindow, MakesRoomAndFillsABoxAtThePointer) {
  const std::vector<std::array<int, 3>> before = WallsOf(Slurp(dir / "Map1.txt"));
  Launch({"--stage", "1"});
  const std::string window = Window();
  ASSERT_FALSE(window.empty()) << Slurp(dir / "editor.err");
  Xdo("windowfocus --sync " + window);
  // The view opens centred on the ball (98, 356) at about (680, 350): two
  // tiles right of it, one column of room.
  Xdo("mousemove 0 0");
  std::this_thread::sleep_for(100ms);
  Xdo("mousemove --window " + window + " 744 350");
  std::this_thread::sleep_for(300ms);
  Xdo("key --window " + window + " Insert");
  std::this_thread::sleep_for(300ms);

  // A box of blocks above it, three tiles wide and two high, by Shift+drag.
  Xdo("type --window " + window + " 1");
  Xdo("mousemove --window " + window + " 744 206");
  std::this_thread::sleep_for(200ms);
  Xdo("keydown --window " + window + " shift");
  std::this_thread::sleep_for(100ms);
  Xdo("mousedown --window " + window + " 1");
  std::this_thread::sleep_for(200ms);
  Xdo("mousemove --window " + window + " 776 222");
  std::this_thread::sleep_for(200ms);
  Xdo("mousemove --window " + window + " 808 238");
  std::this_thread::sleep_for(200ms);
  Xdo("mouseup --window " + window + " 1");
  std::this_thread::sleep_for(200ms);
  Xdo("keyup --window " + window + " shift");
  std::this_thread::sleep_for(200ms);
  Xdo("key --window " + window + " ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return Slurp(dir / "editor.out").find("saved") != std::string::npos; }));

  const std::vector<std::array<int, 3>> after = WallsOf(Slurp(dir / "Map1.txt"));
  ASSERT_EQ(after.size(), before.size() + 6);
  // Every wall that was there: right of the pointer's column moved one tile
  // right, the rest where it was.
  int moved = 0;
  int column = INT32_MAX;  // the leftmost wall that moved
  for (size_t i = 0; i < before.size(); ++i) {
    const int dx = after[i][0] - before[i][0];
    EXPECT_TRUE(dx == 0 || dx == 32) << "wall " << i;
    EXPECT_EQ(after[i][1], before[i][1]);
    if (dx == 32) {
      column = std::min(column, before[i][0]);
      ++moved;
    }
  }
  for (size_t i = 0; i < before.size(); ++i) {
    if (after[i][0] == before[i][0]) {
      EXPECT_LT(before[i][0], column) << "wall " << i << " at or right of the room did not move";
    }
  }
  EXPECT_GT(moved, 0);
  EXPECT_NEAR(column, 98 + 14 + 64, 48);
  std::set<int> xs;
  std::set<int> ys;
  for (size_t i = before.size(); i < after.size(); ++i) {
    EXPECT_EQ(after[i][2], 1);
    xs.insert(after[i][0]);
    ys.insert(after[i][1]);
  }
  ASSERT_EQ(xs.size(), 3U);
  ASSERT_EQ(ys.size(), 2U);
  EXPECT_EQ(*xs.rbegin() - *xs.begin(), 64);
  EXPECT_EQ(*ys.rbegin() - *ys.begin(), 32);
  kill(editor, SIGTERM);
  EXPECT_EQ(ExitStatus(), 0);
}

// The view opens centred on the ball's middle, which lands about here in a
// 1000 x 700 window.
constexpr int kViewMiddleX = 669;
constexpr int kViewMiddleY = 338;

TEST_F(EditorWindow, PlacesAPieceAsItIsAndMirrored) {
  fs::create_directory(dir / "pieces");
  // Spikes and a conveyor running left, a walker standing on the spikes.
  std::ofstream(dir / "pieces" / "ledge.piece")
      << "zandolin piece 1\nname = ledge\nsize = 2 2\nwall 0,32,3\nwall 32,32,8\nenemy 0,-7,2\n";
  const std::vector<std::array<int, 3>> walls = WallsOf(Slurp(dir / "Map1.txt"));
  const std::vector<std::array<int, 3>> enemies = EnemiesOf(Slurp(dir / "Enemy1.txt"));
  Launch({"--stage", "1"});
  const std::string window = Window();
  ASSERT_FALSE(window.empty()) << Slurp(dir / "editor.err");
  // A loaded machine draws the first frames late: the pointer must be seen
  // over the stage before a click counts there.
  std::this_thread::sleep_for(1s);
  Xdo("mousemove 0 0");
  std::this_thread::sleep_for(100ms);
  // Two screens' worth of sky above the ball: room for both.
  const int y = kViewMiddleY - 200;
  Xdo("mousemove --window " + window + " " + std::to_string(kViewMiddleX) + " " + std::to_string(y));
  std::this_thread::sleep_for(500ms);
  Xdo("type --window " + window + " p");
  std::this_thread::sleep_for(500ms);
  Xdo("click --window " + window + " 1");
  std::this_thread::sleep_for(300ms);
  // Four tiles on, mirrored.
  Xdo("type --window " + window + " m");
  Xdo("mousemove --window " + window + " " + std::to_string(kViewMiddleX + 128) + " " + std::to_string(y));
  std::this_thread::sleep_for(500ms);
  Xdo("click --window " + window + " 1");
  std::this_thread::sleep_for(300ms);
  Xdo("key --window " + window + " ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return Slurp(dir / "editor.out").find("saved") != std::string::npos; }));

  const std::vector<std::array<int, 3>> wallsAfter = WallsOf(Slurp(dir / "Map1.txt"));
  const std::vector<std::array<int, 3>> enemiesAfter = EnemiesOf(Slurp(dir / "Enemy1.txt"));
  ASSERT_EQ(wallsAfter.size(), walls.size() + 4);
  ASSERT_EQ(enemiesAfter.size(), enemies.size() + 2);
  const std::array<int, 3>* w = &wallsAfter[walls.size()];
  const int x0 = w[0][0];
  const int top = w[0][1] - 32;
  EXPECT_EQ(x0 % 32, 0);
  EXPECT_EQ(top % 32, 0);
  EXPECT_NEAR(x0, 112, 48);
  const std::vector<std::array<int, 3>> laid{w[0], w[1], w[2], w[3]};
  const std::vector<std::array<int, 3>> expected{
      {x0, top + 32, 3}, {x0 + 32, top + 32, 8}, {x0 + 128 + 32, top + 32, 3}, {x0 + 128, top + 32, 9}};
  EXPECT_EQ(laid, expected);
  EXPECT_EQ(enemiesAfter[enemies.size()], (std::array<int, 3>{x0, top - 7, 2}));
  EXPECT_EQ(enemiesAfter[enemies.size() + 1], (std::array<int, 3>{x0 + 128 + 32, top - 7, 2}));
  kill(editor, SIGTERM);
  EXPECT_EQ(ExitStatus(), 0);
}

TEST_F(EditorWindow, RightClickErasesOneWallUnderThePointer) {
  const std::string map = Slurp(dir / "Map1.txt");
  const std::vector<std::array<int, 3>> before = WallsOf(map);
  // The ball's start, lines 11 and 12 of the map file; it stands on the
  // floor tile under its middle, with more ground under that.
  std::istringstream lines(map);
  std::string line;
  int ballX = 0;
  int ballY = 0;
  for (int i = 0; std::getline(lines, line) && i <= 12; ++i) {
    if (i == 11) ballX = std::stoi(line);
    if (i == 12) ballY = std::stoi(line);
  }
  const int column = (ballX + 14) / 32 * 32;
  const std::array<int, 3> floor{column, ballY + 28, 1};
  const std::array<int, 3> below{column, ballY + 28 + 32, 1};
  ASSERT_NE(std::find(before.begin(), before.end(), floor), before.end());
  ASSERT_NE(std::find(before.begin(), before.end(), below), before.end());
  Launch({"--stage", "1"});
  const std::string window = Window();
  ASSERT_FALSE(window.empty()) << Slurp(dir / "editor.err");
  // A loaded machine draws the first frames late: the pointer must be seen
  // over the stage before a click counts there.
  std::this_thread::sleep_for(1s);
  Xdo("mousemove 0 0");
  std::this_thread::sleep_for(100ms);
  // 36 px into the floor tile, where the picture of the block below (drawn
  // over it) begins: that one is erased, and only that one, though the
  // button is held for many frames.
  Xdo("mousemove --window " + window + " " + std::to_string(kViewMiddleX) + " " +
      std::to_string(kViewMiddleY + 14 + 36));
  std::this_thread::sleep_for(500ms);
  Xdo("mousedown --window " + window + " 3");
  std::this_thread::sleep_for(400ms);
  Xdo("mouseup --window " + window + " 3");
  std::this_thread::sleep_for(300ms);
  Xdo("key --window " + window + " ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return Slurp(dir / "editor.out").find("saved") != std::string::npos; }));

  std::vector<std::array<int, 3>> expected = before;
  std::erase(expected, below);
  EXPECT_EQ(WallsOf(Slurp(dir / "Map1.txt")), expected);
  kill(editor, SIGTERM);
  EXPECT_EQ(ExitStatus(), 0);
}

TEST_F(EditorWindow, ClickingTheMinimapMovesTheView) {
  const std::vector<std::array<int, 3>> before = WallsOf(Slurp(dir / "Map1.txt"));
  int left = INT_MAX;
  int right = INT_MIN;
  for (const auto& w : before) {
    left = std::min(left, w[0]);
    right = std::max(right, w[0] + 32);
  }
  ASSERT_GT(right - left, 10 * 800) << "a long stage, so the strip is as wide as the view";
  Launch({"--stage", "1"});
  const std::string window = Window();
  ASSERT_FALSE(window.empty()) << Slurp(dir / "editor.err");
  // A loaded machine draws the first frames late: the pointer must be seen
  // over the stage before a click counts there.
  std::this_thread::sleep_for(1s);
  Xdo("mousemove 0 0");
  std::this_thread::sleep_for(100ms);
  // The strip lies over the view's top, from x 354 to 984 of the window.
  Xdo("mousemove --window " + window + " 922 30");
  std::this_thread::sleep_for(500ms);
  Xdo("click --window " + window + " 1");
  std::this_thread::sleep_for(300ms);
  // A block in the middle of the view, wherever it now is.
  PlaceBlock(window, kViewMiddleX, kViewMiddleY);
  Xdo("key --window " + window + " ctrl+s");
  ASSERT_TRUE(WaitFor([&] { return Slurp(dir / "editor.out").find("saved") != std::string::npos; }));

  const std::vector<std::array<int, 3>> after = WallsOf(Slurp(dir / "Map1.txt"));
  ASSERT_EQ(after.size(), before.size() + 1);
  const double along = (922.0 - 354.0) / (984.0 - 354.0);
  EXPECT_NEAR(after.back()[0], left + along * (right - left), 0.03 * (right - left));
  kill(editor, SIGTERM);
  EXPECT_EQ(ExitStatus(), 0);
}

TEST_F(EditorWindow, ATestRunThatClearsBecomesTheStagesReplay) {
  // A floor with the goal a few tiles to the right: holding Right clears it.
  std::string map = "Short\n40\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\nwalls\n0,352,1\n";
  for (int column = 0; column < 16; ++column) {
    map += std::to_string(column * 32) + ",384,1\n";
  }
  map += "416,320,7\n";
  // Both ends closed as high as the goal, so the check has nothing to say.
  map += "0,320,1\n480,320,1\n480,352,1\n";
  // Stage 2, so the replay has to choose it on the title.
  std::ofstream(dir / "map2.txt", std::ios::binary) << map;
  std::ofstream(dir / "Enemy2.txt", std::ios::binary) << "e\n";
  fs::copy(fs::path(ZANDOLIN_DATA_DIR) / "wave", dir / "wave");
  fs::copy_file(fs::path(ZANDOLIN_DATA_DIR) / "Menu.bmp", dir / "Menu.bmp");
  fs::create_directory(dir / "replays");
  fs::copy_file(fs::path(ZANDOLIN_DATA_DIR) / "replays" / "Stage1.replay", dir / "replays" / "Stage1.replay");

  Launch({"--stage", "2"});
  const std::string window = Window();
  ASSERT_FALSE(window.empty()) << Slurp(dir / "editor.err");
  Xdo("windowfocus --sync " + window);
  Xdo("key --window " + window + " F5");
  std::this_thread::sleep_for(300ms);
  Xdo("keydown --window " + window + " Right");
  // Enter keeps the run once it has cleared; before that it does nothing.
  // Test play runs in real time, so a busy machine takes longer.
  const fs::path replay = dir / "replays" / "Stage2.replay";
  for (int i = 0; i < 120 && !fs::exists(replay); ++i) {
    std::this_thread::sleep_for(500ms);
    Xdo("key --window " + window + " Return");
  }
  Xdo("keyup --window " + window + " Right");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(replay); }));
  EXPECT_NE(Slurp(replay).find("# Stage 2: played in the stage editor, cleared at play frame"),
            std::string::npos);
  Xdo("key --window " + window + " Escape");

  // The game's own check plays it from program start: it clears.
  const std::string check =
      std::string(ZANDOLIN_BINARY) + " --check " + dir.string() + " > " + (dir / "check.out").string();
  EXPECT_EQ(std::system(check.c_str()), 0);
  EXPECT_EQ(Slurp(dir / "check.out"), "");
  kill(editor, SIGTERM);
  EXPECT_EQ(ExitStatus(), 0);
}

TEST_F(EditorWindow, AsksBeforeClosingWithUnsavedChanges) {
  const std::string before = Slurp(dir / "Map1.txt");
  Launch({"--stage", "1"});
  const std::string window = Window();
  ASSERT_FALSE(window.empty()) << Slurp(dir / "editor.err");
  PlaceBlock(window, 700, 300);
  kill(editor, SIGTERM);
  std::this_thread::sleep_for(1s);
  // Still open, asking; nothing written.
  EXPECT_EQ(waitpid(editor, nullptr, WNOHANG), 0);
  EXPECT_EQ(Slurp(dir / "Map1.txt"), before);
  EXPECT_FALSE(fs::exists(dir / "Map1.txt.bak"));
}

TEST_F(EditorWindow, OpensABrokenStageAndRefusesOneItCannotRead) {
  std::string broken = Slurp(dir / "Map1.txt");
  broken.replace(broken.find("\n40\n"), 4, "\nforty\n");
  std::ofstream(dir / "Map1.txt", std::ios::binary) << broken;
  Launch({"--stage", "1"});
  ASSERT_FALSE(Window().empty()) << Slurp(dir / "editor.err");
  kill(editor, SIGTERM);
  EXPECT_EQ(ExitStatus(), 0);

  Launch({"--stage", "2"});
  EXPECT_EQ(ExitStatus(), 1);
  EXPECT_EQ(Slurp(dir / "editor.err"),
            "zandolin-editor: Map2.txt: file not found\nEnemy2.txt: file not found\n");
}

}  // namespace
}  // namespace zandolin::editor
