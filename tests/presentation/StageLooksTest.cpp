// The full game's looks: which edge picture a block wears, and a stage's
// look drawn, or left plain with a warning when its file or pictures are bad.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "zandolin/presentation/StageLooks.h"
#include "zandolin/presentation/TileEdges.h"

namespace zandolin::testing {
namespace {

using namespace presentation;

// Neighbours is a set of direction bits, one for each of the eight blocks around; Cell is the
// index of the edge picture expected for it.
struct Pattern {
  const char* What;
  uint8_t Neighbours;
  int Cell;
};

class EdgeTileTest : public ::testing::TestWithParam<Pattern> {};

TEST_P(EdgeTileTest, PicksTheCell) { EXPECT_EQ(EdgeTile(GetParam().Neighbours), GetParam().Cell); }

// Cells by reduced mask, rising: 0 alone, 46 all around, and the diagonals
// counting only between two sides that are there.
INSTANTIATE_TEST_SUITE_P(Neighbours, EdgeTileTest,
                         ::testing::Values(Pattern{"alone", 0, 0},
                                           Pattern{"diagonals only", kNE | kSE | kSW | kNW, 0},
                                           Pattern{"surrounded", 0xFF, 46},
                                           Pattern{"four sides, no diagonal", kN | kE | kS | kW, 21},
                                           Pattern{"top-left of a field", kE | kS | kSE, 10},
                                           Pattern{"top-left with a stray diagonal", kE | kS | kSE | kNW, 10},
                                           Pattern{"top of a ground", kE | kS | kW | kSE | kSW,
                                                   EdgeTile(kE | kS | kW | kSE | kSW)},
                                           Pattern{"only above", kN, 1}, Pattern{"only beside", kE, 2}));

// Forty-seven is what remains of the 256 masks when a diagonal counts only between two present
// sides: 1 mask with no side, 4 with one, 4 * 2 for two adjacent sides, 2 for two opposite ones, 4
// * 4 for three and 16 for all four. The loop also proves that each cell of the sheet can be
// picked.
TEST(EdgeTile, FortySevenCellsAndEveryOneReached) {
  // Sized by kEdgeTiles, so the two range checks must stop the test before an index outside it is
  // used.
  std::vector<bool> seen(kEdgeTiles, false);
  for (int m = 0; m < 256; ++m) {
    const int cell = EdgeTile(static_cast<uint8_t>(m));
    ASSERT_GE(cell, 0);
    ASSERT_LT(cell, kEdgeTiles);
    seen[static_cast<size_t>(cell)] = true;
    // A diagonal beside a missing side never changes the picture.
    EXPECT_EQ(cell, EdgeTile(ReduceNeighbours(static_cast<uint8_t>(m))));
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kEdgeTiles);
}

Wall Block(int32_t x, int32_t y, uint8_t kind) {
  Wall w;
  w.X = x;
  w.Y = y;
  w.Kind = kind;
  return w;
}

// The result has one entry per wall in the order of the input. The field is added row by row, so 0
// is its top-left block, 4 its centre and 5 the middle of its right column; 9, 10 and 11 are the
// three blocks added after it.
TEST(EdgeTilesOf, CountsOnlyBlocksOfTheSameKindOneStepAway) {
  // A 3 x 3 field of solid blocks with a breakable block to its right, a
  // spring on top and a solid block two steps off.
  std::vector<Wall> walls;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) walls.push_back(Block(x * 32, y * 32, 1));
  }
  walls.push_back(Block(96, 32, 6));
  walls.push_back(Block(32, -32, 10));
  walls.push_back(Block(160, 32, 1));
  const std::vector<uint8_t> cells = EdgeTilesOf(walls);
  EXPECT_EQ(cells[0], EdgeTile(kE | kS | kSE));
  EXPECT_EQ(cells[4], EdgeTile(0xFF));
  EXPECT_EQ(cells[5], EdgeTile(kN | kS | kW | kNW | kSW)) << "the breakable block is no neighbour";
  EXPECT_EQ(cells[9], EdgeTile(0));
  EXPECT_EQ(cells[10], 255) << "springs have no edges";
  EXPECT_EQ(cells[11], EdgeTile(0));
}

// INT32_MAX - 31 + 32 is one past the largest value and wraps to INT32_MIN, so these two blocks
// count as side by side. The step must not be taken in plain signed arithmetic, where that
// overflow is undefined.
TEST(EdgeTilesOf, NeighboursAcrossTheWrapOfTheCoordinates) {
  const std::vector<uint8_t> cells = EdgeTilesOf({Block(INT32_MAX - 31, 0, 1), Block(INT32_MIN, 0, 1)});
  EXPECT_EQ(cells[0], EdgeTile(kE));
  EXPECT_EQ(cells[1], EdgeTile(kW));
}

// A sheet whose cell i is the colour 0x10 * (i + 1), so the drawn colour
// tells which cell was picked.
std::string CellSheet() {
  std::vector<uint32_t> px(256U * 192U, 0);
  for (uint32_t y = 0; y < 192; ++y) {
    for (uint32_t x = 0; x < 256; ++x) {
      // Cells are numbered along rows of eight: pixel (40, 70) is in column 1 of row 2, so cell 2
      // * 8 + 1 = 17.
      const uint32_t cell = y / 32 * 8 + x / 32;
      // The sheet has room for 8 * 6 = 48 cells, one more than there are edge pictures. The spare
      // one gets a colour outside the series, so picking it would fail a comparison.
      px[y * 256 + x] = cell < kEdgeTiles ? 0x10U * (cell + 1) : 0x123456U;
    }
  }
  return MakeBmp(256, 192, 24, px);
}

// A tile set "name" with every kind: the sheets of CellSheet, the others
// one colour each; without the kind left out.
std::vector<std::pair<std::string, std::string>> TileSet(const std::string& name, int without = 0,
                                                         std::string sheet = CellSheet()) {
  std::vector<std::pair<std::string, std::string>> files;
  // Kinds start at 1, so the default of 0 for without leaves none out.
  for (int k = 1; k <= 10; ++k) {
    if (k == without) continue;
    // Kinds with edges get the sheet; the others get a colour ending in their own number, 0x00AA05
    // for kind 5.
    files.emplace_back("pic\\tiles\\" + name + "\\W" + std::to_string(k) + ".bmp",
                       HasEdges(k) ? sheet : SolidBmp(32, 32, 0x00AA00U + static_cast<uint32_t>(k)));
  }
  return files;
}

// The look is found by stage number, so stage 1 reads Look1.ini. Tests add their files to Files
// after the presenter was given it and before the first frame, because the look is taken up when a
// frame of the stage is drawn.
class Looks : public FrameTest {
 protected:
  void SetUp() override {
    // The base must run first: it creates Show, which the next line uses.
    FrameTest::SetUp();
    Show->SetFullLook(true);
    G.StageNo = 1;
  }
  // One frame; what the look warned about.
  std::string LookFrame() {
    ::testing::internal::CaptureStderr();
    // gtest allows one stderr capture at a time, so each one has to be ended by GetCapturedStderr
    // before the next frame starts another.
    FieldFrame();
    return ::testing::internal::GetCapturedStderr();
  }
};

// Having no look file is the normal case and no fault: nothing is written to stderr, and the
// game's own sky and wall picture are drawn.
TEST_F(Looks, WithoutALookFileTheFieldIsPlain) {
  AddWall(0, 0, 1);
  EXPECT_EQ(LookFrame(), "");
  EXPECT_EQ(At(400, 300), kSky);
  EXPECT_EQ(At(10, 10), Opaque(WallRgb(1)));
}

TEST_F(Looks, BlocksWearTheirEdgeCellsAndOtherKindsTheSetsPicture) {
  Files.Put("Look1.ini", "tiles = test\n");
  // Everything but W4.bmp, so one picture is missing from a set that otherwise exists.
  for (const auto& [name, bytes] : TileSet("test", 4)) Files.Put(name, bytes);
  AddWall(0, 0, 1);
  AddWall(0, 32, 1);
  AddWall(100, 100, 5);
  AddWall(200, 100, 4);
  EXPECT_EQ(LookFrame(),
            "zandolin: Look1.ini:1: pic\\tiles\\test\\W4.bmp: cannot be opened or read; it is left plain\n");
  // The two solid blocks touch, so the upper one has a neighbour only below and the lower one only
  // above. EdgeTile(kN) is 1, which makes the lower block 0x10 * 2 = 0x20.
  EXPECT_EQ(At(10, 10), Opaque(0x10U * (EdgeTile(kS) + 1)));
  EXPECT_EQ(At(10, 42), Opaque(0x10U * (EdgeTile(kN) + 1)));
  EXPECT_EQ(At(110, 110), Opaque(0x00AA05));
  // The set has no heal item: the game's own.
  EXPECT_EQ(At(210, 110), Opaque(WallRgb(4)));
}

TEST_F(Looks, SkyRunsFromTopToBottomColour) {
  Files.Put("Look1.ini", "sky = #000000 #FF0000\n");
  EXPECT_EQ(LookFrame(), "");
  // The mask drops the alpha byte and leaves only the colour to compare.
  EXPECT_EQ(At(400, 0) & 0xFFFFFFU, 0U);
  EXPECT_GT((At(400, 599) >> 16U) & 0xFFU, 0xF0U);
  // Red rises from 0 to 255 over 600 rows, so row 300 should be near 0x80. The limits leave room
  // for rounding or for a gradient drawn in steps.
  const uint32_t middle = (At(400, 300) >> 16U) & 0xFFU;
  EXPECT_GT(middle, 0x60U);
  EXPECT_LT(middle, 0xA0U);
}

TEST_F(Looks, BackdropTilesSidewaysAndMovesWithItsParallax) {
  Files.Put("Look1.ini", "backdrop = b.bmp 0.5 top tile\n");
  Files.Put("pic\\backdrops\\b.bmp", HalvesBmp(100, 50, 0x0000AA, 0xAA0000));
  G.CameraX = 100;  // moves the layer by 50: its right half starts the screen
  EXPECT_EQ(LookFrame(), "");
  // Screen column x shows picture column (x + 50) mod 100. Column 0 shows 50, the first of the red
  // half; column 50 shows 0, blue again; column 750 shows 800 mod 100 = 0, which proves the
  // picture repeats across the whole screen.
  EXPECT_EQ(At(0, 10), Opaque(0xAA0000));
  EXPECT_EQ(At(50, 10), Opaque(0x0000AA));
  EXPECT_EQ(At(750, 10), Opaque(0x0000AA));
  // Under the layer its last row goes on down.
  EXPECT_EQ(At(50, 500), Opaque(0x0000AA));
}

TEST_F(Looks, DarkAwayFromTheBallAndLightAtIt) {
  Files.Put("Look1.ini", "darkness = ball 100 100\n");
  // The ball's position is its top-left corner, so (400, 300) is 14 pixels inside the picture both
  // ways and shows the ball's unshaded colour. The two dark samples are more than 480 pixels from
  // its centre.
  Map().Ball.X = 386;
  Map().Ball.Y = 286;
  EXPECT_EQ(LookFrame(), "");
  EXPECT_EQ(At(400, 300), Opaque(kBallRgb));
  EXPECT_EQ(At(10, 10), Opaque(0));
  EXPECT_EQ(At(790, 590), Opaque(0));
}

// Files are pairs of name and content. Warning leaves out the "zandolin: " in front and the line
// break at the end, which the test adds.
struct BadLook {
  const char* What;
  std::vector<std::pair<std::string, std::string>> Files;
  const char* Warning;  // the whole line written
};

// Looks is already a gtest Test, so only the parameter interface is added. TestWithParam would
// bring in a second Test base and make the calls to it ambiguous.
class BadLookTest : public Looks, public ::testing::WithParamInterface<BadLook> {};

TEST_P(BadLookTest, WarnsNamingTheFileAndLineAndDrawsPlain) {
  for (const auto& [name, bytes] : GetParam().Files) Files.Put(name, bytes);
  AddWall(0, 0, 1);
  // The whole output is compared, so a single fault must give a single line, even when a missing
  // tile set means ten missing pictures.
  EXPECT_EQ(LookFrame(), std::string("zandolin: ") + GetParam().Warning + "\n");
  EXPECT_EQ(At(10, 10), Opaque(WallRgb(1)));
  EXPECT_EQ(At(400, 300), kSky);
  // Warned once, not every frame.
  EXPECT_EQ(LookFrame(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadLookTest,
    ::testing::Values(
        BadLook{"unknown key",
                {{"Look1.ini", "# x\nfog = 3\n"}},
                "Look1.ini:2: unknown name \"fog\"; the line is ignored"},
        BadLook{"no such tile set",
                {{"Look1.ini", "tiles = nowhere\n"}},
                "Look1.ini:1: there is no tile set \"nowhere\" (no pictures in pic\\tiles\\nowhere\\); the "
                "game's "
                "own pictures are used"},
        BadLook{
            "sheet too small",
            [] {
              // All edge kinds get a sheet that is too small except kind 6, which is left out here
              // and added below at full size. Only W1 then has something to warn about.
              auto files = TileSet("small", 6, SolidBmp(32, 32, 0x00AA00));
              files.emplace_back("Look1.ini", "tiles = small\n");
              files.emplace_back("pic\\tiles\\small\\W6.bmp", CellSheet());
              return files;
            }(),
            "Look1.ini:1: pic\\tiles\\small\\W1.bmp: a sheet of edges needs 256 x 192 pixels; the game's own "
            "picture is used"},
        BadLook{"backdrop missing",
                {{"Look1.ini", "\nbackdrop = gone.bmp\n"}},
                "Look1.ini:2: pic\\backdrops\\gone.bmp: cannot be opened or read; it is left plain"},
        BadLook{"backdrop not a picture",
                {{"Look1.ini", "backdrop = b.bmp\n"}, {"pic\\backdrops\\b.bmp", "OggS not a bitmap"}},
                "Look1.ini:1: pic\\backdrops\\b.bmp: not a bitmap file (no \"BM\" header); it is left plain"},
        BadLook{
            "backdrop too wide",
            {{"Look1.ini", "backdrop = b.bmp\n"}, {"pic\\backdrops\\b.bmp", SolidBmp(16384, 1, 0x00AA00)}},
            "Look1.ini:1: pic\\backdrops\\b.bmp: a 16384 x 1 picture is larger than 4096 pixels on a side; "
            "it "
            "is left plain"},
        BadLook{
            "bad gradient",
            {{"Look1.ini", "sky = #40C0FF #zzzzzz\n"}},
            "Look1.ini:1: sky needs one colour or two (top and bottom) as #RRGGBB, not \"#40C0FF #zzzzzz\"; "
            "the plain sky is used"}));

// The look follows StageNo at the next frame, with no call to announce the change. Turning the
// full look off brings back the plain sky although Look2.ini still exists.
TEST_F(Looks, ANewStageTakesItsOwnLookAndOffIsPlain) {
  Files.Put("Look1.ini", "sky = #000000\n");
  Files.Put("Look2.ini", "sky = #FF0000\n");
  LookFrame();
  EXPECT_EQ(At(400, 300), Opaque(0));
  G.StageNo = 2;
  LookFrame();
  EXPECT_EQ(At(400, 300), Opaque(0xFF0000));
  Show->SetFullLook(false);
  LookFrame();
  EXPECT_EQ(At(400, 300), kSky);
}

// Music needs a sound output: SDL's dummy driver plays without a sound card.
class LookMusic : public Looks {
 protected:
  void SetUp() override {
    // SDL reads this variable when its audio starts, so it must be set before anything opens a
    // sound output. The 1 replaces a value that is already there.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Looks::SetUp();
    presentation::LoadFailure failure;
    // The look's music is tested only after the effects have loaded; the tracks themselves can
    // still be added to Files afterwards.
    ASSERT_TRUE(Show->LoadEffects(Files, failure)) << failure.Reason;
    // The content is a wave in spite of the .ogg name, so the track has to be recognised by its
    // bytes.
    Files.Put("music\\title.ogg", MakeWav(std::vector<int16_t>(44100, 100)));
    Files.Put("music\\one.ogg", MakeWav(std::vector<int16_t>(44100, 200)));
  }
  void TearDown() override {
    Looks::TearDown();
    // The environment is shared by the whole process, so the variable is taken out again for the
    // tests that follow.
    unsetenv("SDL_AUDIODRIVER");
  }
};

TEST_F(LookMusic, EachStageItsTrackTheTitleItsOwnAndOffSilent) {
  Files.Put("Look1.ini", "music = one.ogg\n");
  LookFrame();
  EXPECT_EQ(Show->MusicTrack(), "one.ogg");
  EXPECT_TRUE(Show->MusicPlaying());
  G.StageNo = 2;  // no look: silence
  LookFrame();
  EXPECT_EQ(Show->MusicTrack(), "");
  EXPECT_FALSE(Show->MusicPlaying());
  // The title's track does not depend on the stage: stage 2 has no look, and title.ogg plays all
  // the same.
  Show->DrawTitle(2);
  EXPECT_EQ(Show->MusicTrack(), "title.ogg");
  EXPECT_TRUE(Show->MusicPlaying());
  Show->SetFullLook(false);
  // Switching the look off stops the music at once, without waiting for another frame.
  EXPECT_FALSE(Show->MusicPlaying());
}

TEST_F(LookMusic, ATrackThatIsMissingOrNoSoundWarnsOnceAndIsSilent) {
  Files.Put("Look1.ini", "# one\nmusic = gone.ogg\n");
  Files.Put("Look2.ini", "music = bad.ogg\n");
  Files.Put("music\\bad.ogg", "OggS but no track");
  EXPECT_EQ(LookFrame(),
            "zandolin: Look1.ini:2: music\\gone.ogg: cannot be opened or read; it stays silent\n");
  EXPECT_FALSE(Show->MusicPlaying());
  // The second frame of the same stage neither repeats the warning nor starts a sound.
  EXPECT_EQ(LookFrame(), "");
  G.StageNo = 2;
  const std::string warned = LookFrame();
  // rfind with position 0 can only match at the very start, so this tests the beginning of the
  // warning. The rest of the line is not compared, only the part naming the file, its line and the
  // track.
  EXPECT_EQ(warned.rfind("zandolin: Look2.ini:1: music\\bad.ogg: not a track the mixer can play: ", 0), 0U)
      << warned;
  EXPECT_FALSE(Show->MusicPlaying());
}

}  // namespace
}  // namespace zandolin::testing
