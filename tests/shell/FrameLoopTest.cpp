// The idle handler's schedule, the key latch and cursor confinement.

#include <cstdint>
#include <vector>

#include "GameWindowFixture.h"

namespace zandolin::shell::testing {
namespace {

constexpr int32_t kLeft = formats::KeyCode(formats::GameKey::Left);
constexpr int32_t kRight = formats::KeyCode(formats::GameKey::Right);
constexpr int32_t kEnter = formats::KeyCode(formats::GameKey::Start);

using platform::ScreenPoint;

class FrameLoopTest : public FormTest {
 protected:
  std::vector<uint32_t> frameTimes;

  void RecordFrameTimes() {
    form->OnFrameStart = [this](int64_t) { frameTimes.push_back(clock.Now); };
  }

  // The message loop with a clock that ticks 1 ms whenever no frame is due.
  void RunForMs(uint32_t ms) {
    const uint32_t end = clock.Now + ms;
    int64_t frames = 0;
    while (clock.Now != end) {
      if (!form->ApplicationEvents1Idle().FrameRan) {
        ++clock.Now;
      } else if (++frames > ms / 33 + 1) {
        ADD_FAILURE() << "frames run ahead of the clock at " << clock.Now;
        return;
      }
    }
  }
};

TEST_F(FrameLoopTest, FirstFrameIs33MsAfterStartUpAndTheGridHolds) {
  clock.Now = 5000;
  Start();
  RecordFrameTimes();
  EXPECT_EQ(form->LastFrameTime, 5000);

  clock.Now = 5032;
  const IdleResult early = form->ApplicationEvents1Idle();
  EXPECT_FALSE(early.FrameRan);
  EXPECT_EQ(early.MsUntilDue, 1);

  RunForMs(200);
  EXPECT_EQ(frameTimes, (std::vector<uint32_t>{5033, 5066, 5099, 5132, 5165, 5198, 5231}));
}

TEST_F(FrameLoopTest, LongFrameIsFollowedByTheFramesItMissedBackToBack) {
  clock.Now = 1000;
  Start();
  RecordFrameTimes();
  bool slow = true;
  presenter.OnDraw = [&] {
    if (slow) {
      slow = false;
      clock.Now += 100;
    }
  };
  clock.Now = 1033;

  // Due at 1033 and takes 100 ms; 1066, 1099 and 1132 have passed by then.
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(form->ApplicationEvents1Idle().FrameRan) << "frame " << i + 1;
  }
  EXPECT_EQ(frameTimes, (std::vector<uint32_t>{1033, 1133, 1133, 1133}));
  const IdleResult next = form->ApplicationEvents1Idle();
  EXPECT_FALSE(next.FrameRan);
  EXPECT_EQ(next.MsUntilDue, 1165 - 1133);
}

// The clock is 32 bits wide: the schedule must run on unchanged across the
// point where it wraps to 0 and the point where it turns negative as a signed
// number.
class ClockWrapTest : public FrameLoopTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ClockWrapTest, FramesStay33MsApartAcrossTheWrap) {
  const uint32_t start = GetParam();
  clock.Now = start;
  Start();
  RecordFrameTimes();
  RunForMs(33 * 6 + 10);
  std::vector<uint32_t> expected;
  for (uint32_t k = 1; k <= 6; ++k) {
    expected.push_back(start + 33U * k);
  }
  EXPECT_EQ(frameTimes, expected);
}

INSTANTIATE_TEST_SUITE_P(NearTheEdges, ClockWrapTest,
                         ::testing::Values(0xFFFFFFFFU - 100U, 0xFFFFFFFFU - 33U, 0xFFFFFFFFU,
                                           0x7FFFFFFFU - 100U, 0x7FFFFFFFU - 33U, 0x7FFFFFFFU));

TEST_F(FrameLoopTest, KeyPressedAndReleasedBetweenFramesIsNeverSeen) {
  Start();
  Frame();
  Down(kEnter);
  Up(kEnter);
  Frame();
  EXPECT_EQ(form->Game.State, GameState::Title);
  EXPECT_EQ(Count("FreeTitleMenu"), 0);
}

TEST_F(FrameLoopTest, EnterHeldOnTheTitleStartsPlayOnceAndDoesNotPause) {
  Start();
  Down(kEnter);
  Frame();
  EXPECT_EQ(form->Game.State, GameState::Play);
  for (int i = 0; i < 5; ++i) {
    Repeat(kEnter);
    Frame();
    EXPECT_EQ(form->Game.State, GameState::Play) << "held frame " << i;
  }
  EXPECT_EQ(Count("FreeTitleMenu"), 1);

  // Released, but the frame right after still has KeyHeld from the last one.
  Up(kEnter);
  Frame();
  Down(kEnter);
  Frame();
  EXPECT_EQ(form->Game.State, GameState::Pause);

  // Resuming needs a release and a fresh press too.
  Repeat(kEnter);
  Frame();
  EXPECT_EQ(form->Game.State, GameState::Pause);
  Up(kEnter);
  Frame();
  Down(kEnter);
  Frame();
  EXPECT_EQ(form->Game.State, GameState::Play);
}

TEST_F(FrameLoopTest, SecondKeyWhileTheFirstIsHeldIsNoFreshPress) {
  ThreeStages();
  Start();
  Down(kLeft);
  Frame();
  EXPECT_EQ(form->Game.StageNo, 3);

  Down(kRight);
  Frame();
  EXPECT_EQ(form->Game.LastKey, kRight);
  EXPECT_EQ(form->Game.StageNo, 3);

  // Releasing Left forgets Right as well; Right is fresh again only when
  // one of its repeats comes after a frame that ended with no key.
  Up(kLeft);
  Frame();
  EXPECT_EQ(form->Game.StageNo, 3);
  EXPECT_FALSE(form->Game.KeyHeld);
  EXPECT_TRUE(form->Game.KeysDown.Right);
  Repeat(kRight);
  Frame();
  EXPECT_EQ(form->Game.StageNo, 1);
}

TEST_F(FrameLoopTest, UnknownStateRunsNoRoutineButTheRestOfTheFrame) {
  Start();
  form->Game.State = static_cast<GameState>(9);
  Down(kEnter);
  desktop.Cursor = {-5, 300};
  const int32_t before = form->LastFrameTime;
  Frame();
  EXPECT_EQ(Count("DrawTitle") + Count("DrawField"), 0);
  EXPECT_EQ(form->Game.State, static_cast<GameState>(9));
  EXPECT_TRUE(form->Game.KeyHeld);
  EXPECT_EQ(desktop.Moves.size(), 1U);
  EXPECT_EQ(form->LastFrameTime, before + 33);
}

TEST_F(FrameLoopTest, NoFrameRunsOnceCloseIsRequested) {
  Start();
  form->Close();
  clock.Now += 1000;
  EXPECT_FALSE(form->ApplicationEvents1Idle().FrameRan);
  EXPECT_EQ(form->FrameCount, 0);
}

// Cursor confinement on a window at (100, 50), 800 x 600.
struct ConfineCase {
  const char* Name;
  ScreenPoint Cursor;
  std::vector<ScreenPoint> Moves;
};

class ConfineCursorTest : public ::testing::TestWithParam<ConfineCase> {};

TEST_P(ConfineCursorTest, MovesAsTheFourTestsSay) {
  FakeDesktop desktop;
  desktop.Rect = {100, 50, 800, 600};
  desktop.Cursor = GetParam().Cursor;
  ConfineCursor(desktop);
  ASSERT_EQ(desktop.Moves.size(), GetParam().Moves.size());
  for (size_t i = 0; i < desktop.Moves.size(); ++i) {
    EXPECT_EQ(desktop.Moves[i].X, GetParam().Moves[i].X) << "move " << i;
    EXPECT_EQ(desktop.Moves[i].Y, GetParam().Moves[i].Y) << "move " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfineCursorTest,
    ::testing::Values(ConfineCase{"Inside", {500, 300}, {}}, ConfineCase{"OnTheTopLeftCorner", {100, 50}, {}},
                      // One pixel right of the last column and below the last row: still allowed.
                      ConfineCase{"OnTheRightEdgePlusOne", {900, 300}, {}},
                      ConfineCase{"OnTheBottomEdgePlusOne", {500, 650}, {}},
                      ConfineCase{"LeftOfTheWindow", {99, 300}, {{100, 300}}},
                      ConfineCase{"RightOfTheWindow", {901, 300}, {{900, 300}}},
                      ConfineCase{"AboveTheWindow", {500, 49}, {{500, 50}}},
                      ConfineCase{"BelowTheWindow", {500, 651}, {{500, 650}}},
                      // Each test works on the position read once, so a corner takes two moves
                      // that each keep the other coordinate as it was read.
                      ConfineCase{"BeyondTheTopLeftCorner", {90, 40}, {{100, 40}, {90, 50}}},
                      ConfineCase{"BeyondTheBottomRightCorner", {1000, 700}, {{900, 700}, {1000, 650}}}),
    [](const auto& c) { return std::string(c.param.Name); });

TEST_F(FrameLoopTest, CursorBeyondACornerReachesItInTwoFrames) {
  desktop.Rect = {100, 50, 800, 600};
  Start();
  desktop.Cursor = {90, 40};
  Frame();
  EXPECT_EQ(desktop.Cursor.X, 90);
  EXPECT_EQ(desktop.Cursor.Y, 50);
  Frame();
  EXPECT_EQ(desktop.Cursor.X, 100);
  EXPECT_EQ(desktop.Cursor.Y, 50);
}

TEST_F(FrameLoopTest, CursorIsLeftAloneWithoutFocus) {
  Start();
  desktop.Focus = false;
  desktop.Cursor = {-300, 2000};
  Frame();
  Frame();
  EXPECT_TRUE(desktop.Moves.empty());
  desktop.Focus = true;
  Frame();
  EXPECT_EQ(desktop.Moves.size(), 2U);
}

}  // namespace
}  // namespace zandolin::shell::testing
