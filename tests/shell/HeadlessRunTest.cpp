// The zandolin binary run headless, end to end, on the bundled data or a copy
// of it with something broken.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/platform/PngFile.h"
#include "zandolin/world/LevelLoader.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;

using programrun::ReadFile;
using programrun::RunResult;
using programrun::SplitLines;
using programrun::WriteFile;

class HeadlessRunTest : public ::testing::Test {
 protected:
  programrun::TempDir temp;
  const fs::path& dir = temp.Path();

  // A copy of the bundled data to break things in.
  fs::path CopyData() {
    const fs::path data = dir / "data";
    fs::copy(ZANDOLIN_DATA_DIR, data, fs::copy_options::recursive);
    return data;
  }

  // Started in the test's own folder, so relative names land there.
  RunResult Run(const std::vector<std::string>& args) { return programrun::RunProgram(dir, args); }

  RunResult RunHeadless(const fs::path& data, std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--data", data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }

  static std::vector<int> Field(const std::string& dump, const std::string& name) {
    std::vector<int> values;
    const std::regex re("\"" + name + "\":(-?[0-9]+)");
    for (const auto& line : SplitLines(dump)) {
      std::smatch m;
      if (std::regex_search(line, m, re)) values.push_back(std::stoi(m[1]));
    }
    return values;
  }
};

TEST_F(HeadlessRunTest, ReplayStartsPlayPausesAndResumes) {
  WriteFile(dir / "keys.txt",
            "# start on the title, pause, resume\n"
            "1 down enter\n2 repeat enter\n3 up enter\n"
            "5 down enter\n6 up enter\n"
            "8 down enter\n9 up enter\n");
  const fs::path dump = dir / "dump.jsonl";
  const RunResult r = RunHeadless(ZANDOLIN_DATA_DIR, {"--replay", (dir / "keys.txt").string(), "--frames",
                                                      "10", "--dump", dump.string()});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const std::string text = ReadFile(dump);
  EXPECT_EQ(Field(text, "frame"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Field(text, "state"), (std::vector<int>{0, 0, 0, 0, 3, 3, 3, 0, 0, 0}));
  const auto lines = SplitLines(text);
  EXPECT_NE(lines.front().find("\"lifeBarVisible\":false"), std::string::npos);
  EXPECT_NE(lines.back().find("\"lifeBarVisible\":true"), std::string::npos);
}

TEST_F(HeadlessRunTest, SameReplayGivesTheSameDump) {
  WriteFile(dir / "keys.txt", "1 down enter\n2 up enter\n3 down right\n20 down up\n26 up up\n40 up right\n");
  std::vector<std::string> dumps;
  for (const char* name : {"a.jsonl", "b.jsonl"}) {
    const RunResult r = RunHeadless(ZANDOLIN_DATA_DIR, {"--replay", (dir / "keys.txt").string(), "--frames",
                                                        "60", "--dump", (dir / name).string()});
    ASSERT_EQ(r.Status, 0) << r.Err;
    dumps.push_back(ReadFile(dir / name));
  }
  EXPECT_EQ(SplitLines(dumps[0]).size(), 60U);
  EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(HeadlessRunTest, RecordWritesTheSessionsKeyEvents) {
  WriteFile(dir / "keys.txt", "# comment\n4 up left\n1 down enter\n1 up enter\n  3 repeat 90\n");
  const RunResult r = RunHeadless(ZANDOLIN_DATA_DIR, {"--replay", (dir / "keys.txt").string(), "--record",
                                                      (dir / "rec.txt").string(), "--frames", "5"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadFile(dir / "rec.txt"), "mode classic\n1 down enter\n1 up enter\n3 repeat 90\n4 up left\n");
}

// A recording names the game it was made in, and plays back in it.
TEST_F(HeadlessRunTest, RecordingsKeepTheirGame) {
  struct Case {
    const char* Replay;  // nothing: no replay
    std::vector<std::string> Options;
    const char* FirstLine;
  };
  const std::vector<Case> cases{
      {nullptr, {}, "mode full"},  // headless reads no settings: the full game
      {nullptr, {"--classic"}, "mode classic"},
      {"1 down enter\n", {}, "mode classic"},  // older than the full game
      {"mode full\n1 down enter\n", {}, "mode full"},
      {"mode full\n1 down enter\n", {"--classic"}, "mode classic"},
      {"mode classic\n1 down enter\n", {"--full"}, "mode full"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--record", (dir / "rec.txt").string(), "--frames", "3"};
    if (c.Replay != nullptr) {
      WriteFile(dir / "keys.txt", c.Replay);
      args.insert(args.end(), {"--replay", (dir / "keys.txt").string()});
    } else {
      args.insert(args.end(), {"--random-keys", "1"});
    }
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const RunResult r = RunHeadless(ZANDOLIN_DATA_DIR, args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(SplitLines(ReadFile(dir / "rec.txt")).front(), c.FirstLine)
        << (c.Replay != nullptr ? c.Replay : "random keys");
  }
}

TEST_F(HeadlessRunTest, FramesStopsAfterThatFrame) {
  for (const char* n : {"0", "1", "7"}) {
    const RunResult r = RunHeadless(ZANDOLIN_DATA_DIR, {"--frames", n, "--dump", (dir / "d.jsonl").string()});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(SplitLines(ReadFile(dir / "d.jsonl")).size(), std::stoul(n));
  }
}

TEST_F(HeadlessRunTest, BrokenMapShowsTheMessageAndTheLine) {
  const fs::path data = CopyData();
  auto lines = SplitLines(ReadFile(data / "Map1.txt"));
  lines[5] = "fifty";
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  WriteFile(data / "Map1.txt", text);

  const RunResult r = RunHeadless(data, {"--frames", "3", "--dump", (dir / "d.jsonl").string()});
  EXPECT_NE(r.Status, 0);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find(kBadLevelMessage), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("Map1.txt line 6"), std::string::npos) << r.Err;
  EXPECT_EQ(ReadFile(dir / "d.jsonl"), "");
}

TEST_F(HeadlessRunTest, MissingSoundShowsItsMessage) {
  const fs::path data = CopyData();
  fs::remove(data / "wave" / "S1.wav");
  const RunResult r = RunHeadless(data, {"--frames", "3"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("効果音ファイルがおかしいです"), std::string::npos) << r.Err;
}

TEST_F(HeadlessRunTest, MissingPictureEndsWithoutAMessage) {
  const fs::path data = CopyData();
  fs::remove(data / "pic" / "W10.bmp");
  const RunResult r = RunHeadless(data, {"--frames", "3"});
  EXPECT_EQ(r.Status, 3);
  EXPECT_EQ(r.Err.find("Zandolin:"), std::string::npos) << r.Err;
}

TEST_F(HeadlessRunTest, BadReplayLineNamesFileAndLine) {
  WriteFile(dir / "keys.txt", "1 down enter\n\n2 down sideways\n");
  const RunResult r = RunHeadless(ZANDOLIN_DATA_DIR, {"--replay", (dir / "keys.txt").string()});
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("keys.txt:3:"), std::string::npos) << r.Err;
}

TEST_F(HeadlessRunTest, UnusableCommandLinesExitWithTwo) {
  EXPECT_EQ(Run({"--headless", "--frames", "many"}).Status, 2);
  EXPECT_EQ(RunHeadless(dir / "no-such-folder", {"--frames", "1"}).Status, 2);
  EXPECT_EQ(RunHeadless(ZANDOLIN_DATA_DIR, {"--replay", (dir / "missing.txt").string()}).Status, 2);
  EXPECT_EQ(RunHeadless(ZANDOLIN_DATA_DIR, {"--dump", (dir / "no-such-folder" / "d.jsonl").string()}).Status,
            2);
  // A dump that cannot be written stops the run at once.
  const RunResult full = RunHeadless(ZANDOLIN_DATA_DIR, {"--dump", "/dev/full"});
  EXPECT_EQ(full.Status, 2);
  EXPECT_NE(full.Err.find("/dev/full"), std::string::npos) << full.Err;
}

TEST_F(HeadlessRunTest, CtrlCEndsARunWithoutFramesCleanly) {
  const std::string binary = ZANDOLIN_BINARY;
  const std::string data = ZANDOLIN_DATA_DIR;
  const std::string dump = (dir / "d.jsonl").string();
  const pid_t game = fork();
  if (game == 0) {
    // A shell may have started the test with Ctrl+C ignored; the game must
    // see it as a terminal would send it.
    signal(SIGINT, SIG_DFL);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execl(binary.c_str(), binary.c_str(), "--headless", "--data", data.c_str(), "--dump", dump.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(game, 0);
  // The dump grows faster than it could be read back; only its size counts.
  std::error_code ec;
  for (int i = 0; i < 200 && (fs::file_size(dump, ec) == 0 || ec); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(game, SIGINT);
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 500 && done == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    done = waitpid(game, &status, WNOHANG);
  }
  if (done == 0) {
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
    FAIL() << "the run went on after Ctrl+C";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(HeadlessRunTest, HelpAndVersion) {
  const RunResult help = Run({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("--replay"), std::string::npos);
  const RunResult version = Run({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out.rfind("Zandolin ", 0), 0U);
}

TEST_F(HeadlessRunTest, ScreenshotIsAPngOfTheWindow) {
  const RunResult r = RunHeadless(ZANDOLIN_DATA_DIR, {"--frames", "3", "--screenshot", "2:shot.png"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Relative to where the program was started, not to its data folder.
  const std::string png = ReadFile(dir / "shot.png");
  ASSERT_GE(png.size(), 24U);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // IHDR: width and height, big-endian.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x02\x58", 8));
}

// Pixels of a screenshot: how many in a rectangle are of the cards' green
// (the "NEW BEST!" line, a cleared stage on the title) and whether a spot is
// the cards' dark box.
struct Shot {
  std::vector<uint32_t> Argb;
  int Width = 0;
  int Height = 0;
  [[nodiscard]] uint32_t At(int x, int y) const {
    return Argb[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
  }
  [[nodiscard]] bool Dark(int x, int y) const {
    const uint32_t c = At(x, y);
    return ((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
  }
  [[nodiscard]] int Green(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = At(x, y);
        n += ((c >> 8) & 0xFF) > 0xA0 && ((c >> 16) & 0xFF) < 0x90 && (c & 0xFF) < 0x90 ? 1 : 0;
      }
    }
    return n;
  }
};

TEST_F(HeadlessRunTest, TheFullGameShowsTheResultsCardAfterAClear) {
  // Stage 1's replay touches the goal in program frame 1459; the card is up
  // from the next frame, over the field, for three seconds.
  const std::string replay = std::string(ZANDOLIN_DATA_DIR) + "/replays/Stage1.replay";
  const RunResult r =
      RunHeadless(ZANDOLIN_DATA_DIR, {"--full", "--replay", replay, "--frames", "1465", "--screenshot",
                                      "1458:play.png", "--screenshot", "1465:card.png"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  Shot play;
  Shot card;
  std::string error;
  ASSERT_TRUE(platform::LoadPng((dir / "play.png").string(), play.Argb, play.Width, play.Height, error))
      << error;
  ASSERT_TRUE(platform::LoadPng((dir / "card.png").string(), card.Argb, card.Width, card.Height, error))
      << error;
  ASSERT_EQ(card.Width, 800);
  EXPECT_FALSE(play.Dark(590, 370) && play.Dark(210, 180));
  EXPECT_TRUE(card.Dark(590, 370) && card.Dark(210, 180));
  // The first clear of a session is a new best, said in green over the
  // darkened field.
  EXPECT_GT(card.Green(200, 170, 600, 380), 50);
}

// The pause menu in a recording: a restart and the way back through the
// title play on exactly as the stage does when the title starts it, and Quit
// ends the run as closing the window does.
TEST_F(HeadlessRunTest, ThePauseMenusChoicesReplay) {
  // Play, roll right for a while, Esc, then the menu's keys.
  const std::string played =
      "mode full\n1 down enter\n2 up enter\n3 down right\n40 up right\n45 down esc\n46 up esc\n";
  const auto downs = [](int64_t from, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) {
      keys += std::to_string(from + 2 * i) + " down down\n" + std::to_string(from + 2 * i + 1) + " up down\n";
    }
    return keys;
  };
  struct Case {
    const char* Name;
    std::string Keys;
    int64_t Play;  // the first frame of play on the stage afresh
  };
  const Case cases[] = {
      {"restart", played + downs(50, 1) + "60 down enter\n61 up enter\n", 61},
      {"stage select, then Enter",
       played + downs(50, 3) + "60 down enter\n61 up enter\n70 down enter\n71 up enter\n", 71},
  };
  // The stage started from the title at once.
  WriteFile(dir / "fresh.txt", "mode full\n1 down enter\n2 up enter\n");
  ASSERT_EQ(RunHeadless(ZANDOLIN_DATA_DIR, {"--replay", (dir / "fresh.txt").string(), "--frames", "60",
                                            "--dump", (dir / "fresh.jsonl").string()})
                .Status,
            0);
  // Only the frame's number and the camera, which follows the ball from
  // wherever it was, may differ.
  const auto play = [](const std::string& dump, size_t from) {
    std::vector<std::string> lines = SplitLines(dump);
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(from - 1));
    for (std::string& line : lines) {
      line = std::regex_replace(line, std::regex("\"frame\":[0-9]+|\"camera\":\\[[-0-9,]+\\]"), "");
    }
    lines.resize(40);
    return lines;
  };
  const std::vector<std::string> fresh = play(ReadFile(dir / "fresh.jsonl"), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile(dir / "keys.txt", c.Keys);
    const RunResult r = RunHeadless(ZANDOLIN_DATA_DIR, {"--replay", (dir / "keys.txt").string(), "--frames",
                                                        "150", "--dump", (dir / "menu.jsonl").string()});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string dump = ReadFile(dir / "menu.jsonl");
    EXPECT_EQ(Field(dump, "state")[48], 7);  // frame 49: the menu is up
    EXPECT_EQ(play(dump, static_cast<size_t>(c.Play)), fresh);
  }

  WriteFile(dir / "quit.txt", played + "50 down up\n51 up up\n55 down enter\n56 up enter\n");
  const RunResult r = RunHeadless(ZANDOLIN_DATA_DIR, {"--replay", (dir / "quit.txt").string(), "--frames",
                                                      "150", "--dump", (dir / "quit.jsonl").string()});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(SplitLines(ReadFile(dir / "quit.jsonl")).size(), 55U);
}

}  // namespace
}  // namespace zandolin::shell
