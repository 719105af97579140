// The command line.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zandolin/shell/Options.h"
#include "zandolin/shell/Runner.h"

namespace zandolin::shell {
namespace {

// Feeds argument lists to ParseOptions and checks the values that come out. The list starts after
// the program's name; a good one gives an options value, a bad one gives nothing and puts a reason
// in the error string. A choice that was not made stays unset instead of getting a default, and
// ChooseMode relies on that when it weighs the command line against a replay and the saved
// setting.
TEST(OptionsTest, ReadsEveryOption) {
  std::string error;
  // Mixes the two spellings of a value, "--data d" and "--replay=r.txt". Screenshots may be asked
  // for more than once and keep their order.
  const auto o =
      ParseOptions({"--data", "d", "--headless", "--replay=r.txt", "--record", "rec.txt", "--frames", "120",
                    "--dump", "out.jsonl", "--screenshot", "5:a.png", "--screenshot", "60:dir/b:c.png"},
                   error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->DataDir, "d");
  EXPECT_TRUE(o->Headless);
  EXPECT_EQ(o->ReplayFile, "r.txt");
  EXPECT_EQ(o->RecordFile, "rec.txt");
  EXPECT_EQ(o->Frames, 120);
  EXPECT_EQ(o->DumpFile, "out.jsonl");
  ASSERT_EQ(o->Screenshots.size(), 2U);
  EXPECT_EQ(o->Screenshots[0].Frame, 5);
  // The frame ends at the first colon and later ones belong to the path: "60:dir/b:c.png" is frame
  // 60 and dir/b:c.png.
  EXPECT_EQ(o->Screenshots[1].Path, "dir/b:c.png");
  EXPECT_FALSE(o->RandomKeysSeed);
}

TEST(OptionsTest, RandomKeysTakesAnyUnsigned64BitSeed) {
  std::string error;
  const auto o = ParseOptions({"--random-keys", "18446744073709551615", "--frames", "5"}, error);
  ASSERT_TRUE(o) << error;
  // The largest seed that fits, 2 to the 64th less 1. The refused lines below hold the next number
  // up, so the two mark the limit from both sides.
  EXPECT_EQ(o->RandomKeysSeed, UINT64_MAX);
}

TEST(OptionsTest, ScaleAndFullscreen) {
  std::string error;
  const auto o = ParseOptions({"--scale", "3", "--fullscreen"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->Scale, 3);
  EXPECT_TRUE(o->Fullscreen);
  const auto plain = ParseOptions({}, error);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->Scale) << "no --scale: the settings or the desktop decide";
  EXPECT_FALSE(plain->Fullscreen);
}

TEST(OptionsTest, NoOptionsIsThePlainGame) {
  std::string error;
  const auto o = ParseOptions({}, error);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->Headless);
  EXPECT_FALSE(o->Frames);
  EXPECT_TRUE(o->DataDir.empty());
}

TEST(OptionsTest, ClassicOrFull) {
  std::string error;
  EXPECT_FALSE(ParseOptions({}, error)->Classic) << "neither: the replay or the settings decide";
  EXPECT_EQ(ParseOptions({"--classic"}, error)->Classic, true);
  // Classic has three states. "--full" sets it to false, which is not the same as unset: an empty
  // optional does not compare equal to false. Giving the same flag twice is allowed.
  EXPECT_EQ(ParseOptions({"--full", "--full"}, error)->Classic, false);
}

TEST(OptionsTest, TheCommandLineThenTheReplayThenTheSettingChooseTheGame) {
  struct Case {
    std::vector<std::string> Args;
    // Needed because Unnamed alone is not enough: with no replay and the setting off it gives
    // Full, but with a replay that names no mode it gives Classic.
    bool HasReplay;
    formats::ReplayMode Recorded;
    bool ClassicSetting;
    GameMode Expected;
  };
  using formats::ReplayMode;
  // The rows set the sources against each other. A replay recorded as Full wins over a setting of
  // Classic, and "--full" wins over a Classic replay and a Classic setting together. The saved
  // setting counts just when there is neither a flag nor a replay.
  const std::vector<Case> cases{
      {{}, false, ReplayMode::Unnamed, false, GameMode::Full},
      {{}, false, ReplayMode::Unnamed, true, GameMode::Classic},
      {{}, true, ReplayMode::Unnamed, false, GameMode::Classic},  // older than the full game
      {{}, true, ReplayMode::Full, true, GameMode::Full},
      {{}, true, ReplayMode::Classic, false, GameMode::Classic},
      {{"--full"}, true, ReplayMode::Classic, true, GameMode::Full},
      {{"--classic"}, true, ReplayMode::Full, false, GameMode::Classic},
      {{"--classic"}, false, ReplayMode::Unnamed, false, GameMode::Classic},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto o = ParseOptions(c.Args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(ChooseMode(*o, c.HasReplay, c.Recorded, c.ClassicSetting), c.Expected)
        << c.Args.size() << " " << c.HasReplay << " " << static_cast<int>(c.Recorded) << " "
        << c.ClassicSetting;
  }
}

class BadOptionsTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadOptionsTest, AreRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(ParseOptions(GetParam(), error));
  // The reason must be filled in too, since the empty result does not tell what was wrong.
  EXPECT_FALSE(error.empty());
}

// Covers unknown words, missing or empty values, values given to plain flags, and numbers that are
// out of range or have other characters in them, such as "2x" and "0x10". Frame 0 is refused for a
// screenshot because frames count from 1. "--classic" with "--full" is a contradiction, unlike
// "--full" given twice.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadOptionsTest,
    ::testing::Values(
        std::vector<std::string>{"--frobnicate"}, std::vector<std::string>{"game.txt"},
        std::vector<std::string>{"--frames"}, std::vector<std::string>{"--frames", "-1"},
        std::vector<std::string>{"--frames", "ten"}, std::vector<std::string>{"--data"},
        std::vector<std::string>{"--data="}, std::vector<std::string>{"--headless=yes"},
        std::vector<std::string>{"--screenshot", "a.png"},
        std::vector<std::string>{"--screenshot", "0:a.png"}, std::vector<std::string>{"--screenshot", "5:"},
        std::vector<std::string>{"--random-keys", "-1"},
        std::vector<std::string>{"--random-keys", "18446744073709551616"},
        std::vector<std::string>{"--random-keys", "0x10"}, std::vector<std::string>{"--scale", "0"},
        std::vector<std::string>{"--scale", "17"}, std::vector<std::string>{"--scale", "2x"},
        std::vector<std::string>{"--scale"}, std::vector<std::string>{"--fullscreen=yes"},
        std::vector<std::string>{"--classic", "--full"}, std::vector<std::string>{"--classic=yes"},
        // Two keyboards in one session.
        std::vector<std::string>{"--random-keys", "1", "--replay", "keys.txt"}));

}  // namespace
}  // namespace zandolin::shell
