// The seeded random player and a short soak: the shipped stages played by
// random keys through the headless program. scripts/soak.sh runs the long
// form under the sanitizers.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/world/RandomKeys.h"
#include "zandolin/world/UDefs.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using formats::KeyAction;
using programrun::ReadFile;
using programrun::RunResult;
using programrun::SplitLines;
using programrun::TempDir;

TEST(SplitMix64Test, GivesTheReferenceSequence) {
  // Pinned: a seed must replay the same game with any compiler or library.
  SplitMix64 zero(0);
  EXPECT_EQ(zero.Next(), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(zero.Next(), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(zero.Next(), 0x06C45D188009454FULL);
  EXPECT_EQ(SplitMix64(12345).Next(), 0x22118258A9D111A0ULL);
}

TEST(SplitMix64Test, RangesStayInside) {
  SplitMix64 r(99);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = r.Between(4, 7);
    ASSERT_GE(v, 4);
    ASSERT_LE(v, 7);
    seen.insert(v);
    ASSERT_EQ(r.Below(1), 0);
  }
  EXPECT_EQ(seen.size(), 4U);
}

// The title screen as the game runs it: the key latch, fresh presses of Left,
// Right and Enter, and the stage wrap. Play lasts a while and then it is
// back to the title, as after a game over.
struct TitleModel {
  int32_t StageCount = 8;
  int32_t StageNo = 1;
  uint8_t State = gsTitle;
  int32_t LastKey = 0;
  bool KeyHeld = false;
  int PlayFramesLeft = 0;
  int LostPresses = 0;  // title presses of the player that the latch swallowed

  void Deliver(const formats::KeyEvent& e) { LastKey = e.Action == KeyAction::Up ? 0 : e.Key; }

  // Returns the stage that play started on, or 0.
  int32_t RunFrame(bool pressedThisFrame) {
    int32_t started = 0;
    if (State == gsTitle) {
      const bool fresh = !KeyHeld && LastKey != 0;
      if (pressedThisFrame && !fresh) {
        ++LostPresses;
      }
      if (fresh && LastKey == VK_RETURN) {
        State = gsPlay;
        PlayFramesLeft = 40;
        started = StageNo;
      } else if (fresh && (LastKey == VK_LEFT || LastKey == VK_RIGHT)) {
        StageNo += LastKey == VK_LEFT ? -1 : 1;
        if (StageNo < 1) StageNo = StageCount;
        if (StageNo > StageCount) StageNo = 1;
      }
    } else if (--PlayFramesLeft == 0) {
      State = gsTitle;
    }
    KeyHeld = LastKey != 0;
    return started;
  }
};

TEST(RandomKeysTest, TitlePressesAreAllFreshAndReachEveryStage) {
  TitleModel game;
  RandomKeys keys(2024);
  std::map<int32_t, int> starts;
  for (int frame = 0; frame < 40000; ++frame) {
    bool pressed = false;
    const uint8_t shown = game.State;
    for (const formats::KeyEvent& e : keys.ForFrame({game.State, game.StageNo, game.StageCount})) {
      pressed = pressed || e.Action == KeyAction::Down;
      game.Deliver(e);
    }
    if (const int32_t stage = game.RunFrame(pressed && shown == gsTitle); stage != 0) {
      ++starts[stage];
    }
  }
  EXPECT_EQ(game.LostPresses, 0);
  ASSERT_EQ(starts.size(), 8U);
  int total = 0;
  for (const auto& [stage, count] : starts) total += count;
  for (const auto& [stage, count] : starts) {
    // Uniform would be 1/8 of the starts; a stage far below that means the
    // selection does not really spread.
    EXPECT_GT(count * 8 * 3, total) << "stage " << stage;
  }
}

TEST(RandomKeysTest, EveryKeyGoesUpAgainAndPlayUsesAllKeys) {
  RandomKeys keys(7);
  std::map<int32_t, int> down;
  std::map<int32_t, int> balance;
  for (int frame = 0; frame < 20000; ++frame) {
    for (const formats::KeyEvent& e : keys.ForFrame({gsPlay, 1, 1})) {
      if (e.Action == KeyAction::Down) {
        ++down[e.Key];
        ASSERT_EQ(balance[e.Key]++, 0) << "key " << e.Key << " went down twice";
      } else if (e.Action == KeyAction::Up) {
        ASSERT_EQ(balance[e.Key]--, 1) << "key " << e.Key << " went up while up";
      } else {
        ASSERT_EQ(balance[e.Key], 1) << "key " << e.Key << " repeats while up";
      }
    }
  }
  for (const int32_t key : {VK_LEFT, VK_RIGHT, VK_UP, VK_SPACE, VK_RETURN}) {
    EXPECT_GT(down[key], 10) << "key " << key;
  }
}

TEST(RandomKeysTest, SameSeedSameKeysOtherSeedOtherKeys) {
  auto stream = [](uint64_t seed) {
    RandomKeys keys(seed);
    std::string text;
    for (int frame = 0; frame < 3000; ++frame) {
      for (const formats::KeyEvent& e : keys.ForFrame({gsPlay, 1, 1})) {
        text += std::to_string(frame) + ":" + std::to_string(static_cast<int>(e.Action)) + ":" +
                std::to_string(e.Key) + " ";
      }
    }
    return text;
  };
  EXPECT_EQ(stream(5), stream(5));
  EXPECT_NE(stream(5), stream(6));
}

// What a dump says about where a run went.
struct Visits {
  std::map<int, int> States;      // state code -> frames
  std::map<int, int> PlayStages;  // stage -> frames of play on it
  int StageCount = 0;
  int Frames = 0;
};

int IntAfter(std::string_view line, std::string_view key) {
  const size_t at = line.find(key);
  if (at == std::string_view::npos) {
    ADD_FAILURE() << "no " << key << " in " << line.substr(0, 80);
    return -1;
  }
  return std::stoi(std::string(line.substr(at + key.size(), 12)));
}

Visits ReadVisits(const fs::path& dump) {
  Visits v;
  for (const std::string& line : SplitLines(ReadFile(dump))) {
    ++v.Frames;
    const int state = IntAfter(line, "\"state\":");
    ++v.States[state];
    if (state == gsPlay) {
      ++v.PlayStages[IntAfter(line, "\"stage\":")];
    }
    v.StageCount = IntAfter(line, "\"stageCount\":");
  }
  return v;
}

class SoakTest : public ::testing::Test {
 protected:
  TempDir temp;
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
    EXPECT_EQ(r.Err, "");
    const Visits v = ReadVisits(dump);
    EXPECT_EQ(v.Frames, kFrames);
    for (const auto& [state, frames] : v.States) all.States[state] += frames;
    for (const auto& [stage, frames] : v.PlayStages) all.PlayStages[stage] += frames;
    all.StageCount = v.StageCount;
  }
  // Title, play and pause every time; a stage ends one way or the other.
  EXPECT_GT(all.States[gsTitle], 0);
  EXPECT_GT(all.States[gsPlay], kFrames);
  EXPECT_GT(all.States[gsPause], 0);
  EXPECT_GT(all.States[gsClear] + all.States[gsGameOver], 0);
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
  EXPECT_EQ(SplitLines(a).size(), 4000U);
  EXPECT_TRUE(a == ReadFile(dir / "b.jsonl")) << "the replay of the recording plays a different game";
}

}  // namespace
}  // namespace zandolin::shell
