// The full game's words on the window: the title's summary of the stage
// chosen, the card after a clear and the ending, each in its box over the
// picture, and none of them in the classic game.

#include <gtest/gtest.h>

#include <climits>

#include "FrameFixture.h"
#include "zandolin/presentation/Cards.h"

namespace zandolin::testing {
namespace {

using presentation::PlayTime;
using presentation::StageSummary;

// Tells the card's box from the bright picture around it: each channel must be below 0x60, so a
// single strong one is enough to fail.
bool Dark(uint32_t argb) {
  return ((argb >> 16) & 0xFF) < 0x60 && ((argb >> 8) & 0xFF) < 0x60 && (argb & 0xFF) < 0x60;
}

class Cards : public FrameTest {
 protected:
  // Pixels of the card's green ("NEW BEST!", "Cleared") in a rectangle.
  [[nodiscard]] int GreenIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = At(x, y);
        const uint32_t r = (c >> 16) & 0xFF;
        const uint32_t g = (c >> 8) & 0xFF;
        const uint32_t b = c & 0xFF;
        n += g > 0xA0 && r < 0x90 && b < 0x90 ? 1 : 0;
      }
    }
    return n;
  }
  // Read comes last, as At and GreenIn look at the pixels it fetched. The summary is set before
  // DrawTitle so that this drawing shows it.
  void Title(int32_t stageNo, std::optional<StageSummary> summary) {
    presentation::LoadFailure failure;
    ASSERT_TRUE(Show->CreateTitleMenu(Files, failure)) << failure.Reason;
    Show->SetTitleSummary(std::move(summary));
    Show->DrawTitle(stageNo);
    Show->ShowWindow(G);
    Read();
  }
};

TEST(PlayTimeTest, ReadsAsMinutesSecondsAndHundredths) {
  struct Case {
    int32_t Frames;
    const char* Shown;
  };
  // The times fit 33 ms a frame, cut to hundredths: 1520 * 33 = 50160 ms is 0:50.16, and one frame
  // shows .03. The largest count gives 70866960351 ms, more than 32 bits hold; a negative count
  // shows as zero.
  const Case cases[] = {{0, "0:00.00"},    {1, "0:00.03"},  {1520, "0:50.16"},
                        {2000, "1:06.00"}, {-5, "0:00.00"}, {INT32_MAX, "1181116:00.35"}};
  for (const Case& c : cases) EXPECT_EQ(PlayTime(c.Frames), c.Shown) << c.Frames;
}

TEST_F(Cards, TheResultsCardIsABoxOverTheFieldAndSaysANewBestInGreen) {
  G.Mode = GameMode::Full;
  G.State = GameState::Results;
  G.StageNo = 2;
  G.StageCount = 20;
  G.Card = ResultsCard{1520, 612, 1, 1600, true, 3};
  FieldFrame();
  EXPECT_EQ(At(100, 300), kSky) << "beside the card the field shows";
  EXPECT_TRUE(Dark(At(590, 370))) << std::hex << At(590, 370);
  // A low bound, since the exact number of green pixels depends on how the letters are drawn.
  EXPECT_GT(GreenIn(200, 170, 600, 380), 50);

  // Nothing else on the card changes, so the green counted above must come from the new best
  // alone.
  G.Card.NewBest = false;
  FieldFrame();
  EXPECT_TRUE(Dark(At(590, 370)));
  EXPECT_EQ(GreenIn(200, 170, 600, 380), 0) << "no new best, no green";
}

TEST_F(Cards, TheClassicGameNeverShowsACardOrTheEnding) {
  G.Mode = GameMode::Classic;
  for (const GameState state : {GameState::Results, GameState::Ending}) {
    G.State = state;
    FieldFrame();
    // The results test finds this same spot dark in the full game.
    EXPECT_EQ(At(590, 370), kSky);
    EXPECT_EQ(At(400, 100), kSky);
  }
}

TEST_F(Cards, TheEndingListsTheBestTimesInItsBox) {
  G.Mode = GameMode::Full;
  G.State = GameState::Ending;
  G.StageCount = 3;
  // Two entries stand against a StageCount of 3, so the list must not be read past its end.
  G.BestFrames = {100, 0};  // the third never cleared: missing from the list
  G.RunCleared = 3;
  G.RunFrames = 4000;
  FieldFrame();
  EXPECT_TRUE(Dark(At(130, 520))) << std::hex << At(130, 520);
  EXPECT_EQ(At(100, 300), kSky);
}

TEST_F(Cards, TheTitleSaysWhatIsKeptOfTheStageBelowItsLabel) {
  StageSummary cleared{"Green Meadow", true, 1520, 612, 3, 20};
  Title(1, cleared);
  // The label's aqua must survive the summary's box, which starts below it.
  EXPECT_EQ(At(300, 300), 0xFF00FFFFU) << "the label stays where it always was";
  EXPECT_TRUE(Dark(At(650, 270))) << std::hex << At(650, 270);
  EXPECT_GT(GreenIn(140, 172, 660, 276), 50) << "cleared, in green";

  // A stage not yet cleared, with no name, still gets its box but nothing in green.
  StageSummary open{"", false, 0, 0, 0, 20};
  Title(2, open);
  EXPECT_TRUE(Dark(At(650, 270)));
  EXPECT_EQ(GreenIn(140, 172, 660, 276), 0);

  // Runs after two titles with a summary, so it also shows that an empty one takes the box away
  // again.
  Title(2, std::nullopt);
  EXPECT_EQ(At(650, 270), Opaque(kTitleRgb)) << "the classic title has no box";
}

}  // namespace
}  // namespace zandolin::testing
