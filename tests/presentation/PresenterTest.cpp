/*
 * Checks the presenter's finished frames and its loading failures on an offscreen 800 x 600
 * device. The title tests draw, show the window and read it back, in that order, then compare
 * single pixels through At; the fixture keeps the ball off the screen and the life bar hidden so
 * that neither colours a sample by accident. The loading tests build a device and presenter of
 * their own, remove or spoil one file of GameData() and look at the LoadFailure that comes back.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FrameFixture.h"
#include "zandolin/presentation/FrameDrawing.h"

namespace zandolin::testing {
namespace {

constexpr uint32_t kAqua = 0xFF00FFFFU;
constexpr uint32_t kBlack = 0xFF000000U;

using Title = FrameTest;

// What the label leaves in a box: how many aqua and black pixels, and how
// far right its background reaches on the label's top row.
struct LabelPixels {
  int Aqua = 0;
  int Black = 0;
  int Right = 0;
};

// Only exact aqua and exact black are counted, so a blended pixel at a letter's edge adds to
// neither sum. The window must have been read first, since At throws on an empty Window.
LabelPixels LabelAt(const FrameTest& t, int x0, int y0) {
  LabelPixels p;
  for (int y = y0; y < y0 + 60; ++y) {
    for (int x = x0; x < x0 + 300; ++x) {
      const uint32_t c = t.At(x, y);
      p.Aqua += c == kAqua ? 1 : 0;
      p.Black += c == kBlack ? 1 : 0;
    }
  }
  // Follows the unbroken aqua run along the top row. Right is the last column of that run, a
  // window coordinate and not a width; it stays 0 when the first pixel is not aqua.
  for (int x = x0; x < 800 && t.At(x, y0) == kAqua; ++x) {
    p.Right = x;
  }
  return p;
}

TEST_F(Title, PictureWithTheStageLabelWrittenOverIt) {
  presentation::LoadFailure failure;
  ASSERT_TRUE(Show->CreateTitleMenu(Files, failure)) << failure.Reason;
  G.StageNo = 3;
  Show->DrawTitle(G.StageNo);
  Show->ShowWindow(G);
  Read();
  EXPECT_EQ(At(600, 500), Opaque(kTitleRgb));
  EXPECT_EQ(At(5, 5), kSky) << "black of the title picture is transparent";
  // One pixel left of the corner and one above it still show the picture, which pins the corner to
  // exactly (300, 300).
  EXPECT_EQ(At(299, 310), Opaque(kTitleRgb));
  EXPECT_EQ(At(300, 299), Opaque(kTitleRgb));
  EXPECT_EQ(At(300, 300), kAqua) << "the label's opaque background starts at (300, 300)";
  const LabelPixels label = LabelAt(*this, 300, 300);
  EXPECT_GT(label.Aqua, 500);
  EXPECT_GT(label.Black, 200) << "the text itself, in window-text black";
  // Right between 341 and 449 means a background 42 to 150 pixels wide.
  EXPECT_GT(label.Right, 340);
  EXPECT_LT(label.Right, 450);
}

TEST_F(Title, LabelFollowsTheStageAndStaysUntilTheNextPresent) {
  presentation::LoadFailure failure;
  ASSERT_TRUE(Show->CreateTitleMenu(Files, failure)) << failure.Reason;
  G.StageNo = 12;
  Show->DrawTitle(G.StageNo);
  Show->ShowWindow(G);
  Read();
  const LabelPixels twelve = LabelAt(*this, 300, 300);
  G.StageNo = 1;
  Show->DrawTitle(G.StageNo);
  Show->ShowWindow(G);
  Read();
  const LabelPixels one = LabelAt(*this, 300, 300);
  EXPECT_GT(twelve.Right, one.Right) << "12面 is wider than 1面";

  // A frame of play presents over the label.
  Show->FreeTitleMenu();
  EXPECT_FALSE(Show->HasTitleMenu());
  // The level has no walls here, so the sky must show where the label's corner was.
  FieldFrame();
  EXPECT_EQ(At(300, 300), kSky);
}

TEST_F(Title, LostDeviceStillWritesTheLabelOverTheLastPicture) {
  presentation::LoadFailure failure;
  ASSERT_TRUE(Show->CreateTitleMenu(Files, failure)) << failure.Reason;
  G.StageNo = 1;
  Show->DrawTitle(G.StageNo);
  SDL_Event lost{};
  lost.type = SDL_RENDER_TARGETS_RESET;
  // SDL_PushEvent returns 1 only when the event was queued; 0 would mean it was filtered out and
  // the device never saw the loss.
  ASSERT_EQ(SDL_PushEvent(&lost), 1);
  ASSERT_EQ(Device->TestCooperativeLevel(), platform::Video::kDeviceNotReset);
  G.StageNo = 2;
  Show->DrawTitle(G.StageNo);  // resets the device, presents nothing
  Show->ShowWindow(G);
  Read();
  EXPECT_EQ(Device->TestCooperativeLevel(), platform::Video::kOk);
  EXPECT_EQ(At(600, 500), Opaque(kTitleRgb)) << "the last presented picture stays";
  EXPECT_EQ(At(300, 300), kAqua);
  presentation::LoadFailure halted;
  EXPECT_FALSE(Show->DeviceHalted(halted));

  Show->DrawTitle(G.StageNo);  // drawing again after the reset
  Show->ShowWindow(G);
  Read();
  EXPECT_EQ(At(600, 500), Opaque(kTitleRgb));
  // SDL's event queue belongs to the whole process, so events left in it could reach the device of
  // the next test.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(Title, LifeBarRectangleOverEverything) {
  presentation::LoadFailure failure;
  ASSERT_TRUE(Show->CreateTitleMenu(Files, failure)) << failure.Reason;
  Show->DrawTitle(G.StageNo);
  G.Life.Visible = true;
  G.Life.Width = 300;  // reaches over the label's corner
  Show->ShowWindow(G);
  Read();
  const uint32_t red = 0xFFFF0000U;
  // The bar starts at (40, 8) and fills rows 8 to 40. With a width of 300 its last column is 40 +
  // 300 - 1 = 339, so the four samples after these two lie one pixel outside each side.
  EXPECT_EQ(At(40, 8), red);
  EXPECT_EQ(At(339, 40), red);
  EXPECT_EQ(At(39, 8), Opaque(kTitleRgb));
  EXPECT_EQ(At(340, 8), Opaque(kTitleRgb));
  EXPECT_EQ(At(40, 7), Opaque(kTitleRgb));
  EXPECT_EQ(At(40, 41), Opaque(kTitleRgb));
  // A hidden bar, a zero width and a negative width must each draw nothing. (45, 10) lies inside
  // the bar shown before, and only ShowWindow runs in between, so it also has to put the title
  // picture back where the bar was.
  for (auto [visible, width] : {std::pair{false, 300}, {true, 0}, {true, -5}}) {
    G.Life.Visible = visible;
    G.Life.Width = width;
    Show->ShowWindow(G);
    Read();
    EXPECT_EQ(At(45, 10), Opaque(kTitleRgb)) << visible << " " << width;
  }
}

// SetUp's LoadPictures has filled in G.Pictures. The 33 x 33 ball and the 20 x 10 picture differ
// from the 32 x 32 of the others, so a size assumed instead of read from the file would show.
TEST_F(Title, PictureSizesAreTheHitBoxes) {
  EXPECT_EQ(G.Pictures.Ball.Width, 33);
  EXPECT_EQ(G.Pictures.Ball.Height, 33);
  EXPECT_EQ(G.Pictures.Enemy[7].Width, 20);
  EXPECT_EQ(G.Pictures.Enemy[7].Height, 10);
  EXPECT_EQ(G.Pictures.Wall[10].Width, 32);
}

// A file that cannot be opened gives an empty string, which then fails the search for the reason
// in the log.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One file of the full set to spoil, and a part of the reason that must be given for it.
struct BadPicture {
  const char* Name;
  const char* File;
  std::string Bytes;  // empty: the file is missing
  const char* Says;
};

class BadPictures : public ::testing::TestWithParam<BadPicture> {};

TEST_P(BadPictures, FailWithFileAndReasonInTheDeviceLog) {
  const BadPicture& c = GetParam();
  std::string error;
  auto device = platform::Video::CreateOffscreen(800, 600, error);
  ASSERT_TRUE(device) << error;
  // One log per case: ctest runs the cases as parallel processes.
  const std::string logPath = ::testing::TempDir() + "bad_picture_log_" + c.Name + ".txt";
  { std::ofstream(logPath) << "left by an earlier run\n"; }
  // Log() returns a reference, so the assignment redirects this device's log. It comes before the
  // loading call, whose failure has to land in the new file.
  device->Log() = platform::DeviceLog(logPath);
  // The presenter is built on *device and declared after it, so it is destroyed first and the
  // device outlives it.
  presentation::Presenter show(*device);
  MemoryFiles files = GameData();
  if (c.Bytes.empty()) {
    files.Remove(c.File);
  } else {
    files.Put(c.File, c.Bytes);
  }
  presentation::LoadFailure failure;
  World g;
  // The title picture has a loading call of its own; every other file in the table goes through
  // LoadPictures.
  const bool ok = std::string(c.File) == "Menu.bmp" ? show.CreateTitleMenu(files, failure)
                                                    : show.LoadPictures(files, g.Pictures, failure);
  EXPECT_FALSE(ok);
  EXPECT_EQ(failure.File, c.File);
  EXPECT_NE(failure.Reason.find(c.Says), std::string::npos) << failure.Reason;
  const std::string log = ReadText(logPath);
  EXPECT_EQ(log.find("earlier run"), std::string::npos) << "the log starts afresh";
  EXPECT_NE(log.find(std::string(c.File) + ": " + failure.Reason), std::string::npos) << log;
}

// MissingLastWall takes away the tenth wall, so a loop that ended one short would be noticed. Huge
// is 20000 pixels wide but only one high, so one side over the limit is enough for a refusal.
INSTANTIATE_TEST_SUITE_P(
    Files, BadPictures,
    ::testing::Values(BadPicture{"MissingTitle", "Menu.bmp", "", "cannot be opened"},
                      BadPicture{"FourBitEnemy", "pic\\E3.bmp", MakeBmp(8, 8, 4, {}), "4 bits per pixel"},
                      BadPicture{"OneBitBall", "pic\\ball1.bmp", MakeBmp(8, 8, 1, {}), "1 bits per pixel"},
                      BadPicture{"MissingLastWall", "pic\\W10.bmp", "", "cannot be opened"},
                      BadPicture{"NotABitmap", "pic\\W1.bmp", "hello", "not a bitmap"},
                      BadPicture{"Huge", "pic\\E7.bmp", MakeBmp(20000, 1, 8, std::vector<uint32_t>(20000, 7)),
                                 "is larger than"}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST(Log, UnwritableLogIsNoFailure) {
  std::string error;
  auto device = platform::Video::CreateOffscreen(800, 600, error);
  ASSERT_TRUE(device) << error;
  // The folder does not exist, so the log file cannot be created, and the pictures must still
  // load.
  device->Log() = platform::DeviceLog("/nonexistent-folder/x/" + std::string(platform::kDeviceLogName));
  presentation::Presenter show(*device);
  MemoryFiles files = GameData();
  World g;
  presentation::LoadFailure failure;
  EXPECT_TRUE(show.LoadPictures(files, g.Pictures, failure));
}

TEST(Log, SitsBesideTheProgram) {
  platform::DeviceLog log;
  EXPECT_EQ(log.Path(), platform::ProgramFolder() + "DGCarad_DebugLog.txt");
  EXPECT_NE(platform::ProgramFolder(), "");
}

struct BadSound {
  const char* Name;
  const char* File;
  std::string Bytes;
};

class BadSounds : public ::testing::TestWithParam<BadSound> {};

TEST_P(BadSounds, FailNamingTheFile) {
  std::string error;
  auto device = platform::Video::CreateOffscreen(800, 600, error);
  ASSERT_TRUE(device) << error;
  presentation::Presenter show(*device);
  MemoryFiles files = GameData();
  if (GetParam().Bytes.empty()) {
    files.Remove(GetParam().File);
  } else {
    files.Put(GetParam().File, GetParam().Bytes);
  }
  presentation::LoadFailure failure;
  EXPECT_FALSE(show.LoadEffects(files, failure));
  EXPECT_EQ(failure.File, GetParam().File);
  // The reason only has to be there; unlike for the pictures, its wording is not fixed.
  EXPECT_FALSE(failure.Reason.empty());
}

// Each of the two waves is taken away in turn, so a failure has to name the file at fault and not
// just the first one. Truncated keeps 30 bytes, fewer than the 44 of a plain PCM wave header.
INSTANTIATE_TEST_SUITE_P(Files, BadSounds,
                         ::testing::Values(BadSound{"MissingSecond", "wave\\S1.wav", ""},
                                           BadSound{"MissingFirst", "wave\\S0.wav", ""},
                                           BadSound{"NotAWave", "wave\\S0.wav", "RIFF....WAVEjunk"},
                                           BadSound{"Truncated", "wave\\S1.wav",
                                                    MakeWav({1, 2, 3}).substr(0, 30)}),
                         [](const auto& p) { return std::string(p.param.Name); });

// Playing must be harmless on a machine without a sound output too, so only the loading is checked
// and the calls after it just have to return.
TEST(Effects, GoodWavesLoadAndPlayWithOrWithoutSound) {
  std::string error;
  auto device = platform::Video::CreateOffscreen(800, 600, error);
  ASSERT_TRUE(device) << error;
  presentation::Presenter show(*device);
  MemoryFiles files = GameData();
  presentation::LoadFailure failure;
  ASSERT_TRUE(show.LoadEffects(files, failure)) << failure.File << ": " << failure.Reason;
  show.PlayEffect(Effect::Smash);
  show.PlayEffect(Effect::Hurt);
  show.PlayEffect(Effect::Hurt);
  show.Release();
  show.PlayEffect(Effect::Smash);  // after release: the channel has nothing to play
  show.Release();                  // releasing twice does nothing
}

}  // namespace
}  // namespace zandolin::testing
