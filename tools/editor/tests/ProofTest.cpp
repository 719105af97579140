// The proof that a stage can be cleared, run as a process of its own beside
// the editor: found on a stage that can be cleared, stopped at once when asked.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Proof.h"

namespace zandolin::editor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The goal far out of reach keeps the search busy.
std::string Floor(bool reachableGoal) {
  std::string map = "Short\n40\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\nwalls\n0,352,1\n";
  for (int x = 0; x < 16 * 32; x += 32) {
    map += std::to_string(x) + ",384,1\n";
  }
  return map + (reachableGoal ? "416,320,7\n" : "416,-3200,7\n");
}

class ProofRun : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "proof-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::copy(fs::path(ZANDOLIN_DATA_DIR) / "pic", dir / "pic");
    // On disk the goal of stage 1 is out of reach; in the editor's copy it is not.
    std::ofstream(dir / "Map1.txt") << Floor(false);
    std::ofstream(dir / "Enemy1.txt") << "e\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  static bool WaitWhileRunning(Proof& proof, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      proof.Poll();
      if (proof.State() != Proof::Status::Running) {
        return true;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
};

TEST_F(ProofRun, FindsAWayThroughTheStageAsTheEditorHasIt) {
  Proof proof;
  std::string error;
  ASSERT_TRUE(proof.Start(ZANDOLIN_SOLVE_BINARY, dir, 1, Floor(true), "e\n", error)) << error;
  const fs::path folder = proof.Folder();
  ASSERT_TRUE(WaitWhileRunning(proof, 60s));
  EXPECT_EQ(proof.State(), Proof::Status::Found) << proof.Message();
  EXPECT_NE(proof.Message().find("stage 1: cleared at play frame"), std::string::npos) << proof.Message();
  EXPECT_NE(proof.Replay().find("down enter"), std::string::npos);
  // The stage maker's files are not touched by the search.
  EXPECT_FALSE(fs::exists(dir / "replays"));
  std::ifstream map(dir / "Map1.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(map), {}), Floor(false));
  proof.Cancel();
}

TEST_F(ProofRun, AProofAfterAnEditStartsFromTheLastWayFound) {
  // A run of several hundred frames, so the way up to an edit is worth keeping.
  const auto road = [](int goalColumn) {
    std::string map = "Road\n40\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\nwalls\n0,352,1\n";
    for (int x = 0; x < 64 * 32; x += 32) {
      map += std::to_string(x) + ",384,1\n";
    }
    return map + std::to_string(goalColumn * 32) + ",320,7\n";
  };
  Proof proof;
  std::string error;
  ASSERT_TRUE(proof.Start(ZANDOLIN_SOLVE_BINARY, dir, 1, road(50), "e\n", error)) << error;
  ASSERT_TRUE(WaitWhileRunning(proof, 60s));
  ASSERT_EQ(proof.State(), Proof::Status::Found) << proof.Message();
  struct Case {
    const char* Name;
    std::string Map;
    const char* Says;  // in the replay's comment on how it was found
  };
  const Case cases[] = {
      {"nothing changed", road(50), "the earlier proof, which the edit did not change"},
      // The old way reaches where the goal was: the search starts shortly before.
      {"the goal a tile further", road(51), "of the earlier proof"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(proof.Start(ZANDOLIN_SOLVE_BINARY, dir, 1, c.Map, "e\n", error)) << error;
    ASSERT_TRUE(WaitWhileRunning(proof, 60s));
    ASSERT_EQ(proof.State(), Proof::Status::Found) << proof.Message();
    EXPECT_NE(proof.Replay().find(c.Says), std::string::npos) << proof.Replay();
  }
}

TEST_F(ProofRun, StopsAtOnceWhenAskedAndLeavesNothingBehind) {
  fs::path folder;
  {
    Proof proof;
    std::string error;
    ASSERT_TRUE(proof.Start(ZANDOLIN_SOLVE_BINARY, dir, 1, Floor(false), "e\n", error)) << error;
    folder = proof.Folder();
    std::this_thread::sleep_for(300ms);
    proof.Poll();
    EXPECT_EQ(proof.State(), Proof::Status::Running);
    const auto before = std::chrono::steady_clock::now();
    proof.Cancel();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_EQ(proof.State(), Proof::Status::Cancelled);
  }
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists(dir / "pic" / "W1.bmp"));
}

TEST_F(ProofRun, AMissingSolverIsSaidAtOnce) {
  Proof proof;
  std::string error;
  EXPECT_FALSE(proof.Start(dir / "no-such-solver", dir, 1, Floor(true), "e\n", error));
  EXPECT_NE(error.find("no-such-solver"), std::string::npos) << error;
}

}  // namespace
}  // namespace zandolin::editor
