// progress.ini on the disk and the records play keeps in it: what a broken,
// huge or newer file costs, two games writing at once, and a clear taken
// from the world's card into the file and back onto the title.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/formats/Progress.h"
#include "zandolin/shell/ProgressStore.h"
#include "zandolin/shell/StageRecords.h"
#include "zandolin/testing/MemoryFiles.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using formats::StageClear;
using formats::StageProgress;
using programrun::ReadFile;
using programrun::TempDir;
using programrun::WriteFile;

// Sixteen hexadecimal digits, the same shape as the keys the threaded test below builds. The stage
// headings in the broken and newer files use this key too, so lookups by kKey find what those
// files hold.
constexpr const char* kKey = "0123456789abcdef";

// Each test gets its own fixture object and so its own empty folder. The members depend on their
// order: dir must exist before file is built from it, and file before bak. The "zandolin"
// subfolder is not made here, so a test that writes the file itself has to create it first;
// WriteFile would otherwise fail without a word.
class ProgressStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path file = dir.Path() / "zandolin" / "progress.ini";
  std::string bak = file.string() + ".bak";
  std::vector<std::string> messages;
  std::string error;

  // Lists everything in the folder, so a leftover temporary or backup shows up in a comparison.
  // The names are sorted because directory iteration has no fixed order. The folder must exist, or
  // the iterator throws.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Parses the file anew on each call, independent of what a store holds in memory. A missing file
  // reads as empty text, and the parser's complaints are dropped.
  formats::Progress OnDisk() { return formats::ParseProgress(ReadFile(file)).Values; }
};

TEST_F(ProgressStoreTest, NoFileIsNoProgressAndTheFirstClearMakesFolderAndFile) {
  ProgressStore store = ProgressStore::Load(file, messages);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(store.Values().Stages.empty());
  ASSERT_TRUE(store.RecordClear(kKey, {700, 500, 1, "a.replay"}, error)) << error;
  EXPECT_EQ(OnDisk().Stages.at(kKey), (StageProgress{true, 700, 500, 1, "a.replay"}));
  EXPECT_EQ(Files(), std::vector<std::string>{"progress.ini"}) << "no backup of a good file, no temporary";
}

TEST_F(ProgressStoreTest, ABrokenFileIsNamedByLineKeptAsBakAndItsGoodStagesKept) {
  fs::create_directories(file.parent_path());
  // The bad value sits on the fourth line (version, heading, cleared, best-frames), which is where
  // the ":4:" expected below comes from.
  const std::string original =
      std::string("version = 1\n[stage ") + kKey + "]\ncleared = yes\nbest-frames = lots\n";
  WriteFile(file, original);
  ProgressStore store = ProgressStore::Load(file, messages);
  ASSERT_EQ(messages.size(), 2U);
  // rfind with position 0 can only match at the start, so this checks that the message begins with
  // the file and line.
  EXPECT_EQ(messages[0].rfind(file.string() + ":4: not a value for best-frames", 0), 0U) << messages[0];
  EXPECT_NE(messages[1].find(bak), std::string::npos) << messages[1];
  EXPECT_TRUE(store.Values().Stages.at(kKey).Cleared);
  EXPECT_FALSE(fs::exists(bak)) << "reading never writes";

  ASSERT_TRUE(store.RecordClear("fedcba9876543210", {10, 1, 0, ""}, error)) << error;
  EXPECT_EQ(ReadFile(bak), original);
  // Two stages: the one salvaged from the broken file, still marked cleared although its
  // best-frames was unusable, and the one just recorded.
  EXPECT_EQ(OnDisk().Stages.size(), 2U);
  // Once kept, the backup is the broken file, not a later good one.
  ASSERT_TRUE(store.RecordClear(kKey, {5, 1, 0, ""}, error)) << error;
  EXPECT_EQ(ReadFile(bak), original);
}

TEST_F(ProgressStoreTest, AHugeFileIsNotReadAndBecomesTheBackup) {
  fs::create_directories(file.parent_path());
  // 10 << 20 is 10,485,760 bytes, ten times the limit the message names.
  const std::string huge(10U << 20, 'x');
  WriteFile(file, huge);
  ProgressStore store = ProgressStore::Load(file, messages);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(messages[0].find("more than the 1 MB a progress file may have"), std::string::npos)
      << messages[0];
  ASSERT_TRUE(store.RecordClear(kKey, {5, 1, 0, ""}, error)) << error;
  EXPECT_EQ(fs::file_size(bak), huge.size());
  // Only the new clear is there, as nothing was taken from the huge file.
  EXPECT_EQ(OnDisk().Stages.size(), 1U);
}

TEST_F(ProgressStoreTest, ANewerGamesFileIsNeverWrittenOver) {
  fs::create_directories(file.parent_path());
  const std::string newer = "version = 7\n[stage 0123456789abcdef]\nsomething = new\n";
  WriteFile(file, newer);
  ProgressStore store = ProgressStore::Load(file, messages);
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_NE(messages[0].find("newer version"), std::string::npos);
  // The refusal comes back as false plus a reason in error, while the store's values in memory
  // still take the clear, as the last check shows.
  EXPECT_FALSE(store.RecordClear(kKey, {5, 1, 0, ""}, error));
  EXPECT_NE(error.find("newer version"), std::string::npos);
  EXPECT_EQ(ReadFile(file), newer);
  EXPECT_TRUE(store.Values().Stages.at(kKey).Cleared) << "the clear still counts in this session";
}

TEST_F(ProgressStoreTest, TwoGamesAtOnceKeepEachOthersRecords) {
  // Both stores load before either writes, so each starts with no stages. The second can only keep
  // the first's record by merging with what is on the disk when it writes.
  ProgressStore first = ProgressStore::Load(file, messages);
  ProgressStore second = ProgressStore::Load(file, messages);
  ASSERT_TRUE(first.RecordClear(kKey, {900, 100, 3, "first.replay"}, error)) << error;
  ASSERT_TRUE(second.RecordClear("fedcba9876543210", {50, 600, 0, ""}, error)) << error;
  ASSERT_TRUE(second.RecordClear(kKey, {950, 650, 1, "second.replay"}, error)) << error;
  const formats::Progress disk = OnDisk();
  EXPECT_EQ(disk.Stages.size(), 2U);
  // Each figure is merged on its own: the fewer frames (900 against 950), the higher life (650
  // against 100) and the lower third number (1 against 3). The replay name stays with the run that
  // has the best frames, hence "first.replay".
  EXPECT_EQ(disk.Stages.at(kKey), (StageProgress{true, 900, 650, 1, "first.replay"}));
}

// Games really at once: each writes its own stages as fast as it can. One
// that read the file before another replaced it, or swept away the other's
// half-written temporary as a leftover, would lose a clear.
TEST_F(ProgressStoreTest, GamesWritingAtTheSameMomentLoseNoClear) {
  constexpr int kGames = 4;
  constexpr int kClearsEach = 25;
  // Sized before the threads start, and each thread touches only its own element, so no lock is
  // needed.
  std::vector<std::string> errors(kGames);
  std::vector<std::thread> games;
  for (int game = 0; game < kGames; ++game) {
    // game is captured by value because the loop goes on changing it while the thread runs. The
    // rest is captured by reference, which holds because the threads are joined before those
    // locals go.
    games.emplace_back([&, game] {
      // A list of its own for each thread; sharing the fixture's messages would be a data race.
      std::vector<std::string> quiet;
      ProgressStore store = ProgressStore::Load(file, quiet);
      for (int clear = 0; clear < kClearsEach; ++clear) {
        // Sixteen digits and the terminating zero. Game 2, clear 10 gives "000000020000000a", so
        // no two clears share a stage and the final count must be 4 * 25 = 100.
        char key[17];
        std::snprintf(key, sizeof key, "%08x%08x", game, clear);
        std::string why;
        if (!store.RecordClear(key, {100 + clear, 1, 0, ""}, why) && errors[game].empty()) {
          errors[game] = why;
        }
      }
    });
  }
  // Joining comes first: errors and the file are only settled once the threads have ended.
  for (std::thread& t : games) t.join();
  for (const std::string& e : errors) EXPECT_EQ(e, "");
  EXPECT_EQ(OnDisk().Stages.size(), static_cast<std::size_t>(kGames * kClearsEach));
  EXPECT_EQ(Files(), std::vector<std::string>{"progress.ini"});
}

TEST_F(ProgressStoreTest, AFolderInTheFilesPlaceIsSaidAndPlayGoesOn) {
  // Makes a folder named progress.ini, so the path exists but can be neither read nor replaced as
  // a file.
  fs::create_directories(file);
  ProgressStore store = ProgressStore::Load(file, messages);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_FALSE(store.RecordClear(kKey, {5, 1, 0, ""}, error));
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_TRUE(store.Values().Stages.at(kKey).Cleared);
}

// Two stages in memory; the world as the card leaves it.
class StageRecordsTest : public ProgressStoreTest {
 protected:
  testing::MemoryFiles files;
  World g;

  // The title lies between "Stage 1 " and " -- gravity" in the first line of Map1.txt; Map2.txt
  // has an empty first line and so no name.
  void SetUp() override {
    files.Put("Map1.txt", "Stage 1 Green Meadow -- gravity\n40\n");
    files.Put("Enemy1.txt", "0\n");
    files.Put("Map2.txt", "\n40\n");
    files.Put("Enemy2.txt", "0\n");
    g.Mode = GameMode::Full;
    g.StageCount = 2;
  }
  // The key is made from the text of both the map and the enemy file, so a change to either gives
  // another key. Both files must be present, as the results of Read are dereferenced unchecked.
  std::string KeyOf(int stage) {
    const std::string n = std::to_string(stage);
    return formats::StageKey(*files.Read("Map" + n + ".txt"), *files.Read("Enemy" + n + ".txt"));
  }
  // Plays one frame before the results appear, so each call is a new passage from Play to Results.
  // The card's first three numbers are the ones that end up in the stage's record.
  void Clear(StageRecords& records, int32_t stage, int32_t frames) {
    g.StageNo = stage;
    g.State = GameState::Play;
    records.AfterFrame(g, "x.replay");
    g.Card = ResultsCard{frames, 321, 2, 0, true, 0};
    g.State = GameState::Results;
    // The card stays up for many frames; the clear counts once.
    for (int i = 0; i < 5; ++i) records.AfterFrame(g, "x.replay");
  }
};

TEST_F(StageRecordsTest, AClearIsWrittenOnceAndShownOnTheTitle) {
  StageRecords records(files, ProgressStore::Load(file, messages));
  records.FillBestTimes(g);
  // One entry per stage, stage 1 at index 0; 0 means no best time yet.
  EXPECT_EQ(g.BestFrames, (std::vector<int32_t>{0, 0}));
  const presentation::StageSummary before = records.SummaryFor(1, 2);
  EXPECT_EQ(before.Name, "Green Meadow");
  EXPECT_FALSE(before.Cleared);
  EXPECT_EQ(before.ClearedCount, 0);
  EXPECT_EQ(records.SummaryFor(2, 2).Name, "") << "a map that names nothing";

  Clear(records, 1, 1234);
  EXPECT_EQ(OnDisk().Stages.at(KeyOf(1)), (StageProgress{true, 1234, 321, 2, "x.replay"}));
  const presentation::StageSummary after = records.SummaryFor(1, 2);
  EXPECT_TRUE(after.Cleared);
  EXPECT_EQ(after.BestFrames, 1234);
  EXPECT_EQ(after.BestLife, 321);
  EXPECT_EQ(after.ClearedCount, 1);

  // The next session starts from what the file kept.
  StageRecords next(files, ProgressStore::Load(file, messages));
  World fresh;
  fresh.StageCount = 2;
  next.FillBestTimes(fresh);
  EXPECT_EQ(fresh.BestFrames, (std::vector<int32_t>{1234, 0}));
}

TEST_F(StageRecordsTest, AChangedStageStartsFreshAndTheClassicGameRecordsNothing) {
  StageRecords records(files, ProgressStore::Load(file, messages));
  Clear(records, 2, 99);
  // Only the enemy file changes, yet the clear just recorded for stage 2 is stored under the old
  // key and no longer matches.
  files.Put("Enemy2.txt", "1\n0,0,1\n");
  StageRecords changed(files, ProgressStore::Load(file, messages));
  EXPECT_FALSE(changed.SummaryFor(2, 2).Cleared);

  // The earlier clear created the file. With it gone, its existence at the end can only mean that
  // the classic game wrote one.
  fs::remove(file);
  g.Mode = GameMode::Classic;
  StageRecords classic(files, ProgressStore::Load(file, messages));
  Clear(classic, 1, 50);
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace zandolin::shell
