// The way between and around the stages, played by the headless runner from
// a replay on small stages written here: the full game's card after a clear,
// its ending, its fall's end with the way back at a checkpoint, and a sign's
// hint; the same keys in the classic game give the design's flow, which
// knows none of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/platform/PngFile.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;

using programrun::Json;
using programrun::WriteFile;

// The states as the dump numbers them.
constexpr int64_t kPlay = 0;
constexpr int64_t kTitle = 1;
constexpr int64_t kClear = 2;
constexpr int64_t kGameOver = 4;
constexpr int64_t kResults = 5;
constexpr int64_t kEnding = 6;

// A map file with the ball at (x, y), gravity 0.4, life drain 1 a frame
// (from 700) and the wall lines given.
std::string MapText(int x, int y, const std::vector<std::string>& walls) {
  std::string text = "g\n40\nj\n90\nd\n50\na\n20\nm\n20\nxy\n" + std::to_string(x) + "\n" +
                     std::to_string(y) + "\nf\n800\nl\n10\nw\n";
  for (const auto& w : walls) text += w + "\n";
  return text;
}

// A floor of six blocks under y 160 with a checkpoint post on its last but
// one block, and nothing to the right: a ball rolling right falls for good.
const std::vector<std::string> kLedge{"0,160,1",   "32,160,1",  "64,160,1",  "96,160,1",
                                      "128,160,1", "160,160,1", "128,128,11"};

class FlowReplay : public ::testing::Test {
 protected:
  programrun::TempDir temp;
  const fs::path& dir = temp.Path();
  const fs::path data = dir / "data";

  void SetUp() override { programrun::CopyPicturesAndWaves(data); }

  void Stage(int n, const std::string& map) {
    WriteFile(data / ("Map" + std::to_string(n) + ".txt"), map);
    WriteFile(data / ("Enemy" + std::to_string(n) + ".txt"), "enemies\n");
  }

  // The dump of a run of `frames` frames of the replay's keys in `mode`.
  std::vector<Json> Play(const std::string& mode, const std::string& keys, int frames,
                         const std::vector<std::string>& extra = {}) {
    WriteFile(dir / "keys.replay", keys);
    const fs::path dump = dir / (mode + ".jsonl");
    std::vector<std::string> args{"--headless", "--data",      data.string(), "--" + mode,
                                  "--replay",   "keys.replay", "--frames",    std::to_string(frames),
                                  "--dump",     dump.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const programrun::RunResult r = programrun::RunProgram(dir, args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    return programrun::ReadDump(dump);
  }
};

int64_t State(const Json& frame) { return frame["state"].AsInt(); }

// The frames' states, each run of one state as state x count.
std::vector<std::pair<int64_t, int>> Runs(const std::vector<Json>& dump) {
  std::vector<std::pair<int64_t, int>> runs;
  for (const Json& f : dump) {
    if (!runs.empty() && runs.back().first == State(f)) {
      ++runs.back().second;
    } else {
      runs.emplace_back(State(f), 1);
    }
  }
  return runs;
}

// Two stages whose goals lie under the ball: each is cleared in its first
// play frame. The full game shows its card for three seconds after each and
// the ending after the last, then the title; the classic game goes straight
// on and wraps to stage 1.
TEST_F(FlowReplay, TheCardAndTheEndingInTheFullGameOnly) {
  Stage(1, MapText(100, 100, {"100,100,7"}));
  Stage(2, MapText(200, 100, {"200,100,7"}));
  const std::string keys = "1 down enter\n2 up enter\n";
  struct Case {
    const char* Mode;
    std::vector<std::pair<int64_t, int>> Runs;
    std::vector<int64_t> Stages;  // of the play frames, in order
  };
  const Case cases[] = {
      {"full",
       {{kPlay, 1},
        {kClear, 1},
        {kResults, 91},
        {kPlay, 1},
        {kClear, 1},
        {kResults, 91},
        {kEnding, 303},
        {kTitle, 11}},
       {1, 2}},
      {"classic", {{kPlay, 1}, {kClear, 1}, {kPlay, 1}, {kClear, 1}, {kPlay, 1}, {kClear, 1}}, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    int frames = 0;
    for (const auto& [state, count] : c.Runs) frames += count;
    const std::vector<Json> dump = Play(c.Mode, keys, frames);
    ASSERT_EQ(static_cast<int>(dump.size()), frames);
    EXPECT_EQ(Runs(dump), c.Runs);
    std::vector<int64_t> stages;
    for (const Json& f : dump) {
      if (State(f) == kPlay) stages.push_back(f["stage"].AsInt());
    }
    EXPECT_EQ(stages, c.Stages);
  }
}

// Rolling off the ledge past its post: the full game ends the fall a screen
// below the stage and brings the ball back on the post with full life after
// the design's fall; the classic game lets it fall until its life is gone and
// goes back to the title.
TEST_F(FlowReplay, AFallEndsAtTheCheckpointInTheFullGameOnly) {
  Stage(1, MapText(64, 127, kLedge));
  const std::string keys = "1 down enter\n2 up enter\n3 down right\n40 up right\n";
  for (const std::string mode : {"full", "classic"}) {
    SCOPED_TRACE(mode);
    const std::vector<Json> dump = Play(mode, keys, 1000);
    size_t lost = 0;
    while (lost < dump.size() && State(dump[lost]) != kGameOver) ++lost;
    ASSERT_LT(lost, dump.size()) << "the ball was never lost";
    size_t after = lost;
    while (after < dump.size() && State(dump[after]) == kGameOver) ++after;
    ASSERT_LT(after, dump.size());
    EXPECT_EQ(after - lost, 60U) << "the design's fall, whole";
    const Json& back = dump[after];
    if (mode == "full") {
      // Lost long before its life ran out: a screen below the lowest wall.
      EXPECT_GT(dump[lost - 1]["ball.life"].AsNumber(), 400.0);
      EXPECT_GT(dump[lost - 1]["ball.y"].AsInt(), 192 + 600);
      EXPECT_EQ(State(back), kPlay);
      // On the post's foot, which is the floor's top: neither above it nor
      // sunk into it.
      EXPECT_EQ(back["ball.x"].AsInt(), 128);
      EXPECT_EQ(back["ball.y"].AsInt(), 160 - 28);
      ASSERT_LT(after + 20, dump.size());
      EXPECT_TRUE(dump[after + 20]["ball.onGround"].AsBool());
      EXPECT_EQ(dump[after + 20]["ball.y"].AsInt(), 160 - 28);
      EXPECT_EQ(back["ball.life"].AsNumber(), 700.0);
    } else {
      EXPECT_LT(dump[lost - 1]["ball.life"].AsNumber(), 1.0) << "lost only when its life ran out";
      EXPECT_EQ(State(back), kTitle);
    }
  }
}

// A sign's hint is written over the field while the ball stands by it: the
// only difference a sign of hint 2 makes to one of no hint is in the hint's
// panel, and in the classic game there is none.
TEST_F(FlowReplay, ASignsHintShowsWhileTheBallIsNearInTheFullGameOnly) {
  const std::string keys = "1 down enter\n2 up enter\n";
  const auto shot = [&](const std::string& mode, int hint) {
    Stage(1, MapText(96, 127,
                     {"0,160,1", "32,160,1", "64,160,1", "96,160,1", "128,160,1",
                      "128,128,12," + std::to_string(hint)}));
    const std::string png = (dir / (mode + std::to_string(hint) + ".png")).string();
    (void)Play(mode, keys, 20, {"--screenshot", "20:" + png});
    std::vector<uint32_t> argb;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(platform::LoadPng(png, argb, w, h, error)) << error;
    EXPECT_EQ(w, 800);
    return argb;
  };
  for (const std::string mode : {"full", "classic"}) {
    SCOPED_TRACE(mode);
    const std::vector<uint32_t> with = shot(mode, 2);
    const std::vector<uint32_t> without = shot(mode, 0);
    ASSERT_EQ(with.size(), 800U * 600U);
    ASSERT_EQ(without.size(), with.size());
    int inPanel = 0;
    int outside = 0;
    for (size_t i = 0; i < with.size(); ++i) {
      if (with[i] == without[i]) continue;
      const size_t x = i % 800;
      const size_t y = i / 800;
      ++(x >= 100 && x < 700 && y >= 50 && y < 120 ? inPanel : outside);
    }
    EXPECT_EQ(outside, 0);
    if (mode == "full") {
      EXPECT_GT(inPanel, 100) << "no hint was written";
    } else {
      EXPECT_EQ(inPanel, 0);
    }
  }
}

}  // namespace
}  // namespace zandolin::shell
