// The program in its real window on an X server of the test's own: keys
// typed on the X server reach the game, the pointer is kept inside the
// focused window, and the system's close request ends the program cleanly.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../platform/XvfbServer.h"
#include "zandolin/formats/Progress.h"
#include "zandolin/shell/Recording.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
    pclose(p);
  }
  return out;
}

class WindowRunTest : public ::testing::Test {
 protected:
  fs::path dir;
  zandolin::testing::Xvfb server;
  pid_t game = -1;

  void SetUp() override {
    if (!zandolin::testing::OnPath("Xvfb")) {
      GTEST_SKIP()
          << "Xvfb is not installed (scripts/setup-deps.sh installs it); the real window is not tested";
    }
    ASSERT_TRUE(zandolin::testing::OnPath("xdotool")) << "xdotool is needed";
    std::string pattern = (fs::temp_directory_path() / "zandolin-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
  }

  void TearDown() override {
    if (game > 0) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::string X(const std::string& args) {
    return Capture("DISPLAY=" + server.Display() + " xdotool " + args + " 2>/dev/null");
  }

  void StartGame() {
    StartGameWith({"--data", ZANDOLIN_DATA_DIR, "--dump", (dir / "dump.jsonl").string(), "--record",
                   (dir / "record.txt").string()});
  }

  // The player's folders are the test's own (dir/xdg-data, ...), so nothing
  // lands in the home of whoever runs the suite.
  void StartGameWith(const std::vector<std::string>& args) {
    const std::string binary = ZANDOLIN_BINARY;
    const std::string err = (dir / "stderr").string();
    const std::string dataHome = (dir / "xdg-data").string();
    const std::string stateHome = (dir / "xdg-state").string();
    // Under LeakSanitizer without the suite's suppressions (a direct run of
    // this binary): the same system-library allocations a real display
    // brings, which are not ours.
    const std::string suppressions = (dir / "lsan.supp").string();
    std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libX11.so\nleak:libfontconfig.so\n";
    const std::string lsan = "suppressions=" + suppressions;
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    game = fork();
    if (game == 0) {
      setenv("LSAN_OPTIONS", lsan.c_str(), 0);
      setenv("DISPLAY", server.Display().c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
      setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
      unsetenv("SDL_VIDEO_X11_WMCLASS");
      if (std::freopen(err.c_str(), "w", stderr) == nullptr) _exit(126);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
  }

  // Ends the game with the system's close request; its exit status.
  int CloseGame() {
    kill(game, SIGINT);
    int status = 0;
    waitpid(game, &status, 0);
    game = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Enter held until the game has run a frame with it down, since a key
  // that goes down and up between two frames is never seen; but let go
  // before the X server's auto-repeat (660 ms) would add repeats to the
  // recording.
  void PressEnter(const std::string& window) {
    X("windowfocus --sync " + window);
    const int before = Frames();
    X("keydown Return");
    std::this_thread::sleep_for(120ms);
    for (int i = 0; i < 16 && Frames() < before + 2; ++i) std::this_thread::sleep_for(25ms);
    X("keyup Return");
  }

  // How long a wait for something the game is about to do may take before
  // the test gives up: only a failing test waits that long.
  static constexpr auto kPatience = 20s;

  // The frames the dump holds so far.
  int Frames() {
    const std::string text = ReadAll(dir / "dump.jsonl");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  // The game's X window, once it is on the screen.
  std::string WaitForWindow() {
    for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
         std::chrono::steady_clock::now() < deadline;) {
      const std::string id = X("search --onlyvisible --name '^Zandolin$'");
      if (!id.empty()) return id.substr(0, id.find('\n'));
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }

  // Waits until the dump holds a frame whose state is state.
  bool WaitForState(int state) {
    const std::regex last("\"state\":([0-9]+)[^\\n]*\\n$");
    for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
         std::chrono::steady_clock::now() < deadline;) {
      std::smatch m;
      const std::string text = ReadAll(dir / "dump.jsonl");
      if (std::regex_search(text, m, last) && std::stoi(m[1]) == state) return true;
      std::this_thread::sleep_for(25ms);
    }
    return false;
  }

  // A key held across a few frames and let go; long enough that a loaded
  // machine still runs a frame while it is down.
  // Waits until count more frames have run: the first frames of play may
  // take long (the stage's look is drawn ahead, a sanitized build is slow),
  // and a key that goes down and up within one frame is never seen.
  bool WaitForMoreFrames(int count) {
    const int target = Frames() + count;
    for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
         std::chrono::steady_clock::now() < deadline;) {
      if (Frames() >= target) return true;
      std::this_thread::sleep_for(25ms);
    }
    return false;
  }

  void Tap(const std::string& window, const std::string& key) {
    X("windowfocus --sync " + window);
    X("keydown " + key);
    std::this_thread::sleep_for(250ms);
    X("keyup " + key);
    std::this_thread::sleep_for(80ms);
  }

  // The program's exit status once it has ended by itself, or -1.
  int WaitForExit() {
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (waitpid(game, &status, WNOHANG) == game) {
        game = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(25ms);
    }
    return -1;
  }
};

TEST_F(WindowRunTest, KeysPointerAndCloseInTheRealWindow) {
  StartGame();
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadAll(dir / "stderr");
  ASSERT_TRUE(WaitForState(1)) << "no title frame";

  X("windowfocus --sync " + window);
  // Held across a frame or two: a key that goes down and up between two
  // frames is never seen, which is the game's rule, not a lost event.
  X("keydown Return");
  std::this_thread::sleep_for(120ms);
  X("keyup Return");
  ASSERT_TRUE(WaitForState(0)) << "Enter did not start play";

  // Outside the bottom-right corner of the window at (52, 39), 920 x 690:
  // nine tenths of the 1024 x 768 screen, as the full game opens it.
  X("mousemove 1000 740");
  std::string where;
  for (int i = 0; i < 40 && where.find("x:972 y:729") == std::string::npos; ++i) {
    std::this_thread::sleep_for(25ms);
    where = X("getmouselocation");
  }
  EXPECT_NE(where.find("x:972 y:729"), std::string::npos) << where;

  // With the focus elsewhere (here the root window) the pointer goes free.
  const std::string root = Capture("DISPLAY=" + server.Display() +
                                   " xwininfo -root | sed -n 's/.*Window id: \\(0x[0-9a-f]*\\).*/\\1/p'");
  ASSERT_FALSE(root.empty());
  X("windowfocus " + root);
  std::this_thread::sleep_for(400ms);
  X("mousemove 1000 740");
  std::this_thread::sleep_for(300ms);
  where = X("getmouselocation");
  EXPECT_NE(where.find("x:1000 y:740"), std::string::npos) << where;

  // The system's close request (SIGINT arrives as one): a clean end.
  kill(game, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(game, &status, 0), game);
  game = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(dir / "stderr");

  const std::string record = ReadAll(dir / "record.txt");
  EXPECT_TRUE(std::regex_search(record, std::regex("^mode full\n[0-9]+ down enter\n[0-9]+ up enter\n")))
      << record;
}

TEST_F(WindowRunTest, WindowCarriesTheDesktopIdAndIconAndTheSessionIsRecorded) {
  StartGameWith({"--data", ZANDOLIN_DATA_DIR, "--dump", (dir / "dump.jsonl").string()});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadAll(dir / "stderr");
  ASSERT_TRUE(WaitForState(1)) << "no title frame";

  // The class names the .desktop file, which gives desktops the name and icon.
  const std::string props = Capture("DISPLAY=" + server.Display() + " xprop -id " + window +
                                    " WM_CLASS _NET_WM_ICON 2>&1 | head -c 400");
  EXPECT_NE(props.find("WM_CLASS(STRING) = \"io.github.zandolin.Zandolin\", \"io.github.zandolin.Zandolin\""),
            std::string::npos)
      << props;
  EXPECT_NE(props.find("Icon (64 x 64)"), std::string::npos) << props;

  PressEnter(window);
  ASSERT_TRUE(WaitForState(0)) << "Enter did not start play";
  // Written as it is played: the file holds the keys before the game ends.
  // A loaded machine may take a while to write it; the game is still
  // running, so waiting longer cannot pass a file written at the end.
  const fs::path replays = dir / "xdg-data" / "zandolin" / "replays";
  std::string recording;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (recording.find("up enter\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(25ms);
    std::error_code ec;
    for (fs::directory_iterator it(replays, ec), end; !ec && it != end; it.increment(ec)) {
      recording = ReadAll(it->path());
    }
  }
  EXPECT_TRUE(std::regex_search(recording, std::regex("^mode full\n[0-9]+ down enter\n[0-9]+ up enter\n")))
      << recording;
  EXPECT_EQ(CloseGame(), 0) << ReadAll(dir / "stderr");
  EXPECT_EQ(std::distance(fs::directory_iterator(replays), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadAll(dir / "stderr"), "");
}

TEST_F(WindowRunTest, EscOpensTheMenuAndItsQuitEndsTheProgram) {
  StartGame();
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadAll(dir / "stderr");
  ASSERT_TRUE(WaitForState(1)) << "no title frame";
  PressEnter(window);
  ASSERT_TRUE(WaitForState(0)) << "Enter did not start play";
  ASSERT_TRUE(WaitForMoreFrames(5));
  Tap(window, "Escape");
  ASSERT_TRUE(WaitForState(7)) << "Esc did not open the menu";
  Tap(window, "Escape");
  ASSERT_TRUE(WaitForState(0)) << "Esc did not close the menu";
  Tap(window, "Escape");
  ASSERT_TRUE(WaitForState(7));
  // Up from the first line: the last, Quit.
  Tap(window, "Up");
  Tap(window, "Return");
  EXPECT_EQ(WaitForExit(), 0) << ReadAll(dir / "stderr");
  EXPECT_EQ(ReadAll(dir / "stderr"), "");
  const std::string record = ReadAll(dir / "record.txt");
  EXPECT_TRUE(std::regex_search(record, std::regex("\\n[0-9]+ down esc\\n[0-9]+ up esc\\n"))) << record;
  // The program ends in the frame Enter goes down in.
  EXPECT_TRUE(std::regex_search(record, std::regex("[0-9]+ up up\\n[0-9]+ down enter\\n$"))) << record;
}

TEST_F(WindowRunTest, NoRecordKeepsNothing) {
  StartGameWith({"--data", ZANDOLIN_DATA_DIR, "--dump", (dir / "dump.jsonl").string(), "--no-record"});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadAll(dir / "stderr");
  ASSERT_TRUE(WaitForState(1)) << "no title frame";
  PressEnter(window);
  ASSERT_TRUE(WaitForState(0)) << "Enter did not start play";
  EXPECT_EQ(CloseGame(), 0) << ReadAll(dir / "stderr");
  EXPECT_FALSE(fs::exists(dir / "xdg-data")) << "a session was recorded with --no-record";
}

// The kept recordings: a session that never reaches play leaves none and
// pushes none out; one that plays keeps its own and makes room among the
// newest, never at the cost of a best clear's recording, however old.
TEST_F(WindowRunTest, OnlyASessionThatPlaysIsKeptAndABestClearsRecordingStays) {
  const fs::path home = dir / "xdg-data" / "zandolin";
  const fs::path replays = home / "replays";
  fs::create_directories(replays);
  // One more than is kept besides the best clear's, oldest last.
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> older;
  for (size_t i = 0; i < kKeptRecordings + 2; ++i) {
    older.push_back(RecordingName(now - 3600 * static_cast<std::time_t>(i + 1)));
    std::ofstream(replays / older.back()) << "mode full\n1 down left\n";
  }
  const std::string best = older.back();
  formats::Progress progress;
  progress.Stages[formats::StageKey(ReadAll(fs::path(ZANDOLIN_DATA_DIR) / "Map1.txt"),
                                    ReadAll(fs::path(ZANDOLIN_DATA_DIR) / "Enemy1.txt"))] = {true, 1200, 300,
                                                                                             0, best};
  std::ofstream(home / "progress.ini") << formats::FormatProgress(progress);
  const auto kept = [&] {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(replays)) names.insert(e.path().filename());
    return names;
  };
  const std::set<std::string> before = kept();
  const std::vector<std::string> args{"--data", ZANDOLIN_DATA_DIR, "--dump", (dir / "dump.jsonl").string()};

  StartGameWith(args);
  std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadAll(dir / "stderr");
  ASSERT_TRUE(WaitForState(1)) << "no title frame";
  Tap(window, "Right");  // a key on the title: the recording is begun
  ASSERT_TRUE(WaitForMoreFrames(3));
  EXPECT_EQ(CloseGame(), 0) << ReadAll(dir / "stderr");
  EXPECT_EQ(kept(), before) << "a session without play was kept or pushed one out";

  fs::remove(dir / "dump.jsonl");
  StartGameWith(args);
  window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadAll(dir / "stderr");
  ASSERT_TRUE(WaitForState(1)) << "no title frame";
  PressEnter(window);
  ASSERT_TRUE(WaitForState(0)) << "Enter did not start play";
  ASSERT_TRUE(WaitForMoreFrames(3));
  EXPECT_EQ(CloseGame(), 0) << ReadAll(dir / "stderr");
  const std::set<std::string> after = kept();
  EXPECT_EQ(after.size(), before.size()) << "its own in, the oldest other out";
  EXPECT_TRUE(after.count(best)) << "the best clear's recording was pushed out";
  EXPECT_FALSE(after.count(older[older.size() - 2])) << "the oldest other was kept";
  EXPECT_EQ(ReadAll(dir / "stderr"), "");
}

TEST_F(WindowRunTest, DataHomeOnAFileCostsOneWarningAndTheGamePlays) {
  std::ofstream(dir / "xdg-data") << "a file where the data home should be";
  StartGameWith({"--data", ZANDOLIN_DATA_DIR, "--dump", (dir / "dump.jsonl").string()});
  const std::string window = WaitForWindow();
  ASSERT_FALSE(window.empty()) << ReadAll(dir / "stderr");
  ASSERT_TRUE(WaitForState(1)) << "no title frame";
  PressEnter(window);
  ASSERT_TRUE(WaitForState(0)) << "Enter did not start play";
  EXPECT_EQ(CloseGame(), 0) << ReadAll(dir / "stderr");
  EXPECT_EQ(ReadAll(dir / "stderr"), "zandolin: " + (dir / "xdg-data" / "zandolin" / "replays").string() +
                                         ": cannot be made, " + (dir / "xdg-data").string() +
                                         " is a file, not a folder; the session is not recorded\n");
  EXPECT_EQ(ReadAll(dir / "xdg-data"), "a file where the data home should be");
}

}  // namespace
}  // namespace zandolin::shell
