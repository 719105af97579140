// Start-up and release of the main form, and the title, clear, game-over and
// play routines as the shell runs them.

#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "zandolin/presentation/Presenter.h"

namespace zandolin::shell::testing {
namespace {

constexpr int32_t kLeft = formats::KeyCode(formats::GameKey::Left);
constexpr int32_t kRight = formats::KeyCode(formats::GameKey::Right);
constexpr int32_t kEnter = formats::KeyCode(formats::GameKey::Start);

using Log = std::vector<std::string>;

// The prefix has to match what FakeWindow::ShowMessage writes to the log.
const std::string kLevelMessage = std::string("Message ") + kBadLevelMessage;
const std::string kSoundMessage = std::string("Message ") + presentation::kBadSoundMessage;

TEST_F(FormTest, StartUpRunsItsStepsInOrderAndStartsTheClockAtItsEnd) {
  // No Enemy2.txt is put, so the count of 2 below comes from the map file alone. This ball starts
  // at x = 1, so BallX() == 100 shows that stage 1 was the one built.
  files.Put("map2.txt", MapText(1, 1));
  clock.Now = 777;
  form->FormCreate();
  EXPECT_EQ(log, (Log{"CreateTitleMenu", "InitWindowMode", "LoadEffects", "LoadPictures"}));
  EXPECT_FALSE(form->CloseRequested());
  EXPECT_EQ(form->Game.StageNo, 1);
  EXPECT_EQ(form->Game.State, GameState::Title);
  EXPECT_EQ(form->Game.StageCount, 2);
  ASSERT_TRUE(form->Game.CurrentLevel.has_value());
  EXPECT_EQ(BallX(), 100);
  // The level is built after the pictures, whose sizes it needs.
  EXPECT_EQ(form->Game.Pictures.Enemy[7].Height, 120);
  // The first frame is then due at 777 + 33 = 810.
  EXPECT_EQ(form->LastFrameTime, 777);
}

TEST_F(FormTest, BadEffectsShowTheirMessageOnceAndEndStartUp) {
  presenter.FailOn = "LoadEffects";
  form->FormCreate();
  // The whole log is compared: LoadPictures must not run after the failed step, and the message
  // must appear exactly once.
  EXPECT_EQ(log, (Log{"CreateTitleMenu", "InitWindowMode", "LoadEffects", kSoundMessage}));
  EXPECT_TRUE(form->CloseRequested());
  EXPECT_EQ(form->HowEnded(), Ending::FailureMessage);
  EXPECT_FALSE(form->Game.CurrentLevel.has_value());
}

TEST_F(FormTest, BadPictureEndsAtOnceWithoutAMessage) {
  for (const char* step : {"CreateTitleMenu", "LoadPictures"}) {
    SCOPED_TRACE(step);
    log.clear();
    // Each pass needs a new window that has not been started. It shares the fixture's fakes and
    // log, which is why the log is cleared first.
    GameWindow f(WindowParts{window, presenter, files, clock, desktop});
    presenter.FailOn = step;
    ::testing::internal::CaptureStderr();
    f.FormCreate();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(f.HowEnded(), Ending::Halted);
    // The failed call is the last entry, so no later start-up step ran and no message was shown.
    EXPECT_EQ(log.back(), step);
    EXPECT_EQ(Count(kLevelMessage) + Count(kSoundMessage), 0);
    EXPECT_TRUE(Contains(err, "some.file"));
    EXPECT_FALSE(f.Game.CurrentLevel.has_value());
  }
}

TEST_F(FormTest, BadLevelShowsTheMessageWithDetailOnStandardError) {
  files.Put("Map1.txt", MapText(100, 100, {"100,,200,3"}));
  // With this file there, counting the stages would give 2, so the 0 checked at the end shows that
  // the count never ran.
  files.Put("map2.txt", MapText(1, 1));
  ::testing::internal::CaptureStderr();
  form->FormCreate();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.back(), kLevelMessage);
  EXPECT_EQ(Count(kLevelMessage), 1);
  EXPECT_TRUE(Contains(err, "Map1.txt line 19"));
  EXPECT_TRUE(form->CloseRequested());
  EXPECT_EQ(form->HowEnded(), Ending::FailureMessage);
  // Start-up stopped after the level: the stages were never counted.
  EXPECT_EQ(form->Game.StageCount, 0);
}

TEST_F(FormTest, ReleaseRunsOnceWhateverStateTheGameIsIn) {
  Start();
  Down(kEnter);
  Frame();
  form->FormClose();
  // A second close must be harmless: Release is not repeated, although the level is already gone.
  form->FormClose();
  EXPECT_EQ(Count("Release"), 1);
  EXPECT_FALSE(form->Game.CurrentLevel.has_value());
}

TEST_F(FormTest, ReleaseAfterAFailedStartUp) {
  presenter.FailOn = "LoadEffects";
  form->FormCreate();
  // Closing must also release after a start-up that stopped halfway, before any level existed.
  form->FormClose();
  EXPECT_EQ(Count("Release"), 1);
}

// Stage is selected before Key is pressed, and StageAfter is the selection expected one frame
// later.
struct TitleCase {
  int32_t Stage;
  int32_t Key;
  int32_t StageAfter;
};

class TitleSelectTest : public FormTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleSelectTest, LeftAndRightWrapAndRebuildEveryTime) {
  ThreeStages();
  Start();
  // Sets the number without building, so the level in place is still stage 1's. In the cases that
  // end on stage 1 the ball is at x = 100 before and after, and the extra file read is what proves
  // the rebuild.
  form->Game.StageNo = GetParam().Stage;
  const int readsBefore = files.Reads("Map" + std::to_string(GetParam().StageAfter) + ".txt");
  Down(GetParam().Key);
  Frame();
  EXPECT_EQ(form->Game.StageNo, GetParam().StageAfter);
  EXPECT_EQ(files.Reads("Map" + std::to_string(GetParam().StageAfter) + ".txt"), readsBefore + 1);
  EXPECT_EQ(BallX(), 100 * GetParam().StageAfter);
  EXPECT_EQ(form->Game.State, GameState::Title);
}

// 3 with Right and 1 with Left cross the ends of the range; the other two are plain steps.
INSTANTIATE_TEST_SUITE_P(ThreeStages, TitleSelectTest,
                         ::testing::Values(TitleCase{1, kRight, 2}, TitleCase{3, kRight, 1},
                                           TitleCase{1, kLeft, 3}, TitleCase{2, kLeft, 1}));

TEST_F(FormTest, OneStageRebuildsStageOneOnLeftAndRight) {
  Start();
  for (const int32_t key : {kLeft, kRight}) {
    const int reads = files.Reads("Map1.txt");
    Down(key);
    Frame();
    Up(key);
    // This frame ends with no key held. Without it the next key would not count as a fresh press
    // and would select nothing.
    Frame();
    EXPECT_EQ(form->Game.StageNo, 1);
    EXPECT_EQ(files.Reads("Map1.txt"), reads + 1);
  }
}

TEST_F(FormTest, TitleHidesTheLifeBarDrawsAndLetsOnlyTheLastKeyAct) {
  ThreeStages();
  Start();
  form->Game.Life.Visible = true;
  Down(kLeft);
  // Enter replaces Left as the last key before the frame runs. Had Left acted, the stage would
  // have wrapped from 1 to 3.
  Down(kEnter);
  Frame();
  EXPECT_FALSE(form->Game.Life.Visible);
  EXPECT_EQ(form->Game.StageNo, 1);
  EXPECT_EQ(form->Game.State, GameState::Play);
  // The frame that starts play still draws the title; DrawField is absent although the state is
  // already Play.
  EXPECT_EQ(log, (Log{"DrawTitle", "FreeTitleMenu", "ShowWindow"}));
}

TEST_F(FormTest, BadLevelChosenOnTheTitleShowsTheMessageAndCloses) {
  ThreeStages();
  // Replaces stage 2's enemy file with an empty one. Start still succeeds because it builds stage
  // 1, and the fault shows when Right selects stage 2.
  files.Put("Enemy2.txt", "");
  Start();
  ::testing::internal::CaptureStderr();
  Down(kRight);
  Frame();
  EXPECT_TRUE(Contains(::testing::internal::GetCapturedStderr(), "Enemy2.txt"));
  EXPECT_EQ(Count(kLevelMessage), 1);
  EXPECT_TRUE(form->CloseRequested());
  EXPECT_FALSE(form->ApplicationEvents1Idle().FrameRan);
}

TEST_F(FormTest, ClearGoesToTheNextStageWrappingAndNudgesTheNewBall) {
  ThreeStages();
  Start();
  // An ordinary step and the wrap from the last of three stages back to the first.
  for (const auto& [from, to] : {std::pair{1, 2}, std::pair{3, 1}}) {
    form->Game.StageNo = from;
    form->Game.State = GameState::Clear;
    Frame();
    EXPECT_EQ(form->Game.StageNo, to);
    EXPECT_EQ(BallX(), 100 * to);
    EXPECT_EQ(form->Game.CurrentLevel->Ball.StepX, 0.01);
    EXPECT_EQ(form->Game.State, GameState::Play);
  }
  // Both clear frames went straight to Play without drawing anything.
  EXPECT_EQ(Count("DrawField") + Count("DrawTitle"), 0);
}

TEST_F(FormTest, GameOverEndsOnTheTitleWithTheSameStageRebuilt) {
  ThreeStages();
  Start();
  // Leaves the title first, which frees its menu, so the CreateTitleMenu logged later is the menu
  // being made again.
  Down(kEnter);
  Frame();
  Up(kEnter);
  form->Game.StageNo = 2;
  form->Game.State = GameState::GameOver;
  // Far enough below the camera that the first frame of the fall ends it.
  form->Game.CurrentLevel->Ball.Y = form->Game.CameraY + 700;
  log.clear();
  const int reads = files.Reads("Map2.txt");
  Frame();
  EXPECT_EQ(form->Game.State, GameState::Title);
  EXPECT_EQ(form->Game.StageNo, 2);
  EXPECT_EQ(files.Reads("Map2.txt"), reads + 1);
  // The fall set this flag on the old ball; a false value shows the ball belongs to the rebuilt
  // level.
  EXPECT_FALSE(form->Game.CurrentLevel->Ball.DeathStarted);
  EXPECT_EQ(log, (Log{"DrawField", "CreateTitleMenu", "ShowWindow"}));
}

TEST_F(FormTest, GameOverFallGoesOnWhileTheBallIsOnScreen) {
  Start();
  // The ball is still near its start at y = 100, so one frame begins the fall without ending it.
  form->Game.State = GameState::GameOver;
  Frame();
  EXPECT_EQ(form->Game.State, GameState::GameOver);
  EXPECT_TRUE(form->Game.CurrentLevel->Ball.DeathStarted);
  EXPECT_EQ(Count("CreateTitleMenu"), 0);
}

TEST_F(FormTest, ADeviceThatCannotBeResetEndsTheProgramAfterItsFrame) {
  Start();
  presenter.FailOn = "Device";
  ::testing::internal::CaptureStderr();
  Frame();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(form->CloseRequested());
  EXPECT_EQ(form->HowEnded(), Ending::Halted);
  EXPECT_TRUE(Contains(err, "drawing device")) << err;
  // The device is checked before the window is shown, so the halted frame leaves no ShowWindow
  // entry.
  EXPECT_EQ(Count("ShowWindow"), 0) << "the halted frame shows nothing more";
}

TEST_F(FormTest, PlayFrameSoundsTheEffectsItReports) {
  // The ball sits on a hazard; it can be hurt once its HurtTimer is below 0.
  files.Put("Map1.txt", MapText(100, 100, {"100,100,3"}));
  Start();
  Down(kEnter);
  Frame();
  Up(kEnter);
  int hurtFrame = 0;
  // Stops at the first frame that reports an effect, so LastFrame still holds that frame below.
  // hurtFrame counts from 1, leaving 0 to mean that none was seen.
  for (int i = 0; i < 5 && hurtFrame == 0; ++i) {
    Frame();
    if (!form->LastFrame.Effects.empty()) hurtFrame = i + 1;
  }
  ASSERT_NE(hurtFrame, 0);
  EXPECT_EQ(form->LastFrame.Effects, std::vector<Effect>{Effect::Hurt});
  EXPECT_EQ(Count("PlayEffect 1"), 1);
}

TEST_F(FormTest, SteeringReadsTheKeyTable) {
  // Eight walls 32 wide form a floor from x = 0 to 256. The ball is 32 tall and starts at y = 100,
  // so it rests on their top edge at 132.
  files.Put("Map1.txt", MapText(100, 100,
                                {"0,132,1", "32,132,1", "64,132,1", "96,132,1", "128,132,1", "160,132,1",
                                 "192,132,1", "224,132,1"}));
  Start();
  Down(kEnter);
  Frame();
  Up(kEnter);
  Down(kRight);
  // Left was pressed and released between frames: the play frames never see it.
  Down(kLeft);
  // Releasing Left also clears the last key, while Right stays marked in KeysDown. Speed to the
  // right therefore shows that steering goes by the table and not by the last key.
  Up(kLeft);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_GT(form->Game.CurrentLevel->Ball.SpeedX, 0.0);
}

}  // namespace
}  // namespace zandolin::shell::testing
