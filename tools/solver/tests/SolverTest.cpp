// The solver on tiny levels written here: it finds a way where there is one,
// its replay clears the stage when played back from program start (title
// included), and it says so plainly where there is none or the input is bad.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PictureHeaders.h"
#include "PlayReplay.h"
#include "ReplayKeys.h"
#include "ShippedPictureSizes.h"
#include "Solve.h"
#include "zandolin/testing/MemoryFiles.h"

namespace zandolin::solver {
namespace {

using stageplay::BmpSize;
using stageplay::PlayReplay;
using stageplay::ReadPictureSizes;
using stageplay::ReplayCheck;
using zandolin::testing::MemoryFiles;

constexpr int kGround = 480;
constexpr int kBall = 28;

struct TestWall {
  int X;
  int Y;
  int Kind;
};

std::string MapText(const std::vector<TestWall>& walls, int lifeDrain = 1) {
  std::string text = "gravity\n40\njump\n90\ndamage\n50\naccel\n20\nmax speed\n10\nball\n64\n" +
                     std::to_string(kGround - kBall) + "\nmax fall\n800\ndrain\n" +
                     std::to_string(lifeDrain) + "\nwalls\n";
  for (const TestWall& w : walls) {
    text += std::to_string(w.X) + "," + std::to_string(w.Y) + "," + std::to_string(w.Kind) + "\n";
  }
  return text;
}

// Ground from column `from` to column `to`, leaving out the columns in gaps.
std::vector<TestWall> Ground(int from, int to, const std::vector<int>& gaps = {}) {
  std::vector<TestWall> walls;
  for (int c = from; c <= to; ++c) {
    if (std::find(gaps.begin(), gaps.end(), c) == gaps.end()) {
      walls.push_back({c * 32, kGround, 1});
    }
  }
  return walls;
}

std::vector<TestWall> With(std::vector<TestWall> walls, const std::vector<TestWall>& more) {
  walls.insert(walls.end(), more.begin(), more.end());
  return walls;
}

TestWall GoalAt(int column, int groundY = kGround) { return {column * 32, groundY - 64, 7}; }

SearchSettings Quick() {
  SearchSettings s;
  s.MaxFrames = 900;
  s.BudgetSeconds = 60;
  return s;
}

TEST(Solver, FindsAWayAndItsReplayClearsTheStage) {
  struct Case {
    const char* Name;
    std::vector<TestWall> Walls;
    std::string Enemies = "enemies\n";
  };
  // A pit 22 tiles wide, too wide to jump, with walls below its edges that
  // turn the moving platform inside it.
  std::vector<TestWall> pit;
  for (int c = 0; c <= 50; ++c) {
    if (c < 16 || c > 37) {
      pit.push_back({c * 32, kGround, 1});
    }
  }
  for (const int c : {15, 38}) {
    pit.push_back({c * 32, kGround + 32, 1});
    pit.push_back({c * 32, kGround + 64, 1});
  }
  pit.push_back(GoalAt(45));
  const Case cases[] = {
      {"flat floor", With(Ground(0, 20), {GoalAt(12)})},
      // Two columns missing: a 64 px hole the ball drops into unless it jumps.
      {"gap to jump", With(Ground(0, 24, {8, 9}), {GoalAt(16)})},
      // A step three tiles high: only a long Up hold reaches over it.
      {"high step", With(Ground(0, 24), {{320, kGround - 32, 1},
                                         {320, kGround - 64, 1},
                                         {320, kGround - 96, 1},
                                         {352, kGround - 96, 1},
                                         {384, kGround - 96, 1},
                                         GoalAt(16, kGround - 96)})},
      // Checkpoints and hint signs stacked four high, which no jump clears:
      // the ball passes through them.
      {"posts and signs in the way", With(Ground(0, 20), {{256, kGround - 32, 11},
                                                          {256, kGround - 64, 12},
                                                          {256, kGround - 96, 11},
                                                          {256, kGround - 128, 12},
                                                          GoalAt(12)})},
      // The goal sits left of the start: the way is not always to the right.
      {"goal behind", With(Ground(0, 20), {{0, kGround - 32, 1}, GoalAt(1)})},
      // Only riding the platform, which starts at the far side, gets across.
      {"platform over a pit", pit,
       "enemies\n" + std::to_string(34 * 32) + "," + std::to_string(kGround + 9) + ",6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryFiles files{MemoryFiles::Names::AnyCase};
    files.Put("Map1.txt", MapText(c.Walls));
    files.Put("Enemy1.txt", c.Enemies);
    const Solution s = SolveStage(files, solver::testing::ShippedPictureSizes(), 1, Quick());
    ASSERT_EQ(s.Status, SolveStatus::Found) << s.Summary;
    EXPECT_NE(s.Summary.find("stage 1: cleared at play frame " + std::to_string(s.ClearPlayFrame)),
              std::string::npos)
        << s.Summary;

    // The written text, read back, clears the stage from program start.
    formats::ReplayError bad;
    const auto keys = formats::ParseReplay(s.ReplayText, bad);
    ASSERT_TRUE(keys) << "line " << bad.Line << ": " << bad.Reason;
    ReplayCheck check;
    std::string error;
    ASSERT_TRUE(PlayReplay(files, solver::testing::ShippedPictureSizes(), *keys, 100000, check, error))
        << error;
    EXPECT_TRUE(check.Cleared);
    EXPECT_EQ(check.ClearedStage, 1);
    EXPECT_EQ(check.NextStage, 1);
    EXPECT_EQ(check.ClearFrame, 1 + s.ClearPlayFrame);  // play starts in program frame 2
    EXPECT_FALSE(check.GameOver);
    EXPECT_GT(check.LowestLife, 0.0);
  }
}

TEST(Solver, TheReplayIsTheSameWhateverTheNumberOfThreads) {
  // A gap, then a step three tiles high: many states per step, and some of
  // them clear in the same step as others.
  MemoryFiles files{MemoryFiles::Names::AnyCase};
  files.Put("Map1.txt", MapText(With(Ground(0, 30, {7, 8}), {{480, kGround - 32, 1},
                                                             {480, kGround - 64, 1},
                                                             {480, kGround - 96, 1},
                                                             {512, kGround - 96, 1},
                                                             {544, kGround - 96, 1},
                                                             GoalAt(20)})));
  files.Put("Enemy1.txt",
            "enemies\n" + std::to_string(12 * 32) + "," + std::to_string(kGround - 39) + ",2\n");
  std::optional<Solution> first;
  for (const int threads : {1, 2, 7}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    SearchSettings settings = Quick();
    settings.Threads = threads;
    const Solution s = SolveStage(files, solver::testing::ShippedPictureSizes(), 1, settings);
    ASSERT_EQ(s.Status, SolveStatus::Found) << s.Summary;
    if (!first) {
      first = s;
      continue;
    }
    EXPECT_EQ(s.ReplayText, first->ReplayText);
    EXPECT_EQ(s.Summary, first->Summary);
  }
}

TEST(Solver, LaterStageIsChosenOnTheTitleAndLeadsBackToStageOne) {
  MemoryFiles files{MemoryFiles::Names::AnyCase};
  for (int n = 1; n <= 3; ++n) {
    // Each stage's goal a different distance away, so a replay played on the
    // wrong stage does not clear at the frame it should.
    files.Put("Map" + std::to_string(n) + ".txt", MapText(With(Ground(0, 24), {GoalAt(6 + 5 * n)})));
    files.Put("Enemy" + std::to_string(n) + ".txt", "enemies\n");
  }
  const Solution s = SolveStage(files, solver::testing::ShippedPictureSizes(), 3, Quick());
  ASSERT_EQ(s.Status, SolveStatus::Found) << s.Summary;
  ReplayCheck check;
  std::string error;
  ASSERT_TRUE(PlayReplay(files, solver::testing::ShippedPictureSizes(), s.Keys, 100000, check, error))
      << error;
  EXPECT_TRUE(check.Cleared);
  EXPECT_EQ(check.ClearedStage, 3);
  EXPECT_EQ(check.NextStage, 1);
  // Right, released, Right, released, Enter: play begins in frame 6.
  EXPECT_EQ(check.ClearFrame, 5 + s.ClearPlayFrame);
}

TEST(Solver, ReportsNoWayOrBadInput) {
  struct Case {
    const char* Name;
    std::optional<std::string> Map;  // nothing: no map file
    int Stage;
    SolveStatus Status;
    const char* Says;
  };
  // The goal stands walled in on all sides.
  const std::vector<TestWall> boxed = With(Ground(0, 24), {{448, kGround - 32, 1},
                                                           {448, kGround - 64, 1},
                                                           {448, kGround - 96, 1},
                                                           {480, kGround - 96, 1},
                                                           {512, kGround - 96, 1},
                                                           {544, kGround - 96, 1},
                                                           {544, kGround - 64, 1},
                                                           {544, kGround - 32, 1},
                                                           GoalAt(15)});
  const Case cases[] = {
      {"goal walled in", MapText(boxed), 1, SolveStatus::NotFound, "stage 1: no way found"},
      // Life drains 10 a frame: 70 frames are not enough to roll 12 tiles.
      {"life runs out first", MapText(With(Ground(0, 60), {GoalAt(55)}), 100), 1, SolveStatus::NotFound,
       "stage 1: no way found"},
      {"no goal", MapText(Ground(0, 20)), 1, SolveStatus::NotFound, "no goal"},
      {"no such stage", MapText(With(Ground(0, 20), {GoalAt(12)})), 2, SolveStatus::BadInput,
       "stages 1 to 1"},
      {"bad map line", "gravity\nforty\n", 1, SolveStatus::BadInput, "Map1.txt line 2"},
      {"no map file", std::nullopt, 1, SolveStatus::BadInput, "Map1.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MemoryFiles files{MemoryFiles::Names::AnyCase};
    if (c.Map) {
      files.Put("Map1.txt", *c.Map);
    }
    files.Put("Enemy1.txt", "enemies\n");
    SearchSettings settings = Quick();
    settings.MaxFrames = 300;
    settings.Beam = 100;
    settings.StepFrames = 4;
    const Solution s = SolveStage(files, solver::testing::ShippedPictureSizes(), c.Stage, settings);
    EXPECT_EQ(s.Status, c.Status) << s.Summary;
    EXPECT_NE(s.Summary.find(c.Says), std::string::npos) << s.Summary;
    EXPECT_TRUE(s.ReplayText.empty());
  }
}

TEST(SolverReplayKeys, HeldKeysBecomePressesAndReleasesInTheirFrames) {
  KeyInput right;
  right.Right = true;
  KeyInput rightUp = right;
  rightUp.Up = true;
  // Play frames 10, 11, 12: Right, Right + Up, nothing.
  const std::vector<formats::ReplayEvent> keys = KeysForFrames({right, rightUp, KeyInput{}}, 10);
  std::string text;
  for (const formats::ReplayEvent& k : keys) {
    text += formats::FormatReplayEvent(k) + "\n";
  }
  EXPECT_EQ(text, "10 down right\n11 down up\n12 up right\n12 up up\n");

  // Keys still down after the last frame are let go in the frame after it.
  EXPECT_EQ(formats::FormatReplayEvent(KeysForFrames({right}, 5).back()), "6 up right");
}

TEST(SolverPictures, SizesComeFromTheBitmapHeaders) {
  const auto header = [](uint32_t dibSize, int32_t w, int32_t h) {
    std::string b = "BM";
    b.resize(14 + dibSize, '\0');
    const auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) {
        b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
      }
    };
    put32(14, dibSize);
    if (dibSize == 12) {
      b[18] = static_cast<char>(w & 0xFF);
      b[19] = static_cast<char>(w >> 8);
      b[20] = static_cast<char>(h & 0xFF);
      b[21] = static_cast<char>(h >> 8);
    } else {
      put32(18, static_cast<uint32_t>(w));
      put32(22, static_cast<uint32_t>(h));
    }
    return b;
  };
  struct Case {
    const char* Name;
    std::string Bytes;
    bool Ok;
    PictureSize Size;
  };
  const Case cases[] = {
      {"info header", header(40, 32, 39), true, {32, 39}},
      {"top row first", header(40, 50, -120), true, {50, 120}},
      {"core header", header(12, 800, 600), true, {800, 600}},
      {"not a bitmap", "PK" + header(40, 32, 39).substr(2), false, {}},
      {"cut short", header(40, 32, 39).substr(0, 30), false, {}},
      {"no width", header(40, 0, 39), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PictureSize size;
    std::string reason;
    EXPECT_EQ(BmpSize(c.Bytes, size, reason), c.Ok) << reason;
    if (c.Ok) {
      EXPECT_EQ(size.Width, c.Size.Width);
      EXPECT_EQ(size.Height, c.Size.Height);
    } else {
      EXPECT_FALSE(reason.empty());
    }
  }

  MemoryFiles files{MemoryFiles::Names::AnyCase};
  files.Put("pic\\ball1.bmp", header(40, 28, 28));
  PictureSizes sizes;
  std::string error;
  EXPECT_FALSE(ReadPictureSizes(files, sizes, error));
  EXPECT_EQ(error, "pic\\W1.bmp: file not found");
}

}  // namespace
}  // namespace zandolin::solver
