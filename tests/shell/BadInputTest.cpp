// Every bad input we know of, through the headless program: a copy of the
// shipped data broken in one way per row, and what the player gets — the
// exit status, the words on standard error (the message box, the file and
// the line) — and that nothing else was written: no dump lines past the
// failure, no new or changed files in the data folder or where the program
// was started. README's "Bad input" table lists the same rows.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/formats/Replay.h"
#include "zandolin/shell/DataFolder.h"
#include "zandolin/testing/PictureFixtures.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using programrun::ReadFile;
using programrun::RunResult;
using programrun::SplitLines;
using programrun::TempDir;
using programrun::WriteFile;
using testing::MakeBmp;
using testing::PutU16;
using testing::PutU32;

constexpr const char* kLevelMessage = "Zandolin: マップデータがおかしいです";
constexpr const char* kSoundMessage = "Zandolin: 効果音ファイルがおかしいです";
// Headless, a message box is written to standard error as "Zandolin: text";
// a picture failure ends the game without one.
constexpr const char* kAnyMessage = "Zandolin: ";

// The lines of a file, changed and written back. Line numbers here count from
// 0 like the level format's; the program reports them from 1.
void EditLines(const fs::path& file, const std::function<void(std::vector<std::string>&)>& edit) {
  std::vector<std::string> lines = SplitLines(ReadFile(file));
  for (std::string& l : lines) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
  }
  edit(lines);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  WriteFile(file, text);
}

std::function<void(const fs::path&)> SetLine(const char* file, size_t index, const char* text) {
  return [=](const fs::path& data) {
    EditLines(data / file, [&](std::vector<std::string>& lines) {
      // A stage without enemies has only the heading: the line is added.
      ASSERT_GE(lines.size(), index) << file;
      lines.resize(std::max(lines.size(), index + 1));
      lines[index] = text;
    });
  };
}

std::function<void(const fs::path&)> AppendLine(const char* file, const char* text) {
  return [=](const fs::path& data) {
    EditLines(data / file, [&](std::vector<std::string>& lines) { lines.emplace_back(text); });
  };
}

std::function<void(const fs::path&)> Remove(const char* file) {
  return [=](const fs::path& data) { ASSERT_TRUE(fs::remove_all(data / file) > 0) << file; };
}

std::function<void(const fs::path&)> Replace(const char* file, const std::string& bytes) {
  return [=](const fs::path& data) { WriteFile(data / file, bytes); };
}

std::function<void(const fs::path&)> MakeDirectory(const char* file) {
  return [=](const fs::path& data) {
    fs::remove(data / file);
    fs::create_directory(data / file);
  };
}

std::function<void(const fs::path&)> FirstBytes(const char* file, size_t n) {
  return [=](const fs::path& data) { WriteFile(data / file, ReadFile(data / file).substr(0, n)); };
}

// A RIFF WAVE header of any format and the given number of zero data bytes.
std::string Wave(uint16_t format, uint16_t bits, uint16_t channels = 1, uint32_t rate = 22050,
                 uint32_t dataBytes = 600) {
  const uint32_t frame = channels * bits / 8U;
  std::string s = "RIFF";
  PutU32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  PutU32(s, 16);
  PutU16(s, format);
  PutU16(s, channels);
  PutU32(s, rate);
  PutU32(s, rate * frame);
  PutU16(s, frame);
  PutU16(s, bits);
  s += "data";
  PutU32(s, dataBytes);
  s.append(dataBytes, '\0');
  return s;
}

// The two headers of a bitmap claiming w x h at 24 bits, and no pixels.
std::string HeaderOnlyBmp(uint32_t w, uint32_t h) {
  std::string s = "BM";
  PutU32(s, 0xFFFFFFFF);
  PutU32(s, 0);
  PutU32(s, 54);
  PutU32(s, 40);
  PutU32(s, w);
  PutU32(s, h);
  PutU16(s, 1);
  PutU16(s, 24);
  PutU32(s, 0);
  PutU32(s, 0);
  PutU32(s, 2835);
  PutU32(s, 2835);
  PutU32(s, 0);
  PutU32(s, 0);
  return s;
}

enum class Expect : uint8_t { Plays, LevelMessage, SoundMessage, PictureHalt };

struct BadInput {
  const char* Name;
  std::function<void(const fs::path& data)> Break;
  Expect Outcome;
  // Words standard error must hold besides the message: the file, the line.
  std::vector<std::string> Err;
  // Keys of the run, as a replay; frames the dump must then hold.
  const char* Keys = "";
  int DumpLines = 0;
};

// Play starts in frame 1 and the game runs on to frame 30.
constexpr const char* kStartPlay = "1 down enter\n2 up enter\n";
constexpr int kPlayFrames = 30;

std::vector<BadInput> Rows() {
  const char* map = "Map1.txt";
  const char* enemy = "Enemy1.txt";
  return {
      // Level files: the message, the file and the line (counted from 1).
      {"MapMissing", Remove(map), Expect::LevelMessage, {"Map1.txt: file not found"}},
      {"EnemyMissing", Remove(enemy), Expect::LevelMessage, {"Enemy1.txt: file not found"}},
      {"MapEmpty", Replace(map, ""), Expect::LevelMessage, {"Map1.txt line 2: missing line"}},
      {"EnemyEmpty", Replace(enemy, ""), Expect::LevelMessage, {"Enemy1.txt: enemy file is empty"}},
      {"MapOnlyParameters",
       [](const fs::path& data) { EditLines(data / "Map1.txt", [](auto& lines) { lines.resize(17); }); },
       Expect::LevelMessage,
       {"Map1.txt: the file has 17 lines"}},
      {"ParameterNotANumber", SetLine(map, 5, "fifty"), Expect::LevelMessage, {"Map1.txt line 6", "'fifty'"}},
      {"ParameterAboveRange", SetLine(map, 1, "2147483648"), Expect::LevelMessage, {"Map1.txt line 2"}},
      {"ParameterBelowRange", SetLine(map, 3, "-2147483649"), Expect::LevelMessage, {"Map1.txt line 4"}},
      {"HexadecimalTooLong", SetLine(map, 9, "$1FFFFFFFF"), Expect::LevelMessage, {"Map1.txt line 10"}},
      {"ParameterTrailingSpace", SetLine(map, 7, "20 "), Expect::LevelMessage, {"Map1.txt line 8"}},
      {"ParameterTab", SetLine(map, 14, "\t800"), Expect::LevelMessage, {"Map1.txt line 15", "\\x09"}},
      {"WallLineBlank", SetLine(map, 18, ""), Expect::LevelMessage, {"Map1.txt line 19", "empty"}},
      {"EnemyLineBlank", SetLine(enemy, 1, ""), Expect::LevelMessage, {"Enemy1.txt line 2", "empty"}},
      {"BlankLineAtTheEnd", AppendLine(enemy, ""), Expect::LevelMessage, {"Enemy1.txt line", "empty"}},
      {"WallTooFewFields",
       SetLine(map, 18, "100,200"),
       Expect::LevelMessage,
       {"Map1.txt line 19", "2 fields"}},
      {"EnemyEmptyField",
       SetLine(enemy, 1, "100,,200,3"),
       Expect::LevelMessage,
       {"Enemy1.txt line 2", "empty"}},
      {"WallFieldNotANumber",
       SetLine(map, 18, "100,abc,1"),
       Expect::LevelMessage,
       {"Map1.txt line 19", "'abc'"}},
      {"EnemyFieldAboveRange",
       SetLine(enemy, 1, "2147483648,0,1"),
       Expect::LevelMessage,
       {"Enemy1.txt line 2", "'2147483648'"}},
      {"MapIsADirectory", MakeDirectory(map), Expect::LevelMessage, {"Map1.txt: file not found"}},
      {"MapOver64Mb",
       [](const fs::path& data) {
         WriteFile(data / "Map1.txt", "huge\n");
         fs::resize_file(data / "Map1.txt", (std::uintmax_t{64} << 20) + 1);
       },
       Expect::LevelMessage,
       {"Map1.txt: larger than the 64 MB a stage file may have"}},
      {"EnemyIsADirectory", MakeDirectory(enemy), Expect::LevelMessage, {"Enemy1.txt: file not found"}},
      // A later stage fails when it is chosen: here by Right on the title
      // in frame 1, which is dumped.
      {"LaterStageBroken",
       [](const fs::path& data) {
         fs::copy_file(data / "Map1.txt", data / "Map2.txt", fs::copy_options::overwrite_existing);
         fs::copy_file(data / "Enemy1.txt", data / "Enemy2.txt", fs::copy_options::overwrite_existing);
         SetLine("Map2.txt", 5, "x")(data);
       },
       Expect::LevelMessage,
       {"Map2.txt line 6"},
       "1 down right\n",
       1},

      // Kinds without pictures load and are never drawn, hit or moved.
      {"WallKinds0And11",
       [](const fs::path& data) {
         AppendLine("Map1.txt", "150,300,11")(data);
         AppendLine("Map1.txt", "150,300,0")(data);
       },
       Expect::Plays,
       {},
       kStartPlay,
       kPlayFrames},
      {"EnemyKinds0And8",
       [](const fs::path& data) {
         AppendLine("Enemy1.txt", "150,300,8")(data);
         AppendLine("Enemy1.txt", "150,300,0")(data);
       },
       Expect::Plays,
       {},
       kStartPlay,
       kPlayFrames},

      // Pictures end the game at once, without a message; the file and the
      // reason are on standard error.
      {"WallPictureMissing", Remove("pic/W1.bmp"), Expect::PictureHalt, {"pic\\W1.bmp"}},
      {"BallPictureMissing", Remove("pic/ball1.bmp"), Expect::PictureHalt, {"pic\\ball1.bmp"}},
      {"EnemyPictureMissing", Remove("pic/E7.bmp"), Expect::PictureHalt, {"pic\\E7.bmp"}},
      {"TitlePictureMissing", Remove("Menu.bmp"), Expect::PictureHalt, {"Menu.bmp"}},
      {"PictureFolderMissing", Remove("pic"), Expect::PictureHalt, {"pic\\E1.bmp"}},
      {"PictureEmpty", Replace("pic/W2.bmp", ""), Expect::PictureHalt, {"pic\\W2.bmp", "not a bitmap"}},
      {"PictureTruncated", FirstBytes("pic/W3.bmp", 100), Expect::PictureHalt, {"pic\\W3.bmp", "ends"}},
      {"PictureHeaderCut", FirstBytes("pic/E1.bmp", 30), Expect::PictureHalt, {"pic\\E1.bmp", "header"}},
      {"Bmp1Bit",
       Replace("pic/W4.bmp", MakeBmp(8, 8, 1, {})),
       Expect::PictureHalt,
       {"pic\\W4.bmp", "1 bits"}},
      {"Bmp4Bit",
       Replace("pic/W5.bmp", MakeBmp(8, 8, 4, {})),
       Expect::PictureHalt,
       {"pic\\W5.bmp", "4 bits"}},
      {"Bmp16BitLoads",
       Replace("pic/W6.bmp", testing::SolidBmp(32, 32, 0x808080, 16)),
       Expect::Plays,
       {},
       kStartPlay,
       kPlayFrames},
      {"BmpRunLength",
       Replace("pic/W7.bmp", MakeBmp(2, 2, 8, {1, 1, 1, 1}, false, 1)),
       Expect::PictureHalt,
       {"pic\\W7.bmp", "run-length"}},
      {"BmpHuge",
       Replace("pic/W8.bmp", HeaderOnlyBmp(100000, 100000)),
       Expect::PictureHalt,
       {"pic\\W8.bmp", "larger than"}},
      {"BmpHugest",
       Replace("pic/W9.bmp", HeaderOnlyBmp(0x7FFFFFFF, 0x7FFFFFFF)),
       Expect::PictureHalt,
       {"pic\\W9.bmp", "larger than"}},
      {"BmpOverThePixelBudget",
       Replace("pic/W1.bmp", HeaderOnlyBmp(16384, 16384)),
       Expect::PictureHalt,
       {"pic\\W1.bmp: picture of 16384 x 16384 has more than the 16777216 pixels a picture may have"}},
      {"BmpNoPixels",
       Replace("pic/W10.bmp", MakeBmp(0, 0, 24, {})),
       Expect::PictureHalt,
       {"pic\\W10.bmp", "no pixels"}},
      {"PictureIsADirectory", MakeDirectory("pic/W1.bmp"), Expect::PictureHalt, {"pic\\W1.bmp"}},

      // Sound effects: the message, then the file and the reason.
      {"WaveMissing", Remove("wave/S1.wav"), Expect::SoundMessage, {"wave\\S1.wav"}},
      {"WaveFolderMissing", Remove("wave"), Expect::SoundMessage, {"wave\\S0.wav"}},
      {"WaveEmpty", Replace("wave/S0.wav", ""), Expect::SoundMessage, {"wave\\S0.wav", "not a RIFF WAVE"}},
      {"WaveTruncated", FirstBytes("wave/S1.wav", 30), Expect::SoundMessage, {"wave\\S1.wav", "truncated"}},
      {"WaveDataCut",
       [](const fs::path& data) { WriteFile(data / "wave/S0.wav", Wave(1, 16).substr(0, 200)); },
       Expect::SoundMessage,
       {"wave\\S0.wav", "truncated data"}},
      {"Wave24Bit", Replace("wave/S0.wav", Wave(1, 24)), Expect::SoundMessage, {"wave\\S0.wav", "24-bit"}},
      {"WaveFloat", Replace("wave/S1.wav", Wave(3, 32)), Expect::SoundMessage, {"wave\\S1.wav", "float"}},
      {"WaveDataChunkOfAGigabyte",
       Replace("wave/S0.wav",
               [] {
                 std::string s = Wave(1, 16, 1, 22050, 70000);
                 s.replace(40, 4, std::string("\0\0\0\x40", 4));
                 return s;
               }()),
       Expect::SoundMessage,
       {"wave\\S0.wav", "data chunk of 1073741824 bytes is larger than any effect may be"}},
      {"WaveIsADirectory", MakeDirectory("wave/S0.wav"), Expect::SoundMessage, {"wave\\S0.wav"}},
  };
}

// Every file under a folder with its size and contents, to see that a run
// changed nothing.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    files[fs::relative(e.path(), root).string()] = e.is_regular_file() ? ReadFile(e.path()) : "<folder>";
  }
  return files;
}

void PrintTo(const BadInput& row, std::ostream* os) { *os << row.Name; }

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, GivesTheDocumentedOutcomeAndWritesNothingElse) {
  const BadInput& row = GetParam();
  TempDir temp;
  const fs::path data = temp.Path() / "data";
  fs::copy(ZANDOLIN_DATA_DIR, data, fs::copy_options::recursive);
  row.Break(data);
  if (::testing::Test::HasFatalFailure()) {
    return;
  }
  const auto dataBefore = Snapshot(data);

  std::vector<std::string> args{"--headless", "--data", data.string(), "--dump", "dump.jsonl"};
  if (*row.Keys != '\0') {
    WriteFile(temp.Path() / "keys.txt", row.Keys);
    args.insert(args.end(), {"--replay", "keys.txt"});
  }
  args.insert(args.end(), {"--frames", std::to_string(row.DumpLines > 0 ? row.DumpLines : 5)});
  const RunResult r = programrun::RunProgram(temp.Path(), args);

  switch (row.Outcome) {
    case Expect::Plays:
      EXPECT_EQ(r.Status, 0);
      EXPECT_EQ(r.Err, "");
      break;
    case Expect::LevelMessage:
      EXPECT_EQ(r.Status, 1);
      EXPECT_NE(r.Err.find(kLevelMessage), std::string::npos) << r.Err;
      break;
    case Expect::SoundMessage:
      EXPECT_EQ(r.Status, 1);
      EXPECT_NE(r.Err.find(kSoundMessage), std::string::npos) << r.Err;
      break;
    case Expect::PictureHalt:
      EXPECT_EQ(r.Status, 3);
      EXPECT_EQ(r.Err.find(kAnyMessage), std::string::npos) << r.Err;
      break;
  }
  for (const std::string& words : row.Err) {
    EXPECT_NE(r.Err.find(words), std::string::npos) << "\"" << words << "\" not in: " << r.Err;
  }
  // Failures say what went wrong in one or two lines, not a flood.
  EXPECT_LE(SplitLines(r.Err).size(), 2U) << r.Err;
  EXPECT_EQ(r.Out, "");

  EXPECT_EQ(SplitLines(ReadFile(temp.Path() / "dump.jsonl")).size(), static_cast<size_t>(row.DumpLines));
  EXPECT_TRUE(Snapshot(data) == dataBefore) << "the run changed the data folder";
  std::vector<std::string> left;
  for (const fs::directory_entry& e : fs::directory_iterator(temp.Path())) {
    left.push_back(e.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected{"data", "dump.jsonl", "stderr", "stdout"};
  if (*row.Keys != '\0') expected.emplace_back("keys.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<BadInput>& p) {
                           return std::string(p.param.Name);
                         });

// Rows that need something other than a broken copy of the data.

TEST(BadInputOtherTest, MissingDataFolderIsABadCommandLine) {
  TempDir temp;
  const RunResult r = programrun::RunProgram(
      temp.Path(), {"--headless", "--data", (temp.Path() / "nowhere").string(), "--dump", "dump.jsonl"});
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("nowhere: cannot change into the data folder"), std::string::npos) << r.Err;
  EXPECT_EQ(ReadFile(temp.Path() / "dump.jsonl"), "");
}

TEST(BadInputOtherTest, UnreadableDataFolderIsABadCommandLine) {
  TempDir temp;
  const fs::path locked = temp.Path() / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::none);
  if (::access(locked.c_str(), X_OK) == 0) {
    fs::permissions(locked, fs::perms::owner_all);
    GTEST_SKIP() << "running as a user that enters folders without permission (root?)";
  }
  const RunResult r = programrun::RunProgram(temp.Path(), {"--headless", "--data", locked.string()});
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("locked: cannot change into the data folder: Permission denied"), std::string::npos)
      << r.Err;
}

TEST(BadInputOtherTest, UnreadableLevelFile) {
  TempDir temp;
  const fs::path data = temp.Path() / "data";
  fs::copy(ZANDOLIN_DATA_DIR, data, fs::copy_options::recursive);
  fs::permissions(data / "Enemy1.txt", fs::perms::none);
  // Root reads every file whatever its permissions say; the row cannot be
  // shown then.
  if (const int fd = ::open((data / "Enemy1.txt").c_str(), O_RDONLY); fd >= 0) {
    ::close(fd);
    GTEST_SKIP() << "running as a user that reads files without read permission (root?)";
  }
  const RunResult r =
      programrun::RunProgram(temp.Path(), {"--headless", "--data", data.string(), "--dump", "dump.jsonl"});
  fs::permissions(data / "Enemy1.txt", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find(kLevelMessage), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("Enemy1.txt: is there but cannot be read"), std::string::npos) << r.Err;
  EXPECT_EQ(ReadFile(temp.Path() / "dump.jsonl"), "");
}

// The player's surroundings rather than the game's files: where the data is
// looked for, the player's folders, the disk the recording goes to.

// Started in an empty folder with no --data: the search's message, naming
// every place it looked, or the game where ZANDOLIN_DATA points.
TEST(BadInputOtherTest, DataFoundNowhereNamesEveryPlaceTried) {
  const std::filesystem::path installed = InstalledDataSearch().Installed;
  if (HoldsGameFiles(installed)) {
    GTEST_SKIP() << "the game is installed in " << installed << ", so it is found there";
  }
  TempDir temp;
  const RunResult r = programrun::RunProgram(temp.Path(), {"--headless", "--dump", "dump.jsonl"},
                                             {{"SDL_AUDIODRIVER", "dummy"}, {"ZANDOLIN_DATA", ""}});
  EXPECT_EQ(r.Status, 3);
  EXPECT_NE(r.Err.find("zandolin: cannot find the game's files (Menu.bmp and Map1.txt); looked in " +
                       temp.Path().string() + " (the current folder), "),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find(installed.string() + " (where it was installed)"), std::string::npos) << r.Err;
  EXPECT_EQ(SplitLines(r.Err).size(), 1U) << r.Err;
  EXPECT_EQ(ReadFile(temp.Path() / "dump.jsonl"), "");
}

TEST(BadInputOtherTest, DataVariableMissingWarnsAndPlaysFromTheCurrentFolder) {
  TempDir temp;
  const fs::path data = temp.Path() / "data";
  fs::copy(ZANDOLIN_DATA_DIR, data, fs::copy_options::recursive);
  const RunResult r = programrun::RunProgram(
      data, {"--headless", "--frames", "3", "--dump", (temp.Path() / "dump.jsonl").string()},
      {{"SDL_AUDIODRIVER", "dummy"}, {"ZANDOLIN_DATA", (temp.Path() / "gone").string()}});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "zandolin: ZANDOLIN_DATA=" + (temp.Path() / "gone").string() +
                       ": cannot use the data folder: No such file or directory; looking elsewhere\n");
  EXPECT_EQ(SplitLines(ReadFile(temp.Path() / "dump.jsonl")).size(), 3U);
}

TEST(BadInputOtherTest, DataVariableIsUsedLikeDataOption) {
  TempDir temp;
  const fs::path data = temp.Path() / "data";
  fs::copy(ZANDOLIN_DATA_DIR, data, fs::copy_options::recursive);
  fs::remove(data / "pic" / "W3.bmp");
  // The broken copy it names reports its broken file; no other copy plays.
  const RunResult r =
      programrun::RunProgram(temp.Path(), {"--headless", "--frames", "3"},
                             {{"SDL_AUDIODRIVER", "dummy"}, {"ZANDOLIN_DATA", data.string()}});
  EXPECT_EQ(r.Status, 3);
  EXPECT_NE(r.Err.find("pic\\W3.bmp: cannot be opened or read"), std::string::npos) << r.Err;
}

// The program in a folder it may not write (as an installed one is), with
// the player's state home where a file is: the device log is not kept, one
// warning says so, and the game plays.
TEST(BadInputOtherTest, StateHomeOnAFileCostsOneWarning) {
  TempDir temp;
  const fs::path bin = temp.Path() / "bin";
  fs::create_directory(bin);
  fs::copy_file(ZANDOLIN_BINARY, bin / "zandolin");
  fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
  WriteFile(temp.Path() / "state", "not a folder");
  const RunResult r = programrun::RunProgram(
      temp.Path(), {"--headless", "--data", ZANDOLIN_DATA_DIR, "--frames", "3"},
      {{"SDL_AUDIODRIVER", "dummy"}, {"XDG_STATE_HOME", (temp.Path() / "state").string()}},
      (bin / "zandolin").string());
  fs::permissions(bin, fs::perms::owner_all);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "zandolin: " + (temp.Path() / "state" / "zandolin").string() + ": cannot be made, " +
                       (temp.Path() / "state").string() +
                       " is a file, not a folder; the device log is not kept\n");
  EXPECT_FALSE(fs::exists(bin / "DGCarad_DebugLog.txt")) << "the log was written beside a read-only program";
  EXPECT_EQ(ReadFile(temp.Path() / "state"), "not a folder");
}

// A disk that fills while a session is recorded, made by a file size limit:
// one warning, the game plays on to its end, and the recording holds the
// session up to there (its torn last line skipped when it is read).
TEST(BadInputOtherTest, DiskFullWhileRecording) {
  TempDir temp;
  const std::vector<std::string> args{"--headless", "--data", ZANDOLIN_DATA_DIR, "--random-keys", "7",
                                      "--frames",   "2000",   "--record",        "keys.replay"};
  // Without SIGXFSZ ignored the limit would kill the program, which a full
  // disk never does.
  const RunResult full = programrun::RunProgram(temp.Path(), args, {{"SDL_AUDIODRIVER", "dummy"}},
                                                ZANDOLIN_BINARY, "trap '' XFSZ; ulimit -f 2;");
  EXPECT_EQ(full.Status, 0) << full.Err;
  EXPECT_EQ(full.Err,
            "zandolin: keys.replay: cannot write the recording: File too large; the game plays on "
            "without recording\n");
  const std::string cut = ReadFile(temp.Path() / "keys.replay");
  EXPECT_LE(cut.size(), 1024U);

  TempDir whole;
  ASSERT_EQ(programrun::RunProgram(whole.Path(), args).Status, 0);
  const std::string all = ReadFile(whole.Path() / "keys.replay");
  ASSERT_GT(all.size(), 2048U) << "the session is too short to fill the limit";
  EXPECT_EQ(all.substr(0, cut.size()), cut);
  formats::ReplayError error;
  const auto file = formats::ParseReplayFile(cut, error);
  ASSERT_TRUE(file) << error.Line << ": " << error.Reason;
  EXPECT_EQ(file->Mode, formats::ReplayMode::Full);
  // Every whole line but the mode line is an event (a torn last line may
  // read as one too: "12 down 6" of "12 down 65").
  const std::string lines = cut.substr(0, cut.rfind('\n') + 1);
  const auto wholeLines = formats::ParseReplayFile(lines, error);
  ASSERT_TRUE(wholeLines) << error.Line << ": " << error.Reason;
  EXPECT_EQ(wholeLines->Events.size() + 1, static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')));
}

}  // namespace
}  // namespace zandolin::shell
