// The ghost's track: stage 1's shipped recording played by the ghost's own
// copy of the game must put the ghost where the program's own run of the
// same recording had the ball, play frame by play frame; a recording that
// holds no such clear gives no ghost at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "PictureHeaders.h"
#include "ProgramRun.h"
#include "zandolin/shell/Ghost.h"
#include "zandolin/testing/MemoryFiles.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using presentation::GhostPose;
using presentation::GhostTrack;
using programrun::WriteFile;

constexpr int kClearState = 2;

// The shipped data in memory, under the names the game asks for.
testing::MemoryFiles ShippedData() {
  testing::MemoryFiles files(testing::MemoryFiles::Names::AnyCase);
  for (const auto& [folder, prefix] :
       {std::pair{fs::path(ZANDOLIN_DATA_DIR), std::string()},
        std::pair{fs::path(ZANDOLIN_DATA_DIR) / "pic", std::string("pic\\")}}) {
    for (const auto& e : fs::directory_iterator(folder)) {
      if (e.is_regular_file())
        files.Put(prefix + e.path().filename().string(), programrun::ReadFile(e.path()));
    }
  }
  return files;
}

class GhostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(stageplay::ReadPictureSizes(files, pictures, error)) << error;
  }

  testing::MemoryFiles files = ShippedData();
  PictureSizes pictures;
  const std::string stage1 = programrun::ReadFile(fs::path(ZANDOLIN_DATA_DIR) / "replays" / "Stage1.replay");
  const std::string recording = "mode full\n" + stage1;
  programrun::TempDir temp;
};

// The ball frame by frame as the program dumps it, up to the card.
struct DumpedRun {
  std::vector<GhostPose> Balls;  // by program frame - 1
  std::size_t ClearFrame = 0;    // the frame that touched the goal
};

DumpedRun RunProgram(const fs::path& dir, const fs::path& replay) {
  const fs::path dump = dir / "dump.jsonl";
  const programrun::RunResult r =
      programrun::RunProgram(dir, {"--headless", "--full", "--data", ZANDOLIN_DATA_DIR, "--replay",
                                   replay.string(), "--frames", "1470", "--dump", dump.string()});
  EXPECT_EQ(r.Status, 0) << r.Err;
  DumpedRun run;
  const std::regex ball("\"state\":([0-9]+).*\"ball\":\\{\"x\":(-?[0-9]+),\"y\":(-?[0-9]+)");
  for (const std::string& line : programrun::SplitLines(programrun::ReadFile(dump))) {
    std::smatch m;
    if (!std::regex_search(line, m, ball)) continue;
    run.Balls.push_back({std::stoi(m[2]), std::stoi(m[3]), 0.0});
    if (run.ClearFrame == 0 && std::stoi(m[1]) == kClearState) run.ClearFrame = run.Balls.size();
  }
  return run;
}

TEST_F(GhostTest, TheTrackIsWhereTheProgramsOwnRunHadTheBallEachPlayFrame) {
  WriteFile(temp.Path() / "stage1.replay", recording);
  const DumpedRun run = RunProgram(temp.Path(), temp.Path() / "stage1.replay");
  ASSERT_GT(run.ClearFrame, 2U) << "the recording clears stage 1 in the full game";
  // Enter in program frame 1 starts play in frame 2.
  const auto frames = static_cast<int32_t>(run.ClearFrame - 1);

  const auto track = ReplayGhost(recording, 1, frames, pictures, files);
  ASSERT_TRUE(track.has_value());
  EXPECT_EQ(track->StageNo, 1);
  ASSERT_EQ(track->Poses.size(), static_cast<std::size_t>(frames));
  for (std::size_t k = 0; k < track->Poses.size(); ++k) {
    const GhostPose& dumped = run.Balls[k + 1];  // play frame k + 1 is program frame k + 2
    ASSERT_EQ(std::pair(track->Poses[k].X, track->Poses[k].Y), std::pair(dumped.X, dumped.Y))
        << "play frame " << k + 1;
  }
}

TEST_F(GhostTest, ARecordingWithoutThatClearGivesNoGhost) {
  const auto track = ReplayGhost(recording, 1, 1, pictures, files);
  ASSERT_FALSE(track.has_value());
  // The time the best clear took, from the recording's own comment.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(stage1, m, std::regex("play frame ([0-9]+)")));
  const int32_t best = std::stoi(m[1]);
  ASSERT_TRUE(ReplayGhost(recording, 1, best, pictures, files).has_value());

  struct Case {
    const char* Name;
    std::string Recording;
    int32_t Stage;
    int32_t Frames;
  };
  const Case cases[] = {
      {"torn before the clear", recording.substr(0, recording.size() / 2), 1, best},
      {"another stage's", recording, 2, best},
      {"a slower clear than the one kept", recording, 1, best + 1},
      {"no time kept", recording, 1, 0},
      {"the classic game's", "mode classic\n" + stage1, 1, best},
      {"older than modes", stage1, 1, best},
      {"not a recording", "mode full\nthis is not a replay\n", 1, best},
      {"empty", "", 1, best},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ReplayGhost(c.Recording, c.Stage, c.Frames, pictures, files).has_value()) << c.Name;
  }
}

TEST_F(GhostTest, AFileThatIsMissingOrAFolderGivesNoGhost) {
  std::smatch m;
  ASSERT_TRUE(std::regex_search(stage1, m, std::regex("play frame ([0-9]+)")));
  const int32_t best = std::stoi(m[1]);
  const fs::path good = temp.Path() / "good.replay";
  WriteFile(good, recording);
  EXPECT_TRUE(ReplayGhostFile(good, 1, best, pictures, files).has_value());
  fs::create_directories(temp.Path() / "folder.replay");
  for (const fs::path& bad : {temp.Path() / "missing.replay", temp.Path() / "folder.replay"}) {
    EXPECT_FALSE(ReplayGhostFile(bad, 1, best, pictures, files).has_value()) << bad;
  }
}

// The ghost is looked for once as play of a stage begins, kept through a
// pause, and let go on the card, so the next play races the newer best.
TEST_F(GhostTest, TheChooserLooksOnceAPlayAndLetsGoOnTheCard) {
  std::smatch m;
  ASSERT_TRUE(std::regex_search(stage1, m, std::regex("play frame ([0-9]+)")));
  const fs::path kept = temp.Path() / "best.replay";
  WriteFile(kept, recording);
  std::vector<int32_t> asked;
  GhostChooser chooser([&](int32_t stageNo) -> std::optional<GhostChooser::Best> {
    asked.push_back(stageNo);
    if (stageNo != 1) return std::nullopt;
    return GhostChooser::Best{std::stoi(m[1]), kept};
  });
  World g;
  g.Mode = GameMode::Full;
  g.Pictures = pictures;
  struct Step {
    GameState State;
    int32_t Stage;
    bool Changed;
    bool Shown;
  };
  const Step steps[] = {
      {GameState::Title, 1, false, false}, {GameState::Play, 1, true, true},
      {GameState::Play, 1, false, true},   {GameState::Pause, 1, false, true},
      {GameState::Play, 1, false, true},   {GameState::Results, 1, true, false},
      {GameState::Play, 2, false, false},  {GameState::Results, 2, false, false},
      {GameState::Play, 1, true, true},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    g.State = steps[i].State;
    g.StageNo = steps[i].Stage;
    EXPECT_EQ(chooser.AfterFrame(g, files), steps[i].Changed) << "step " << i;
    EXPECT_EQ(chooser.Track().has_value(), steps[i].Shown) << "step " << i;
  }
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 1}));

  g.Mode = GameMode::Classic;
  g.State = GameState::Title;
  EXPECT_FALSE(chooser.AfterFrame(g, files)) << "the classic game has no ghost to let go";
}

}  // namespace
}  // namespace zandolin::shell
