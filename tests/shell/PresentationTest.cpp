// The pictures, the title screen and the effects through the whole program,
// run headless on a copy of the bundled data.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "zandolin/testing/PictureFixtures.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;

using programrun::ReadFile;
using programrun::WriteFile;

// Runs the program from its command line and judges it by what it leaves behind: exit status,
// printed text, a dump of the state after each frame, and screenshots. A test first changes its
// own copy of the data, then calls Start, which writes the key events as a replay file, runs the
// program and collects the results. The order matters, as the program sees just what is in the
// folder when it starts. Two further fixtures run the same steps over tables of game modes and
// broken files.
struct ProgramRun {
  int Status = -1;
  std::string Output;
  std::vector<std::string> Dump;  // one line per frame
};

class PresentationRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = fs::path(::testing::TempDir()) / (std::string("presentation_") + info->name());
    // Clears what an earlier run left. Without this, old stages or dumps could be taken for new
    // ones, and the copy below would fail on files that already exist.
    fs::remove_all(Dir);
    // A parameterized test has a slash in its name, as in EndsTheProgramSayingWhy/MissingTitle, so
    // there can be two levels to make and create_directory would not do.
    fs::create_directories(Dir);
    Data = Dir / "data";
    fs::copy(ZANDOLIN_DATA_DIR, Data, fs::copy_options::recursive);
  }

  // Exactly `count` stages: the shipped stages after stage 1 are removed,
  // then stages 2..count are copies of stage 1.
  void AddStages(int count) {
    for (const auto& entry : fs::directory_iterator(Data)) {
      const std::string name = entry.path().filename().string();
      // rfind at position 0 asks whether the name starts with the word, so files of other kinds
      // are kept.
      if ((name.rfind("Map", 0) == 0 || name.rfind("Enemy", 0) == 0) && name != "Map1.txt" &&
          name != "Enemy1.txt") {
        fs::remove(entry.path());
      }
    }
    // Map and Enemy files are copied in pairs. A count of 3 makes Map2, Map3, Enemy2 and Enemy3; a
    // count of 1 skips the loop and leaves stage 1 alone.
    for (int n = 2; n <= count; ++n) {
      fs::copy_file(Data / "Map1.txt", Data / ("Map" + std::to_string(n) + ".txt"));
      fs::copy_file(Data / "Enemy1.txt", Data / ("Enemy" + std::to_string(n) + ".txt"));
    }
  }

  ProgramRun Start(const std::string& replay, int frames, const std::vector<std::string>& extra = {},
                   const std::string& audioDriver = "dummy") {
    // Written even when there are no keys, so a run without input also goes through the replay
    // option.
    WriteFile(Dir / "replay.txt", replay);
    const fs::path dump = Dir / "dump.txt";
    std::vector<std::string> args{
        "--headless",  "--data",   Data.string(),         "--replay", (Dir / "replay.txt").string(), "--dump",
        dump.string(), "--frames", std::to_string(frames)};
    args.insert(args.end(), extra.begin(), extra.end());
    // The variable tells SDL which audio driver to open. "dummy" plays into nothing, so the tests
    // need no sound device, and another name lets a test make opening the sound fail.
    const programrun::RunResult run = programrun::RunProgram(Dir, args, {{"SDL_AUDIODRIVER", audioDriver}});
    ProgramRun r;
    r.Status = run.Status;
    // Joined so that a test can look for a message without knowing which stream it went to. The
    // order between the two streams is lost.
    r.Output = run.Out + run.Err;
    r.Dump = programrun::SplitLines(ReadFile(dump));
    return r;
  }

  static int Field(const std::string& line, const std::string& name) {
    std::smatch m;
    // The quotes and the colon are part of the pattern, so asking for "stage" does not find
    // "stageCount". Whole numbers are read, with or without a minus sign.
    const std::regex re("\"" + name + "\":(-?[0-9]+)");
    // A field that is not in the line gives -999, a value none of the tests expects, so a missing
    // field fails the comparison instead of passing as 0.
    return std::regex_search(line, m, re) ? std::stoi(m[1]) : -999;
  }

  fs::path Dir;
  fs::path Data;
};

// A key pressed before frame f and released before frame f + 1.
std::string Press(int frame, const char* key) {
  // Press(2, "right") gives the lines "2 down right" and "3 up right".
  return std::to_string(frame) + " down " + key + "\n" + std::to_string(frame + 1) + " up " + key + "\n";
}

TEST_F(PresentationRun, TitleChoosesAmongThreeStagesWithWrapAround) {
  AddStages(3);
  // From stage 1, three presses of Right go to 2, 3 and round to 1; two of Left go round to 3 and
  // back to 2. Enter in frame 12 then starts play on stage 2.
  const std::string replay = Press(2, "right") + Press(4, "right") + Press(6, "right") + Press(8, "left") +
                             Press(10, "left") + Press(12, "enter");
  const ProgramRun r =
      Start(replay, 14,
            {"--screenshot", "3:" + (Dir / "two.png").string(), "--screenshot",
             "5:" + (Dir / "three.png").string(), "--screenshot", "7:" + (Dir / "one.png").string()});
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(r.Dump.size(), 14U) << r.Output;
  EXPECT_EQ(Field(r.Dump[0], "stageCount"), 3);
  // The dump shows the state after each frame; the key acts in its frame.
  const int stageAfter[] = {1, 2, 2, 3, 3, 1, 1, 3, 3, 2, 2, 2, 2, 2};
  // Index f holds the state after frame f + 1, so the Right pressed in frame 2 first shows at
  // index 1.
  for (size_t f = 0; f < 14; ++f) {
    EXPECT_EQ(Field(r.Dump[f], "stage"), stageAfter[f]) << "after frame " << f + 1;
  }
  // State 1 is the title and 0 is play. Index 10 is the last frame before Enter.
  EXPECT_EQ(Field(r.Dump[10], "state"), 1);
  EXPECT_EQ(Field(r.Dump[11], "state"), 0) << "Enter sets play in its frame";
  EXPECT_EQ(Field(r.Dump[13], "state"), 0);
  // Each title frame writes its own label over the same picture.
  const std::string two = ReadFile(Dir / "two.png");
  const std::string three = ReadFile(Dir / "three.png");
  const std::string one = ReadFile(Dir / "one.png");
  ASSERT_FALSE(two.empty());
  // The shots are taken in frames 3, 5 and 7, when stages 2, 3 and 1 are chosen.
  EXPECT_NE(two, three);
  EXPECT_NE(three, one);
}

TEST_F(PresentationRun, TitleWithOneStageKeepsItAndHoldingMovesOnce) {
  AddStages(1);
  // The last Right is pressed in frame 6 and never let go, and the repeats in frames 7 and 8 stand
  // for a held key.
  const std::string replay =
      Press(2, "left") + Press(4, "right") + "6 down right\n7 repeat right\n8 repeat right\n";
  const ProgramRun r = Start(replay, 9);
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(r.Dump.size(), 9U);
  // With a single stage both directions wrap onto stage 1 itself, so no frame may show another
  // number or leave the title.
  for (const std::string& line : r.Dump) {
    EXPECT_EQ(Field(line, "stageCount"), 1);
    EXPECT_EQ(Field(line, "stage"), 1);
    EXPECT_EQ(Field(line, "state"), 1);
  }
}

TEST_F(PresentationRun, StartsSilentlyWithoutASoundDevice) {
  // SDL has no driver of this name, so the sound cannot be opened. The run must still end with
  // status 0 and Enter must still start play.
  const ProgramRun r = Start(Press(2, "enter"), 5, {}, "no-such-driver");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_EQ(r.Dump.size(), 5U);
  EXPECT_EQ(Field(r.Dump[4], "state"), 0);
}

// Which game sounds what, told by the warnings for a missing title track
// and a missing further effect: only a game that would play them looks.
struct SoundsOfAGame {
  // Becomes part of the test's name, so it may hold just letters, digits and underscores.
  const char* Name;
  std::vector<std::string> Flags;
  bool PlaysMusicAndFurtherEffects;
};

class GameSounds : public PresentationRun, public ::testing::WithParamInterface<SoundsOfAGame> {};

TEST_P(GameSounds, MusicAndFurtherEffectsFollowTheGame) {
  const SoundsOfAGame& c = GetParam();
  fs::remove(Data / "music" / "title.ogg");
  fs::remove(Data / "wave" / "jump.wav");
  // A headless run draws only the frames a screenshot shows.
  std::vector<std::string> flags = c.Flags;
  flags.insert(flags.end(), {"--screenshot", "3:" + (Dir / "title.png").string()});
  const ProgramRun r = Start("", 3, flags);
  ASSERT_EQ(r.Status, 0) << r.Output;
  // Compares two yes or no answers, so the test fails both when a warning is missing and when one
  // comes from a game that should not look for the file. The program prints the path with a
  // backslash.
  EXPECT_EQ(r.Output.find("music\\title.ogg") != std::string::npos, c.PlaysMusicAndFurtherEffects)
      << r.Output;
  EXPECT_EQ(r.Output.find("wave\\jump.wav") != std::string::npos, c.PlaysMusicAndFurtherEffects) << r.Output;
}

// The third row shows that the mode alone does not decide: "--looks" brings the music and the
// further effects back to the classic game.
INSTANTIATE_TEST_SUITE_P(
    Modes, GameSounds,
    ::testing::Values(SoundsOfAGame{"Full", {"--full"}, true}, SoundsOfAGame{"Classic", {"--classic"}, false},
                      SoundsOfAGame{"ClassicAskingForLooks", {"--classic", "--looks"}, true}),
    [](const ::testing::TestParamInfo<SoundsOfAGame>& p) { return std::string(p.param.Name); });

struct BrokenFile {
  const char* Name;
  const char* File;  // relative to the data folder; replaced or removed
  // Empty means that the file is removed instead of being written with no content.
  std::string Bytes;
  const char* Says;
};

class BrokenData : public PresentationRun, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenData, EndsTheProgramSayingWhy) {
  const BrokenFile& c = GetParam();
  if (c.Bytes.empty()) {
    fs::remove(Data / c.File);
  } else {
    WriteFile(Data / c.File, c.Bytes);
  }
  const ProgramRun r = Start("", 3);
  // Any status but 0 will do; the reason is checked through the text below.
  EXPECT_NE(r.Status, 0) << r.Output;
  EXPECT_TRUE(r.Dump.empty()) << "no frame runs";
  EXPECT_NE(r.Output.find(c.Says), std::string::npos) << r.Output;
}

// The third number given to MakeBmp is the bits per pixel, here 4 and 64, on either side of the 8
// to 32 that the messages speak of. The last two rows differ in cause but share one message:
// S1.wav is gone, while S0.wav is cut down to the four letters that open a WAV file, with no size
// or format after them.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenData,
    ::testing::Values(
        BrokenFile{"FourBitEnemy", "pic/E3.bmp", zandolin::testing::MakeBmp(8, 8, 4, {}),
                   "pic\\E3.bmp: 4 bits per pixel; fewer than 8 are not supported"},
        BrokenFile{"ThirtyTwoPlusBitWall", "pic/W10.bmp", zandolin::testing::MakeBmp(2, 2, 64, {}),
                   "pic\\W10.bmp: 64 bits per pixel; more than 32"},
        BrokenFile{"MissingTitle", "Menu.bmp", "", "Menu.bmp: cannot be opened or read"},
        BrokenFile{"MissingSecondEffect", "wave/S1.wav", "", "効果音ファイルがおかしいです"},
        BrokenFile{"MalformedFirstEffect", "wave/S0.wav", "RIFF", "効果音ファイルがおかしいです"}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace zandolin::shell
