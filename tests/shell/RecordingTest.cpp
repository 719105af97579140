// Recording a session as a replay: the torn last line a crash leaves, new
// recordings never written over an existing file, and pruning that keeps
// the newest of our recordings and never touches anything else.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/shell/Recording.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using programrun::ReadFile;
using programrun::TempDir;
using programrun::WriteFile;

struct TornCase {
  const char* Name;
  std::string Text;
  int Events;  // -1: refused
};

class TornReplayTest : public ::testing::TestWithParam<TornCase> {};

TEST_P(TornReplayTest, OnlyAnUnfinishedLastLineIsSkipped) {
  formats::ReplayError error;
  const auto events = formats::ParseReplay(GetParam().Text, error);
  if (GetParam().Events < 0) {
    EXPECT_FALSE(events);
  } else {
    ASSERT_TRUE(events) << error.Line << ": " << error.Reason;
    EXPECT_EQ(events->size(), static_cast<size_t>(GetParam().Events));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TornReplayTest,
    ::testing::Values(TornCase{"CutInTheKey", "1 down left\n2 up le", 1},
                      TornCase{"CutAfterTheFrame", "1 down left\n2", 1},
                      TornCase{"ZerosOfAPowerCut", std::string("1 down left\n\0\0\0\0", 16), 1},
                      TornCase{"WholeLastLineWithoutBreak", "1 down left\n2 up left", 2},
                      TornCase{"BadLineWithItsBreak", "1 down left\n2 up le\n", -1},
                      TornCase{"BadLineBeforeTheLast", "1 down le\n2 up left", -1}),
    [](const ::testing::TestParamInfo<TornCase>& p) { return std::string(p.param.Name); });

TEST(ReplayRecorderTest, WritesLinesThatReadBack) {
  TempDir temp;
  std::string error;
  auto recorder = ReplayRecorder::Create((temp.Path() / "r.replay").string(), error);
  ASSERT_TRUE(recorder) << error;
  recorder->Comment("a session");
  recorder->Write({3, {formats::KeyAction::Down, 39}});
  recorder->Write({9, {formats::KeyAction::Up, 39}});
  // Nothing waits in a buffer: the file holds each line once it is written.
  EXPECT_EQ(ReadFile(temp.Path() / "r.replay"), "# a session\n3 down right\n9 up right\n");
  EXPECT_FALSE(recorder->Failed());
}

TEST(ReplayRecorderTest, ANewRecordingNeverReplacesAFile) {
  TempDir temp;
  const std::time_t when = 1800000000;
  WriteFile(temp.Path() / RecordingName(when), "kept");
  std::string error;
  auto recorder = ReplayRecorder::CreateInFolder(temp.Path(), when, error);
  ASSERT_TRUE(recorder) << error;
  EXPECT_EQ(fs::path(recorder->Path()).filename(), RecordingName(when, 2));
  EXPECT_EQ(ReadFile(temp.Path() / RecordingName(when)), "kept");
}

TEST(RecordingNameTest, OnlyOurNamesCount) {
  const std::string name = RecordingName(1800000000);
  EXPECT_TRUE(IsRecordingName(name)) << name;
  EXPECT_TRUE(IsRecordingName(RecordingName(1800000000, 12)));
  for (const char* foreign : {"zandolin-2027-01-15-080000.replay.bak", "my-zandolin-2027-01-15-080000.replay",
                              "zandolin-2027-01-15-0800.replay", "Stage1.replay", "zandolin-latest.replay",
                              "zandolin-2027-01-15-080000-0.replay"}) {
    EXPECT_FALSE(IsRecordingName(foreign)) << foreign;
  }
}

TEST(PruneRecordingsTest, KeepsTheNewestOfOursAndEveryOtherFile) {
  TempDir temp;
  const fs::path& dir = temp.Path();
  const std::time_t start = 1800000000;
  // 60 sessions a minute apart, two of them in one second, written in a
  // shuffled order so the file system's order cannot help.
  std::vector<std::string> ours;
  for (int i = 0; i < 60; ++i) ours.push_back(RecordingName(start + i * 60));
  ours.push_back(RecordingName(start + 59 * 60, 2));
  std::vector<std::string> shuffled = ours;
  std::rotate(shuffled.begin(), shuffled.begin() + 23, shuffled.end());
  for (const std::string& name : shuffled) WriteFile(dir / name, "1 down left\n");
  const std::vector<std::string> foreign{"notes.txt", "Stage1.replay", "zandolin-backup.replay",
                                         RecordingName(start - 60) + ".bak"};
  for (const std::string& name : foreign) WriteFile(dir / name, "mine");
  fs::create_directory(dir / RecordingName(start - 120));  // a folder is not a recording
  // Links named like recordings, the oldest and the newest of all, to a file
  // of the player's elsewhere: they are not recordings, take no place among
  // the kept and are never removed.
  const fs::path outside = dir / "elsewhere";
  fs::create_directory(outside);
  WriteFile(outside / "precious.replay", "mine");
  const std::string oldestLink = RecordingName(start - 180);
  const std::string newestLink = RecordingName(start + 3600);
  fs::create_symlink(outside / "precious.replay", dir / oldestLink);
  fs::create_symlink(outside / "precious.replay", dir / newestLink);

  PruneRecordings(dir, 50);

  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(fs::exists(dir / ours[i]), i >= ours.size() - 50) << ours[i];
  }
  for (const std::string& name : foreign) EXPECT_EQ(ReadFile(dir / name), "mine") << name;
  EXPECT_TRUE(fs::is_directory(dir / RecordingName(start - 120)));
  EXPECT_TRUE(fs::is_symlink(dir / oldestLink));
  EXPECT_TRUE(fs::is_symlink(dir / newestLink));
  EXPECT_EQ(ReadFile(outside / "precious.replay"), "mine");
}

TEST(PruneRecordingsTest, ABestClearsRecordingStaysAndTakesNoPlace) {
  TempDir temp;
  const fs::path& dir = temp.Path();
  const std::time_t start = 1800000000;
  std::vector<std::string> ours;
  for (int i = 0; i < 5; ++i) {
    ours.push_back(RecordingName(start + i * 60));
    WriteFile(dir / ours.back(), "1 down left\n");
  }
  // The oldest holds a best clear; three more sessions follow.
  PruneRecordings(dir, 3, {ours[0]});
  EXPECT_TRUE(fs::exists(dir / ours[0]));
  EXPECT_FALSE(fs::exists(dir / ours[1]));
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(fs::exists(dir / ours[static_cast<size_t>(i)])) << ours[i];
}

TEST(ReplayRecorderTest, ANewRecordingPushesOutNothingByItself) {
  TempDir temp;
  const std::time_t when = 1800000000;
  std::vector<std::string> older;
  for (size_t i = 0; i < kKeptRecordings; ++i) {
    older.push_back(RecordingName(when - 60 * static_cast<std::time_t>(i + 1)));
    WriteFile(temp.Path() / older.back(), "1 down left\n");
  }
  std::string error;
  auto recorder = ReplayRecorder::CreateInFolder(temp.Path(), when, error);
  ASSERT_TRUE(recorder) << error;
  for (const std::string& name : older) EXPECT_TRUE(fs::exists(temp.Path() / name)) << name;
}

}  // namespace
}  // namespace zandolin::shell
