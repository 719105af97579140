// The command line as a stage maker meets it: the one summary line, the exit
// status, and the replay file where it was asked for.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zandolin::solver {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so a run that wrote no
// replay fails at the test's own expectation.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Only the headers: the tool reads nothing else of a picture.
std::string BmpHeader(int32_t width, int32_t height) {
  std::string b = "BM";
  // 54 bytes are the 14 of the file header and the 40 of the info header; whatever is not set
  // below stays zero.
  b.resize(54, '\0');
  const auto put32 = [&](size_t at, uint32_t v) {
    // Lowest byte first, as BMP stores numbers: a height of 71 becomes 47 00 00 00 in hex.
    for (size_t i = 0; i < 4; ++i) {
      b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
  };
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  return b;
}

class SolveCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zandolin-solve-XXXXXX").string();
    // mkdtemp puts the real name over the X's in pattern itself, so dir_ may be taken from it only
    // afterwards. A failed ASSERT in SetUp keeps the test body from running.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    data_ = dir_ / "data";
    // Lower-case folder and mixed-case names: found as the game finds them.
    WriteText(data_ / "pic" / "BALL1.bmp", BmpHeader(28, 28));
    for (int k = 1; k <= 10; ++k) {
      WriteText(data_ / "pic" / ("w" + std::to_string(k) + ".bmp"), BmpHeader(32, k == 7 ? 71 : 39));
    }
    for (int k = 1; k <= 7; ++k) {
      WriteText(data_ / "pic" / ("E" + std::to_string(k) + ".BMP"), BmpHeader(32, 39));
    }
    // Labels and values take turns, one to a line. The ball starts at 64,452: 452 is the ground at
    // 480 less its height of 28, so it begins at rest on the floor.
    std::string map = "g\n40\nj\n90\nd\n50\na\n20\nm\n10\nball\n64\n452\nf\n800\nl\n1\nwalls\n";
    for (int c = 0; c < 20; ++c) {
      map += std::to_string(c * 32) + ",480,1\n";
    }
    // The goal, kind 7, stands in column 12 (384 / 32), with 320 px of flat floor between the
    // ball's start and it.
    map += "384,416,7\n";
    WriteText(data_ / "map1.TXT", map);
    WriteText(data_ / "Enemy1.txt", "enemies\n");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  struct Run {
    // Stays -1 when the shell could not be started or did not exit normally, which matches no
    // status a test expects.
    int Status = -1;
    std::string Out;
    std::string Err;
  };

  Run Solve(const std::string& args) {
    // The cd happens in the child shell, so relative paths in args, and out.txt and err.txt, land
    // in the temporary folder while the test process keeps its own.
    const std::string command =
        "cd '" + dir_.string() + "' && '" + ZANDOLIN_SOLVE_BINARY + "' " + args + " >out.txt 2>err.txt";
    Run r;
    const int raw = std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw)) {
      r.Status = WEXITSTATUS(raw);
    }
    r.Out = ReadText(dir_ / "out.txt");
    r.Err = ReadText(dir_ / "err.txt");
    return r;
  }

  fs::path dir_;
  fs::path data_;
};

TEST_F(SolveCommand, FoundWritesTheReplayAndOneLine) {
  struct Case {
    const char* Args;
    const char* Replay;  // relative to the folder the tool was started in
  };
  for (const Case& c : {Case{"--data data --stage 1", "data/replays/Stage1.replay"},
                        Case{"--data data --stage 1 --out mine.replay --beam 50", "mine.replay"}}) {
    SCOPED_TRACE(c.Args);
    const Run r = Solve(c.Args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    // rfind from position 0 can match only at the start, so this is a test of the prefix.
    EXPECT_EQ(r.Out.rfind("stage 1: cleared at play frame ", 0), 0U) << r.Out;
    // The first newline must also be the last character. Empty output would give npos on both
    // sides, so this relies on the prefix check above.
    EXPECT_EQ(r.Out.find('\n'), r.Out.size() - 1) << "more than one line: " << r.Out;
    const std::string replay = ReadText(dir_ / c.Replay);
    EXPECT_EQ(replay.rfind("# Clears stage 1", 0), 0U) << replay;
    // Enter goes down in frame 1 and up in frame 2, which starts stage 1 from the title. The
    // leading newline keeps a frame such as 11 from matching.
    EXPECT_NE(replay.find("\n1 down enter\n2 up enter\n"), std::string::npos) << replay;
  }
}

TEST_F(SolveCommand, NotFoundAndBadInputHaveTheirOwnStatus) {
  struct Case {
    const char* Args;
    int Status;
    const char* Says;  // in standard output for 1, standard error for 2
  };
  const Case cases[] = {
      {"--data data --stage 1 --max-frames 10", 1, "stage 1: no way found"},
      {"--data data --stage 2", 2, "stages 1 to 1"},
      {"--data nowhere --stage 1", 2, "nowhere"},
      {"--data data", 2, "--stage"},
      {"--data data --stage 0", 2, "--stage"},
      {"--data data --stage 1 --beam many", 2, "--beam"},
      {"--data data --stage 1 --fast", 2, "--fast"},
      {"--title-keys 0", 2, "--title-keys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    const Run r = Solve(c.Args);
    EXPECT_EQ(r.Status, c.Status) << r.Out << r.Err;
    EXPECT_NE((r.Out + r.Err).find(c.Says), std::string::npos) << r.Out << r.Err;
  }
  // SetUp makes a fresh folder for each test, so this covers all the runs above: none may leave
  // even an empty replays folder behind.
  EXPECT_FALSE(fs::exists(data_ / "replays"));

  // Every other picture is still there, so W3 is the one reported. The message spells the name as
  // the program asks for it, not as the file was written on disk.
  fs::remove(data_ / "pic" / "w3.bmp");
  const Run r = Solve("--data data --stage 1");
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("pic\\W3.bmp: file not found"), std::string::npos) << r.Err;
}

// tools/stages/drive.py opens its replays with these lines and reads the
// first play frame from the comment.
TEST_F(SolveCommand, TitleKeysPrintTheOpeningOfEveryReplay) {
  // Stage 2 takes one Right and then Enter, each released in the frame after its press; the
  // release of Enter falls in frame 4, where play begins.
  const Run r = Solve("--title-keys 2");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "# play begins in program frame 4\n"
            "1 down right\n2 up right\n3 down enter\n4 up enter\n");
}

}  // namespace
}  // namespace zandolin::solver
