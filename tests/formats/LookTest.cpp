// A stage's look file: what each line may say, and what a bad line leaves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zandolin/formats/Look.h"

namespace zandolin::formats {
namespace {

TEST(LookFile, ReadsEveryPart) {
  const LookFile f = ParseLook(
      "\xEF\xBB\xBF# the caves\r\n"
      "tiles = Caves\r\n"
      "sky = #102030 a0b0c0\r\n"
      "backdrop = rock.bmp 0.25 bottom tile\r\n"
      "backdrop = far.bmp 0 -40 once\r\n"
      "BACKDROP = near.bmp\r\n"
      "darkness = ball 80 160\r\n"
      "music = caves.ogg\r\n");
  EXPECT_TRUE(f.Warnings.empty()) << f.Warnings.front().Reason;
  const StageLook& l = f.Look;
  // The tile set's name is stored in lower case, whatever the file says.
  EXPECT_EQ(l.Tiles, "caves");
  EXPECT_EQ(l.TilesLine, 2);
  EXPECT_EQ(l.SkyTop, 0x102030U);
  EXPECT_EQ(l.SkyBottom, 0xA0B0C0U);
  ASSERT_EQ(l.Backdrops.size(), 3U);
  // The fields are picture, parallax, anchor, pixel offset, whether it tiles, and line. A number
  // in the anchor's place, as in "far.bmp 0 -40 once", selects Pixels and becomes the offset; a
  // named anchor leaves the offset 0.
  EXPECT_EQ(l.Backdrops[0], (BackdropLayer{"rock.bmp", 0.25, BackdropAnchor::Bottom, 0, true, 4}));
  EXPECT_EQ(l.Backdrops[1], (BackdropLayer{"far.bmp", 0.0, BackdropAnchor::Pixels, -40, false, 5}));
  // Left out, the rest takes what a middle layer usually wants.
  EXPECT_EQ(l.Backdrops[2], (BackdropLayer{"near.bmp", 0.5, BackdropAnchor::Bottom, 0, true, 6}));
  EXPECT_EQ(l.Dark, Darkness::AroundBall);
  EXPECT_EQ(l.DarkPercent, 80);
  EXPECT_EQ(l.LightRadius, 160);
  EXPECT_EQ(l.Music, "caves.ogg");
  EXPECT_EQ(l.MusicLine, 8);
  EXPECT_FALSE(l.Plain());
}

// Plain() judges the values and not whether lines were given: spelling out "plain" and "none", or
// giving the single sky colour 40C0FF, still counts as plain.
TEST(LookFile, NothingAndPlainWordsAreThePlainLook) {
  for (const char* text :
       {"", "\n\n# nothing\n", "tiles = plain\nmusic = none\ndarkness = none\n", "sky = 40C0FF\n"}) {
    const LookFile f = ParseLook(text);
    EXPECT_TRUE(f.Warnings.empty()) << text;
    EXPECT_TRUE(f.Look.Plain()) << text;
  }
  const LookFile tint = ParseLook("darkness = tint 30 #001030");
  EXPECT_EQ(tint.Look.Dark, Darkness::Tint);
  EXPECT_EQ(tint.Look.TintColour, 0x001030U);
}

struct BadLine {
  const char* Text;
  const char* Says;  // part of the warning
};

// Empty on purpose: it only ties the BadLine parameter to the test below, which runs once for each
// entry of the list.
class LookBadLineTest : public ::testing::TestWithParam<BadLine> {};

// Each bad line is the second of its file: the warning names line 2 and the
// part it spoils stays plain.
TEST_P(LookBadLineTest, WarnsWithTheLineAndKeepsThatPartPlain) {
  const std::string text = std::string("# stage 4\n") + GetParam().Text + "\n";
  const LookFile f = ParseLook(text);
  // Exactly one warning: a bad line must not set off a second one about the part it failed to set.
  // ASSERT also guards the index used next.
  ASSERT_EQ(f.Warnings.size(), 1U) << GetParam().Text;
  EXPECT_EQ(f.Warnings[0].Line, 2);
  EXPECT_NE(f.Warnings[0].Reason.find(GetParam().Says), std::string::npos) << f.Warnings[0].Reason;
  EXPECT_TRUE(f.Look.Plain());
  // rfind with position 0 can match only at the start, so 0 means the text begins with the file
  // name and line.
  EXPECT_EQ(DescribeLookWarning("Look4.ini", f.Warnings[0]).rfind("Look4.ini:2: ", 0), 0U);
}

// Each entry breaks one rule. "#12345" is a digit short and three colours are one too many. "nan"
// fails every ordered comparison, so a check for below 0 or above 1 alone would let it through.
// 99999 is a number but too large for an offset, and 120 is more than a percentage allows. "a b c
// d e" has five words where a backdrop takes at most four. The slashes, the backslash and the
// leading dot test that names stay plain file names.
INSTANTIATE_TEST_SUITE_P(
    Lines, LookBadLineTest,
    ::testing::Values(BadLine{"colour = red", "unknown name \"colour\""},
                      BadLine{"just words", "not a \"name = value\" line"},
                      BadLine{"sky = #12345", "sky needs one colour"},
                      BadLine{"sky = #GG0000", "sky needs one colour"},
                      BadLine{"sky = #000000 #111111 #222222", "sky needs one colour"},
                      BadLine{"tiles = ../../etc", "tiles needs the name of a tile set"},
                      BadLine{"tiles = meadow.bmp", "tiles needs the name of a tile set"},
                      BadLine{"backdrop =", "backdrop needs a picture"},
                      BadLine{"backdrop = pic\\hills.bmp", "without folders"},
                      BadLine{"backdrop = hills.bmp 1.5", "parallax is a number from 0 to 1"},
                      BadLine{"backdrop = hills.bmp nan", "parallax is a number from 0 to 1"},
                      BadLine{"backdrop = hills.bmp 0.5 left", "anchor is top, middle, bottom"},
                      BadLine{"backdrop = hills.bmp 0.5 99999", "anchor is top, middle, bottom"},
                      BadLine{"backdrop = hills.bmp 0.5 top twice", "tile or once"},
                      BadLine{"backdrop = a b c d e", "backdrop needs a picture"},
                      BadLine{"darkness = ball 120 100", "darkness is none"},
                      BadLine{"darkness = ball 50 -1", "darkness is none"},
                      BadLine{"darkness = tint 50 black", "darkness is none"},
                      BadLine{"darkness = fog", "darkness is none"},
                      BadLine{"music = /dev/zero", "without folders"},
                      BadLine{"music = .hidden.ogg", "without folders"}));

TEST(LookFile, TheFirstOfTwiceGivenHolds) {
  const LookFile f = ParseLook("sky = #000000\nmusic = a.ogg\nSky = #111111\n");
  ASSERT_EQ(f.Warnings.size(), 1U);
  EXPECT_EQ(f.Warnings[0].Line, 3);
  EXPECT_NE(f.Warnings[0].Reason.find("given on line 1 already"), std::string::npos);
  EXPECT_EQ(f.Look.SkyTop, 0U);
}

TEST(LookFile, AFourthBackdropAndAnOverlongLineAreLeftOut) {
  const LookFile f = ParseLook("backdrop = a.bmp\nbackdrop = b.bmp\nbackdrop = c.bmp\nbackdrop = d.bmp\n" +
                               std::string(2000, 'x') + "\n");
  ASSERT_EQ(f.Warnings.size(), 2U);
  EXPECT_EQ(f.Warnings[0].Line, 4);
  EXPECT_EQ(f.Warnings[1].Line, 5);
  EXPECT_NE(f.Warnings[1].Reason.find("longer than"), std::string::npos);
  EXPECT_EQ(f.Look.Backdrops.size(), 3U);
}

TEST(LookFile, WarningsShowNoControlBytes) {
  // The length 13 spans the whole literal. ESC starts a terminal control sequence, so a warning
  // that quoted it raw could act on the terminal it is printed to.
  const LookFile f = ParseLook(std::string("bad\x01\x1B[2J = 1\n", 13));
  ASSERT_EQ(f.Warnings.size(), 1U);
  EXPECT_EQ(f.Warnings[0].Reason.find('\x1B'), std::string::npos);
}

TEST(LookFile, Names) {
  EXPECT_EQ(LookFileName(12), "Look12.ini");
  EXPECT_TRUE(IsPlainFileName("hills-2_far.bmp"));
  // Besides folders and "..", a space, the empty name and a name of 65 characters are refused.
  for (const std::string& bad :
       std::vector<std::string>{"", "..", "a/b", "a\\b", "a b", std::string(65, 'a')}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
  }
  // Hex digits are read in either case, and a seventh digit makes the colour invalid instead of
  // being dropped.
  EXPECT_EQ(ParseColour("#aBcDeF"), 0xABCDEFU);
  EXPECT_EQ(ParseColour("#ABCDEF0"), std::nullopt);
}

}  // namespace
}  // namespace zandolin::formats
