// Every shipped stage loads and can be cleared: each has a replay in
// data/replays, and playing it through the headless program must reach the
// goal of its stage with life to spare and lead on to the next stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/formats/Replay.h"

namespace zandolin::shell {
namespace {

using programrun::Json;
namespace fs = std::filesystem;

constexpr int64_t kStatePlay = 0;
constexpr int64_t kStateClear = 2;
constexpr int64_t kStateGameOver = 4;
// Frames played after the replay's last key: the clear and the frame after it
// come before the last key of a solved replay, a recorded one may end sooner.
constexpr int64_t kMarginFrames = 10;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The stages as the game counts them at start-up: stage 1, then "map2.txt",
// "map3.txt", ... for as long as they exist, in any letter case.
int ShippedStageCount() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(ZANDOLIN_DATA_DIR)) {
    names.insert(Lower(entry.path().filename().string()));
  }
  int count = 1;
  while (names.count("map" + std::to_string(count + 1) + ".txt") != 0) {
    ++count;
  }
  return count;
}

std::vector<int> ShippedStages() {
  std::vector<int> stages;
  for (int n = 1; n <= ShippedStageCount(); ++n) {
    stages.push_back(n);
  }
  return stages;
}

fs::path ReplayOf(int stage) {
  return fs::path(ZANDOLIN_DATA_DIR) / "replays" / ("Stage" + std::to_string(stage) + ".replay");
}

// The frame of the replay's last key event (0 for none, or for a replay the
// game would not read).
int64_t LastEventFrame(const std::string& replay) {
  formats::ReplayError error;
  const auto events = formats::ParseReplay(replay, error);
  EXPECT_TRUE(events) << "line " << error.Line << ": " << error.Reason;
  return events && !events->empty() ? events->back().Frame : 0;
}

class StageReplay : public ::testing::TestWithParam<int> {
 protected:
  // Runs the program headless on the shipped data; the dump, or nothing when
  // the run failed (reported as a test failure naming the stage).
  std::vector<Json> Run(const fs::path& replay, int64_t frames) {
    const fs::path dump = temp_.Path() / "dump.jsonl";
    const programrun::RunResult r = programrun::RunProgram(
        temp_.Path(), {"--headless", "--data", ZANDOLIN_DATA_DIR, "--replay", replay.string(), "--frames",
                       std::to_string(frames), "--dump", dump.string()});
    EXPECT_EQ(r.Status, 0) << r.Err;
    if (r.Status != 0) {
      return {};
    }
    return programrun::ReadDump(dump);
  }

  programrun::TempDir temp_;
};

TEST_P(StageReplay, StageLoadsWhenChosenOnTheTitle) {
  const int stage = GetParam();
  const formats::TitleOpening opening = formats::OpenStage(stage);
  std::string text;
  for (const formats::ReplayEvent& event : opening.Events) {
    text += formats::FormatReplayEvent(event) + "\n";
  }
  const fs::path keys = temp_.Path() / "select.replay";
  programrun::WriteFile(keys, text);
  const std::vector<Json> run = Run(keys, opening.FirstPlayFrame);
  ASSERT_EQ(static_cast<int64_t>(run.size()), opening.FirstPlayFrame) << "stage " << stage << " did not load";
  EXPECT_EQ(run.back()["state"].AsInt(), kStatePlay) << "stage " << stage << " did not start";
  EXPECT_EQ(run.back()["stage"].AsInt(), stage);
  EXPECT_EQ(run.back()["stageCount"].AsInt(), ShippedStageCount());
}

TEST_P(StageReplay, ReplayClearsTheStage) {
  const int stage = GetParam();
  const fs::path replay = ReplayOf(stage);
  SCOPED_TRACE("stage " + std::to_string(stage) + ", replay " + replay.string());
  ASSERT_TRUE(fs::is_regular_file(replay)) << "no replay; make one with zandolin_solve --stage " << stage;
  const int64_t frames = LastEventFrame(programrun::ReadFile(replay)) + kMarginFrames;
  const std::vector<Json> run = Run(replay, frames);
  ASSERT_EQ(static_cast<int64_t>(run.size()), frames);

  const auto clear =
      std::find_if(run.begin(), run.end(), [](const Json& f) { return f["state"].AsInt() == kStateClear; });
  ASSERT_NE(clear, run.end()) << "the goal was never reached";
  const auto clearAt = static_cast<size_t>(clear - run.begin());
  EXPECT_EQ((*clear)["stage"].AsInt(), stage) << "cleared another stage";

  bool played = false;
  for (size_t f = 0; f <= clearAt; ++f) {
    const Json& frame = run[f];
    const int64_t state = frame["state"].AsInt();
    ASSERT_NE(state, kStateGameOver) << "game over in frame " << f + 1;
    EXPECT_GT(frame["ball"]["life"].AsNumber(), 0.0) << "life ran out in frame " << f + 1;
    if (state == kStatePlay) {
      played = true;
      EXPECT_EQ(frame["stage"].AsInt(), stage) << "frame " << f + 1 << " plays another stage";
    }
  }
  EXPECT_TRUE(played);

  ASSERT_LT(clearAt + 1, run.size()) << "the run ends with the clear";
  const Json& after = run[clearAt + 1];
  EXPECT_EQ(after["state"].AsInt(), kStatePlay);
  EXPECT_EQ(after["stage"].AsInt(), stage % ShippedStageCount() + 1) << "the clear leads to the wrong stage";
}

INSTANTIATE_TEST_SUITE_P(Shipped, StageReplay, ::testing::ValuesIn(ShippedStages()),
                         [](const ::testing::TestParamInfo<int>& stageParam) {
                           return "Stage" + std::to_string(stageParam.param);
                         });

}  // namespace
}  // namespace zandolin::shell
