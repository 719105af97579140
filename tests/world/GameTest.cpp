#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "zandolin/testing/MemoryFiles.h"
#include "zandolin/world/Game.h"
#include "zandolin/world/OpenStage.h"

namespace zandolin {
namespace {

constexpr int32_t kLeft = formats::KeyCode(formats::GameKey::Left);
constexpr int32_t kRight = formats::KeyCode(formats::GameKey::Right);
constexpr int32_t kSpace = formats::KeyCode(formats::GameKey::Dash);
constexpr int32_t kEnter = formats::KeyCode(formats::GameKey::Start);

using formats::KeyAction;
using formats::KeyEvent;
using testing::MemoryFiles;

// A map file with the ball at (x, 100), gravity 0.4 and the wall lines given.
std::string MapText(int x, const std::vector<std::string>& walls) {
  std::string text =
      "g\n40\nj\n90\nd\n50\na\n20\nm\n20\nxy\n" + std::to_string(x) + "\n100\nf\n800\nl\n1\nw\n";
  for (const auto& w : walls) text += w + "\n";
  return text;
}

PictureSizes Pictures() {
  PictureSizes p;
  p.Ball = {32, 32};
  for (auto& s : p.Wall) s = {32, 32};
  for (auto& s : p.Enemy) s = {32, 32};
  return p;
}

class GameTest : public ::testing::Test {
 protected:
  MemoryFiles files{MemoryFiles::Names::AnyCase};
  World g;

  GameTest() {
    // Stage 1: the goal right under the ball. Stage 2: a floor and a walker.
    files.Put("Map1.txt", MapText(100, {"100,100,7"}));
    files.Put("Enemy1.txt", "enemies\n");
    files.Put("Map2.txt", MapText(200, {"200,140,1", "232,140,1", "264,140,1"}));
    files.Put("Enemy2.txt", "enemies\n300,101,2\n");
  }

  void Start() {
    const auto error = StartGame(g, Pictures(), files);
    ASSERT_FALSE(error) << DescribeLevelLoadError(*error);
  }
  FrameResult Frame(std::vector<KeyEvent> keys = {}) { return RunFrame(g, keys, files); }

  // Right on the title, a frame with no key (the latch needs one), Enter; the
  // first play frame comes next.
  void StartStageTwo() {
    Start();
    (void)Frame({{KeyAction::Down, kRight}});
    (void)Frame({{KeyAction::Up, kRight}});
    (void)Frame({{KeyAction::Down, kEnter}});
    ASSERT_EQ(g.State, GameState::Play);
  }
};

TEST_F(GameTest, TitleShowsTheStageBeforeTheKeyAndEnterStartsPlay) {
  Start();
  EXPECT_EQ(g.StageCount, 2);
  FrameResult r = Frame({{KeyAction::Down, kRight}});
  EXPECT_EQ(r.Picture, Shown::Title);
  EXPECT_EQ(r.TitleStage, 1);
  EXPECT_EQ(g.StageNo, 2);
  EXPECT_EQ(g.CurrentLevel->Ball.X, 200);  // rebuilt at once

  // Right is let go and Enter pressed before one frame: Enter is no fresh
  // press, since the frame before ended with Right down.
  r = Frame({{KeyAction::Up, kRight}, {KeyAction::Down, kEnter}});
  EXPECT_EQ(g.State, GameState::Title);
  r = Frame({{KeyAction::Up, kEnter}});
  r = Frame({{KeyAction::Down, kEnter}});
  EXPECT_EQ(r.TitleStage, 2);
  EXPECT_EQ(r.TitleMenu, TitleMenuChange::Close);
  EXPECT_EQ(g.State, GameState::Play);
  r = Frame();
  EXPECT_EQ(r.Picture, Shown::Field);
  EXPECT_EQ(g.State, GameState::Play);  // Enter was still held: no pause
}

// The full game's further effects come in a list of their own: the frame's
// Effects stay the game's own two.
TEST_F(GameTest, MenuMovesTheChoiceAndTheClearSoundApartFromTheGamesOwnEffects) {
  g.Mode = GameMode::Full;
  Start();
  FrameResult r = Frame({{KeyAction::Down, kRight}});
  EXPECT_EQ(r.FullGameEffects, std::vector<Effect>{Effect::MenuMove});
  (void)Frame({{KeyAction::Up, kRight}});
  (void)Frame({{KeyAction::Down, kLeft}});
  (void)Frame({{KeyAction::Up, kLeft}});
  r = Frame({{KeyAction::Down, kEnter}});
  EXPECT_EQ(r.FullGameEffects, std::vector<Effect>{Effect::MenuChoose});
  r = Frame();  // stage 1: the ball starts on the goal
  EXPECT_EQ(g.State, GameState::Clear);
  EXPECT_EQ(r.FullGameEffects, std::vector<Effect>{Effect::Clear});
  EXPECT_TRUE(r.Effects.empty());
}

TEST_F(GameTest, ClearShowsNothingAndPlaysTheNextStage) {
  Start();
  (void)Frame({{KeyAction::Down, kEnter}});
  FrameResult r = Frame({{KeyAction::Up, kEnter}});
  ASSERT_EQ(g.State, GameState::Clear);
  r = Frame();
  EXPECT_EQ(r.Picture, Shown::Nothing);
  EXPECT_EQ(g.StageNo, 2);
  EXPECT_EQ(g.State, GameState::Play);
  EXPECT_EQ(g.CurrentLevel->Ball.StepX, 0.01);
}

TEST_F(GameTest, BadNextStageIsReportedWithItsFileAndClosesTheWindow) {
  files.Put("Enemy2.txt", "enemies\n300,,2\n");
  Start();
  (void)Frame({{KeyAction::Down, kEnter}});
  (void)Frame({{KeyAction::Up, kEnter}});
  const FrameResult r = Frame();
  ASSERT_TRUE(r.Failure);
  EXPECT_EQ(DescribeLevelLoadError(*r.Failure).rfind("Enemy2.txt line 2:", 0), 0U);
  EXPECT_TRUE(r.CloseWindow);
}

TEST_F(GameTest, GameOverFallEndsOnTheTitleWithTheStageRebuilt) {
  StartStageTwo();
  g.State = GameState::GameOver;
  g.CurrentLevel->Ball.X = 1234;
  int frames = 0;
  FrameResult r;
  do {
    r = Frame();
    ++frames;
    EXPECT_EQ(r.Picture, Shown::Field);
  } while (g.State == GameState::GameOver && frames < 200);
  EXPECT_EQ(g.State, GameState::Title);
  EXPECT_EQ(r.TitleMenu, TitleMenuChange::Open);
  EXPECT_EQ(g.StageNo, 2);
  EXPECT_EQ(g.CurrentLevel->Ball.X, 200);
}

TEST_F(GameTest, PauseShowsEnemiesFacingByTheStepsTheyKept) {
  StartStageTwo();
  (void)Frame({{KeyAction::Up, kEnter}});
  const FrameResult r = Frame({{KeyAction::Down, kEnter}});
  ASSERT_EQ(g.State, GameState::Pause);
  EXPECT_EQ(r.Picture, Shown::Field);
  Enemy& walker = g.CurrentLevel->Enemies[0];
  walker.StepX = -0.5;
  walker.FacesLeft = false;
  const FrameResult paused = Frame();
  EXPECT_EQ(paused.Picture, Shown::Field);
  EXPECT_TRUE(g.CurrentLevel->Enemies[0].FacesLeft);
}

// The solver and the stage tools branch by copying: a copy plays on alone,
// shares the walls, and plays exactly as the original would.
TEST_F(GameTest, CopyPlaysOnItsOwnAndSharesTheWalls) {
  files.Put("Map2.txt", MapText(200, {"200,140,6", "232,140,1", "264,140,4", "296,140,1"}));
  StartStageTwo();
  World copy = g;
  EXPECT_EQ(copy.CurrentLevel->Layout.get(), g.CurrentLevel->Layout.get());

  // The original dashes right, breaking the block and taking the item.
  g.CurrentLevel->Ball.SpeedX = 40;
  const std::vector<KeyEvent> dash{{KeyAction::Down, kSpace}, {KeyAction::Down, kRight}};
  World again = g;
  std::vector<FrameResult> first;
  for (int i = 0; i < 20; ++i) first.push_back(Frame(i == 0 ? dash : std::vector<KeyEvent>{}));
  EXPECT_FALSE(g.CurrentLevel->RemovedWalls.empty());
  EXPECT_TRUE(copy.CurrentLevel->RemovedWalls.empty());
  EXPECT_EQ(copy.CurrentLevel->Ball.X, 200);

  for (int i = 0; i < 20; ++i) {
    const FrameResult r = RunFrame(again, i == 0 ? dash : std::vector<KeyEvent>{}, files);
    EXPECT_EQ(r.Effects, first[static_cast<size_t>(i)].Effects) << i;
  }
  EXPECT_EQ(again.CurrentLevel->RemovedWalls, g.CurrentLevel->RemovedWalls);
  EXPECT_EQ(again.CurrentLevel->Ball.X, g.CurrentLevel->Ball.X);
  EXPECT_EQ(again.CurrentLevel->Ball.Life, g.CurrentLevel->Ball.Life);
}

TEST_F(GameTest, TheClassicGameReportsOnlyItsOwnEffects) {
  Start();
  FrameResult r = Frame({{KeyAction::Down, kRight}});
  EXPECT_TRUE(r.FullGameEffects.empty());
  (void)Frame({{KeyAction::Up, kRight}});
  (void)Frame({{KeyAction::Down, kLeft}});
  (void)Frame({{KeyAction::Up, kLeft}});
  r = Frame({{KeyAction::Down, kEnter}});
  EXPECT_TRUE(r.FullGameEffects.empty());
  r = Frame();
  EXPECT_EQ(g.State, GameState::Clear);
  EXPECT_TRUE(r.FullGameEffects.empty());
}

// The tools turn held keys into events and back; any change of the four
// steering keys must come back as the same keys held, whatever else changes
// with it.
TEST(SteeringKeysTest, ChangesBetweenAnyTwoHeldSetsReplayToTheSecond) {
  const auto held = [](unsigned bits) {
    return KeyInput{(bits & 1U) != 0, (bits & 2U) != 0, (bits & 4U) != 0, (bits & 8U) != 0};
  };
  for (unsigned from = 0; from < 16; ++from) {
    for (unsigned to = 0; to < 16; ++to) {
      std::vector<KeyEvent> events;
      AppendKeyChanges(held(from), held(to), events);
      KeyInput keys = held(from);
      for (const KeyEvent& e : events) {
        HoldKey(keys, e);
      }
      const KeyInput want = held(to);
      EXPECT_TRUE(keys.Left == want.Left && keys.Right == want.Right && keys.Up == want.Up &&
                  keys.Space == want.Space)
          << from << " -> " << to;
      EXPECT_EQ(events.size(), static_cast<size_t>(std::popcount(from ^ to)));
    }
  }
}

TEST(SteeringKeysTest, KeysThatSteerNothingLeaveTheHeldKeysAlone) {
  KeyInput keys{true, false, true, false};
  for (const int32_t code : {kEnter, 40, 65}) {
    HoldKey(keys, {KeyAction::Up, code});
  }
  EXPECT_TRUE(keys.Left && !keys.Right && keys.Up && !keys.Space);
}

// The tools open a stage without the title; what they play must be what the
// player gets after choosing it there.
TEST_F(GameTest, OpenedStagePlaysAsTheTitleStartsIt) {
  StartStageTwo();
  World opened;
  opened.Pictures = Pictures();
  const auto error = OpenStageInPlay(opened, files, 2);
  ASSERT_FALSE(error) << DescribeLevelLoadError(*error);
  EXPECT_EQ(opened.StageCount, 2);
  EXPECT_TRUE(opened.Life.Visible);
  for (int frame = 0; frame < 40; ++frame) {
    const std::vector<KeyEvent> keys{{KeyAction::Down, kRight}};
    (void)RunFrame(g, keys, files);
    (void)RunFrame(opened, keys, files);
    const Ball& a = g.CurrentLevel->Ball;
    const Ball& b = opened.CurrentLevel->Ball;
    ASSERT_EQ(opened.State, g.State) << "frame " << frame;
    ASSERT_EQ(std::make_tuple(b.X, b.Y, b.SpeedX, b.SpeedY, b.Life),
              std::make_tuple(a.X, a.Y, a.SpeedX, a.SpeedY, a.Life))
        << "frame " << frame;
    ASSERT_EQ(opened.CurrentLevel->Enemies[0].X, g.CurrentLevel->Enemies[0].X) << "frame " << frame;
  }
}

TEST_F(GameTest, StageOpenedAtAPointStartsThereWithTheCameraSettled) {
  g.Pictures = Pictures();
  g.StageCount = 5;
  const auto error = OpenStageInPlay(g, files, 2, BallPlace{500, 40});
  ASSERT_FALSE(error) << DescribeLevelLoadError(*error);
  const Level& map = *g.CurrentLevel;
  EXPECT_EQ(std::make_tuple(map.Ball.X, map.Ball.Y, map.StartX, map.StartY),
            std::make_tuple(500, 40, 500, 40));
  // The ball 50 left of the window's centre and level with it.
  EXPECT_EQ(std::make_pair(g.CameraX, g.CameraY), std::make_pair(150, -260));
  EXPECT_EQ(g.StageNo, 2);
  EXPECT_EQ(g.StageCount, 5);  // a known count is never lowered
  EXPECT_EQ(g.State, GameState::Play);
}

TEST_F(GameTest, OpeningAStageWithoutFilesNamesTheFile) {
  g.Pictures = Pictures();
  const auto error = OpenStageInPlay(g, files, 3);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, "Map3.txt");
}

}  // namespace
}  // namespace zandolin
