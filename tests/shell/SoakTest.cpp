// A short soak: the shipped stages played by the seeded random player
// through the headless program (the player itself is tested in
// tests/world/RandomKeysTest.cpp). scripts/soak.sh runs the long form under
// the sanitizers.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/world/World.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using programrun::ReadFile;
using programrun::RunResult;
using programrun::SplitLines;
using programrun::TempDir;

// What a dump says about where a run went.
struct Visits {
  std::map<int, int> States;      // state code -> frames
  std::map<int, int> PlayStages;  // stage -> frames of play on it
  int StageCount = 0;
  // One dump line is one frame, so this is the number of lines read.
  int Frames = 0;
};

// Reads the integer that follows the first occurrence of key. Callers pass the key with its quotes
// and colon, so "stage": does not match inside "stageCount":. A missing key fails the test and
// yields -1, and reading goes on; text after the key that does not begin with a number makes
// std::stoi throw.
int IntAfter(std::string_view line, std::string_view key) {
  const size_t at = line.find(key);
  if (at == std::string_view::npos) {
    ADD_FAILURE() << "no " << key << " in " << line.substr(0, 80);
    return -1;
  }
  // Twelve characters hold any 32-bit int with its sign, and std::stoi stops at the first
  // character that is not a digit: from 7,"stage" it takes 7.
  return std::stoi(std::string(line.substr(at + key.size(), 12)));
}

Visits ReadVisits(const fs::path& dump) {
  Visits v;
  for (const std::string& line : SplitLines(ReadFile(dump))) {
    ++v.Frames;
    const int state = IntAfter(line, "\"state\":");
    ++v.States[state];
    // Stages count only in frames of play, so a stage number shown in another state does not pass
    // for a visit.
    if (state == static_cast<int>(GameState::Play)) {
      ++v.PlayStages[IntAfter(line, "\"stage\":")];
    }
    v.StageCount = IntAfter(line, "\"stageCount\":");
  }
  return v;
}

class SoakTest : public ::testing::Test {
 protected:
  TempDir temp;
  // Must stay below temp: members are initialised in the order they are declared, and this one
  // calls into temp.
  const fs::path& dir = temp.Path();

  RunResult Play(const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--headless", "--data", ZANDOLIN_DATA_DIR};
    args.insert(args.end(), extra.begin(), extra.end());
    return programrun::RunProgram(dir, args);
  }
};

TEST_F(SoakTest, RandomPlayOfTheShippedStagesRunsCleanAndGoesEverywhere) {
  constexpr int kFrames = 20000;
  Visits all;
  for (const char* seed : {"1", "2"}) {
    const fs::path dump = dir / (std::string("soak-") + seed + ".jsonl");
    const RunResult r =
        Play({"--random-keys", seed, "--frames", std::to_string(kFrames), "--dump", dump.string()});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // A warning on standard error fails the soak too, even when the exit status is 0.
    EXPECT_EQ(r.Err, "");
    const Visits v = ReadVisits(dump);
    EXPECT_EQ(v.Frames, kFrames);
    for (const auto& [state, frames] : v.States) all.States[state] += frames;
    for (const auto& [stage, frames] : v.PlayStages) all.PlayStages[stage] += frames;
    all.StageCount = v.StageCount;
  }
  // Title, play and pause every time; a stage ends one way or the other.
  EXPECT_GT(all.States[static_cast<int>(GameState::Title)], 0);
  // The two runs sum to 40000 frames, so more than half of them must be play.
  EXPECT_GT(all.States[static_cast<int>(GameState::Play)], kFrames);
  EXPECT_GT(all.States[static_cast<int>(GameState::Pause)], 0);
  EXPECT_GT(
      all.States[static_cast<int>(GameState::Clear)] + all.States[static_cast<int>(GameState::GameOver)], 0);
  // With one stage, one visited stage is enough; with two or more, play must have reached at least
  // two different ones.
  EXPECT_GE(all.PlayStages.size(), std::min<size_t>(static_cast<size_t>(all.StageCount), 2U));
}

TEST_F(SoakTest, RecordedRandomPlayReplaysToTheSameDump) {
  const fs::path rec = dir / "rec.txt";
  const RunResult random = Play({"--random-keys", "31337", "--frames", "4000", "--record", rec.string(),
                                 "--dump", (dir / "a.jsonl").string()});
  ASSERT_EQ(random.Status, 0) << random.Err;
  const RunResult replay =
      Play({"--replay", rec.string(), "--frames", "4000", "--dump", (dir / "b.jsonl").string()});
  ASSERT_EQ(replay.Status, 0) << replay.Err;
  const std::string a = ReadFile(dir / "a.jsonl");
  // Without this count, two empty or equally cut-off dumps would compare equal below.
  EXPECT_EQ(SplitLines(a).size(), 4000U);
  // Compared inside EXPECT_TRUE so that a difference does not print two dumps of 4000 lines.
  EXPECT_TRUE(a == ReadFile(dir / "b.jsonl")) << "the replay of the recording plays a different game";
}

}  // namespace
}  // namespace zandolin::shell
