/*
 * Plays the full game mode on scripted stages and checks what it adds to the classic one:
 * checkpoints, counted frames and hits, the results card, the ending and hints. The earlier tests
 * and the hint tests set up a WorldFixture by hand and call one rule or PlayFrame directly. The
 * FullGameFlow tests go through RunFrame on map files held in memory, so a stage passes from Title
 * to Play, Clear and Results, then to the next stage or the Ending. Key state carries over from
 * frame to frame there, so an Enter counts as a new press only after an Up was sent.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "zandolin/testing/MemoryFiles.h"
#include "zandolin/world/Checkpoints.h"
#include "zandolin/world/Game.h"
#include "zandolin/world/Hints.h"
#include "zandolin/world/PlayFrame.h"
#include "zandolin/world/Rules.h"
#include "zandolin/world/StageFlow.h"

namespace zandolin {
namespace {

constexpr int32_t kEnter = formats::KeyCode(formats::GameKey::Start);

using formats::KeyAction;
using formats::KeyEvent;
using testing::MemoryFiles;
using testing::WorldFixture;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

WorldFixture FullGame() {
  WorldFixture w;
  w.g.Mode = GameMode::Full;
  return w;
}

TEST(Checkpoints, TouchingMarksAPostAndTheLastOneTouchedIsWhereTheBallComesBack) {
  struct Case {
    const char* Name;
    std::vector<std::pair<int32_t, int32_t>> Posts;   // kind 11 walls
    std::vector<std::pair<int32_t, int32_t>> Visits;  // ball positions, one play frame each
    // Indices into the wall list, each listed once: visiting posts 0, 1 and 0 again gives {0, 1},
    // although post 0 is then the one to come back to.
    std::vector<uint32_t> Touched;
    int32_t BackX, BackY;  // where a loss returns the ball
  };
  // A 32-pixel post and ball: the ball's foot is the post's, above the
  // picture's lowest rows, which hang over the tile below.
  constexpr int32_t kBackAbove = rules::kFootRows;
  // A touch needs a real overlap: a ball at 268 is 32 wide and ends at 300, exactly where the post
  // begins, so it does not count, while one at 290 does. The start is returned to as it stands,
  // but a post's Y is raised by kFootRows. In the no-wrap case a 32-bit difference between kMin
  // and kMax - 10 would come out as 11, less than the 32-pixel width, and would look like a touch.
  const Case cases[] = {
      {"none touched: the start", {{300, 100}}, {{100, 100}}, {}, 100, 100},
      {"one touched", {{300, 100}}, {{290, 100}}, {0}, 300, 100 - kBackAbove},
      {"grazing the edge is no touch", {{300, 100}}, {{268, 100}}, {}, 100, 100},
      {"the last of two, even going back",
       {{300, 100}, {600, 40}},
       {{300, 100}, {600, 40}, {300, 100}},
       {0, 1},
       300,
       100 - kBackAbove},
      {"at the 32-bit edge, no wrap into a touch", {{kMax - 10, 100}}, {{kMin, 100}}, {}, 100, 100},
      {"at the 32-bit edge, touched",
       {{kMax - 40, kMax - 40}},
       {{kMax - 50, kMax - 50}},
       {0},
       kMax - 40,
       kMax - 40 - kBackAbove},
  };
  for (const Case& c : cases) {
    WorldFixture w = FullGame();
    std::vector<Wall> walls;
    for (const auto& [x, y] : c.Posts) walls.push_back(Wall{x, y, kCheckpoint});
    w.SetWalls(walls);
    w.Map().StartX = 100;
    w.Map().StartY = 100;
    for (const auto& [x, y] : c.Visits) {
      // The ball is placed by hand, without PlayFrame, so that no movement shifts it before the
      // touch is tested.
      w.TheBall().X = x;
      w.TheBall().Y = y;
      TouchCheckpoints(w.g, w.events);
    }
    EXPECT_EQ(w.Map().TouchedCheckpoints, c.Touched) << c.Name;
    // Spoils the values a loss leaves behind, so the checks below pass only if ComeBack itself
    // restores life, the death flag and the life bar.
    w.TheBall().Life = -5;
    w.TheBall().DeathStarted = true;
    w.g.Life.Width = -3;
    ComeBack(w.g);
    EXPECT_EQ(w.TheBall().X, c.BackX) << c.Name;
    EXPECT_EQ(w.TheBall().Y, c.BackY) << c.Name;
    EXPECT_EQ(w.TheBall().Life, 700.0) << c.Name;
    EXPECT_FALSE(w.TheBall().DeathStarted) << c.Name;
    EXPECT_EQ(w.g.Life.Width, LifeBar{}.Width) << c.Name;
    EXPECT_EQ(w.Map().TouchedCheckpoints, c.Touched) << c.Name << ": still marked after coming back";
  }
}

// The report depends on which post was touched last, not on whether it was ever touched. At 101
// the ball still overlaps post 0, so nothing is reported; 200 reaches post 1; going back to 100
// reports post 0 a second time.
TEST(Checkpoints, ATouchIsReportedOnceUntilAnotherPostIsTouched) {
  WorldFixture w = FullGame();
  w.SetWalls({Wall{100, 100, kCheckpoint}, Wall{200, 100, kCheckpoint}});
  w.TheBall().X = 100;
  w.TheBall().Y = 100;
  std::vector<bool> reported;
  for (const int32_t x : {100, 101, 200, 100}) {
    // Events are reset before each touch so that the flag read afterwards belongs to this position
    // alone.
    w.events.Reset();
    w.TheBall().X = x;
    TouchCheckpoints(w.g, w.events);
    reported.push_back(w.events.CheckpointTouched);
  }
  EXPECT_EQ(reported, (std::vector<bool>{true, false, true, true}));
}

// Posts must not count as walls when the game looks for the bottom of the stage. The lower post
// ends at 196, so if it counted, the ball would be lost about 600 pixels further down, near 796;
// passing 2000 while still in Play shows that it has no such limit.
TEST(Checkpoints, AStageOfOnlyPostsNeitherStopsTheBallNorEndsItsFall) {
  WorldFixture w = FullGame();
  w.g.LevelGravity = 0.5;
  w.SetWalls({Wall{100, 132, kCheckpoint}, Wall{100, 164, kCheckpoint}});
  w.TheBall().X = 100;
  w.TheBall().Y = 100;
  for (int i = 0; i < 300; ++i) PlayFrame(w.g, {}, w.events);
  EXPECT_GT(w.TheBall().Y, 2000);  // passable: it fell through both
  EXPECT_EQ(w.g.State, GameState::Play);
  EXPECT_EQ(w.Map().TouchedCheckpoints, (std::vector<uint32_t>{0, 1}));
}

TEST(PlayFrame, TheFullGameCountsTimeAndHitsAndLosesABallAScreenBelowTheStage) {
  struct Case {
    GameMode Mode;
    int32_t BallY;  // the lowest wall's bottom is at 232
    bool Lost;
    bool Touched;
  };
  // The limit is 232 + 600 = 832. A ball at 830 moves to 831 and plays on; one at 832 moves past
  // the limit and is lost. The post at 300 must not lower the limit: its bottom at 332 would put
  // it at 932, and the second case would then not be lost.
  const Case cases[] = {
      {GameMode::Full, 232 + 600 - 2, false, false},  // the frame's step of 1 takes it to the edge
      {GameMode::Full, 232 + 600, true, false},
      {GameMode::Classic, 100000, false, false},  // falls on as the design does
      {GameMode::Full, 300, false, true},
      {GameMode::Classic, 300, false, false},  // kind 11 takes no part
  };
  for (const Case& c : cases) {
    WorldFixture w;
    w.g.Mode = c.Mode;
    // The solid wall spans X 0 to 32 and the ball is at 100, so the wall sets the stage's bottom
    // without ever catching the ball.
    w.SetWalls({Wall{0, 200, kSolid}, Wall{100, 300, kCheckpoint}});
    w.TheBall().X = 100;
    w.TheBall().Y = c.BallY;
    PlayFrame(w.g, {}, w.events);
    const bool full = c.Mode == GameMode::Full;
    EXPECT_EQ(w.g.State == GameState::GameOver, c.Lost) << c.BallY;
    EXPECT_EQ(w.Map().PlayFrames, full ? 1 : 0);
    EXPECT_EQ(w.events.CheckpointTouched, c.Touched) << c.BallY;
  }
}

// A map file with the ball at (x, 100), gravity 0.4 and the wall lines given.
std::string MapText(int x, const std::vector<std::string>& walls) {
  std::string text =
      "g\n40\nj\n90\nd\n50\na\n20\nm\n20\nxy\n" + std::to_string(x) + "\n100\nf\n800\nl\n1\nw\n";
  for (const auto& w : walls) text += w + "\n";
  return text;
}

// Runs whole frames on a two-stage game. The files are read when the game starts or builds a
// stage, so a test that needs other stages changes them before calling Start or ClearFirstStage.
class FullGameFlow : public ::testing::Test {
 protected:
  MemoryFiles files{MemoryFiles::Names::AnyCase};
  World g;

  FullGameFlow() {
    // Both stages: the goal right under the ball, cleared in the first play frame.
    files.Put("Map1.txt", MapText(100, {"100,100,7"}));
    // The first line of an enemy file is a heading, so this is a valid file with no enemies.
    files.Put("Enemy1.txt", "enemies\n");
    files.Put("Map2.txt", MapText(200, {"200,100,7", "0,400,1"}));
    files.Put("Enemy2.txt", "enemies\n");
    g.Mode = GameMode::Full;
  }

  // Returns void because ASSERT_FALSE can only be used in a function that does.
  void Start() {
    PictureSizes p;
    p.Ball = {32, 32};
    for (auto& s : p.Wall) s = {32, 32};
    for (auto& s : p.Enemy) s = {32, 32};
    const auto error = StartGame(g, p, files);
    ASSERT_FALSE(error) << DescribeLevelLoadError(*error);
  }
  // An empty list means that no key changed, not that no key is held: a key sent as Down stays
  // down until its Up is sent.
  FrameResult Frame(std::vector<KeyEvent> keys = {}) { return RunFrame(g, keys, files); }

  // Enter on the title, then the play frame that touches the goal.
  void ClearFirstStage() {
    // Each clear takes a single play frame, which is why the tests expect 1 frame per stage. Enter
    // is released on the way, so the next Down is a fresh press.
    Start();
    (void)Frame({{KeyAction::Down, kEnter}});
    (void)Frame({{KeyAction::Up, kEnter}});
    ASSERT_EQ(g.State, GameState::Clear);
  }
};

TEST_F(FullGameFlow, TheResultsCardShowsTheClearAgainstTheBest) {
  struct Case {
    std::vector<int32_t> Best;
    int32_t CardBest;
    bool NewBest;
    int32_t BestAfter;
  };
  // The card shows the best from before this clear, while BestFrames already holds the new one:
  // with 5 stored, a clear in 1 frame shows 5 and leaves 1. An empty list grows to hold the stage,
  // and a stored 0 is treated like no entry, otherwise no time could ever beat it.
  const Case cases[] = {
      {{}, 0, true, 1},      // never cleared
      {{5}, 5, true, 1},     // faster
      {{1}, 1, false, 1},    // as fast is no new best
      {{0, 9}, 0, true, 1},  // 0 is never cleared
  };
  for (const Case& c : cases) {
    // The fixture's world is shared by all cases, so each one starts from a new world; the best
    // times go in before the start, which must keep them.
    g = World{};
    g.Mode = GameMode::Full;
    g.BestFrames = c.Best;
    ClearFirstStage();
    // Set after the clear but before the frame that makes the card, which shows that the card
    // takes its numbers from the level in that frame.
    g.CurrentLevel->Hits = 2;
    const FrameResult r = Frame();
    EXPECT_EQ(r.Picture, Shown::Field);  // the field stays under the card
    ASSERT_EQ(g.State, GameState::Results);
    EXPECT_EQ(g.StageNo, 1);
    EXPECT_EQ(g.Card.Frames, 1);
    EXPECT_EQ(g.Card.Hits, 2);
    EXPECT_EQ(g.Card.Life, 699);  // one frame of drain
    EXPECT_EQ(g.Card.BestFrames, c.CardBest);
    EXPECT_EQ(g.Card.NewBest, c.NewBest);
    EXPECT_EQ(g.BestFrames.at(0), c.BestAfter);
  }
}

TEST_F(FullGameFlow, TheCardGoesOnAfterThreeSecondsOrAFreshEnter) {
  ClearFirstStage();
  (void)Frame();
  // The frame before the loop put the card up. Each of the kResultsFrames passes must still begin
  // in Results, and the last one starts stage 2, so the card lasts neither a frame more nor less.
  for (int i = 0; i < kResultsFrames; ++i) {
    ASSERT_EQ(g.State, GameState::Results) << i;
    (void)Frame();
  }
  EXPECT_EQ(g.State, GameState::Play);
  EXPECT_EQ(g.StageNo, 2);
  EXPECT_EQ(g.CurrentLevel->Ball.StepX, 0.01);

  // A new world goes back to the title, to try the other way of dismissing the card: one Enter on
  // the first frame after it appears.
  g = World{};
  g.Mode = GameMode::Full;
  ClearFirstStage();
  (void)Frame();
  (void)Frame({{KeyAction::Down, kEnter}});
  EXPECT_EQ(g.State, GameState::Play);
  EXPECT_EQ(g.StageNo, 2);
}

TEST_F(FullGameFlow, AfterTheLastStageTheEndingCountsTheRunThenTheTitleComes) {
  ClearFirstStage();
  (void)Frame();
  (void)Frame({{KeyAction::Down, kEnter}});  // card away: stage 2
  (void)Frame({{KeyAction::Up, kEnter}});    // its goal
  ASSERT_EQ(g.State, GameState::Clear);
  (void)Frame();
  (void)Frame({{KeyAction::Down, kEnter}});
  ASSERT_EQ(g.State, GameState::Ending);
  // The run's totals add up both stages, each cleared in one play frame.
  EXPECT_EQ(g.RunCleared, 2);
  EXPECT_EQ(g.RunFrames, 2);
  EXPECT_EQ(g.BestFrames, (std::vector<int32_t>{1, 1}));
  // Enter still held from the card is no fresh press.
  FrameResult r = Frame();
  EXPECT_EQ(g.State, GameState::Ending);
  r = Frame({{KeyAction::Up, kEnter}});
  r = Frame({{KeyAction::Down, kEnter}});
  EXPECT_EQ(g.State, GameState::Title);
  EXPECT_EQ(r.TitleMenu, TitleMenuChange::Open);
  EXPECT_EQ(g.StageNo, 1);
  EXPECT_EQ(g.CurrentLevel->Ball.X, 100);
  // A new run counts from nothing.
  (void)Frame({{KeyAction::Up, kEnter}});
  (void)Frame({{KeyAction::Down, kEnter}});
  EXPECT_EQ(g.RunCleared, 0);
}

TEST_F(FullGameFlow, TheEndingGivesWayToTheTitleByItself) {
  // Removed before the start, because that is when the stages are counted.
  files.Remove("Map2.txt");  // one stage only
  ClearFirstStage();
  ASSERT_EQ(g.StageCount, 1);
  // Runs kResultsFrames + 1 frames: one turns Clear into Results, and the rest let the card run
  // out.
  for (int i = 0; i <= kResultsFrames; ++i) (void)Frame();  // the clear frame, then the card
  ASSERT_EQ(g.State, GameState::Ending);
  for (int i = 0; i < kEndingFrames; ++i) (void)Frame();
  EXPECT_EQ(g.State, GameState::Title);
}

// In the full game a loss does not rebuild the stage or open the title; it returns the ball to the
// last post and keeps broken blocks broken.
TEST_F(FullGameFlow, ALossComesBackAtTheCheckpointAfterTheFallWithTheStageAsItIs) {
  files.Put("Map1.txt", MapText(100, {"0,132,1", "32,132,1", "64,132,6", "300,100,11"}));
  Start();
  g.CurrentLevel->RemoveWall(2);  // a block broken before the loss
  // LastCheckpoint is an index into the map's wall lines: 3 is the fourth, the post at (300,100).
  g.CurrentLevel->LastCheckpoint = 3;
  g.State = GameState::GameOver;
  int frames = 0;
  FrameResult r;
  do {
    r = Frame();
    // The bound of 200 only keeps a fall that never ends from hanging the test; the exact length
    // is checked below.
    ++frames;
  } while (g.State == GameState::GameOver && frames < 200);
  EXPECT_EQ(frames, 60);  // the design's fall, whole
  EXPECT_EQ(g.State, GameState::Play);
  EXPECT_EQ(r.TitleMenu, TitleMenuChange::None);
  EXPECT_EQ(g.CurrentLevel->Ball.X, 300);
  EXPECT_EQ(g.CurrentLevel->Ball.Y, 100 - rules::kFootRows);
  EXPECT_TRUE(g.CurrentLevel->WallRemoved(2));
  // The camera is settled at once with the ball level with the window's centre, 300 pixels below
  // its top, instead of scrolling over from the place of the loss.
  EXPECT_EQ(g.CameraY, 100 - rules::kFootRows - 300);
}

TEST(Hints, EachControlsHintIsDueWhenItMatters) {
  struct Case {
    const char* Name;
    void (*Set)(WorldFixture&, KeyInput&);
    Hint Due;
  };
  // Each case changes only what its hint depends on. Water is recognised by the map's gravity
  // differing from the level's, a hop by a jump with Up held for 2 frames where 8 is enough, and
  // stopping needs ground contact and exactly one steering key. The speed of -10 checks that
  // dashing is also suggested when rolling left.
  const Case cases[] = {
      {"nothing", [](WorldFixture&, KeyInput&) {}, Hint::None},
      {"the first play frame", [](WorldFixture& w, KeyInput&) { w.Map().PlayFrames = 1; }, Hint::Roll},
      {"in water", [](WorldFixture& w, KeyInput&) { w.Map().Gravity = 0.07; }, Hint::Swim},
      {"a hop",
       [](WorldFixture& w, KeyInput&) {
         w.g.UpHeldFrames = 2;
         w.events.PlayEffect(Effect::Jump);
       },
       Hint::HeldJump},
      {"a full jump",
       [](WorldFixture& w, KeyInput&) {
         w.g.UpHeldFrames = 8;
         w.events.PlayEffect(Effect::Jump);
       },
       Hint::None},
      {"stopped while steering",
       [](WorldFixture& w, KeyInput& k) {
         w.TheBall().OnGround = true;
         k.Right = true;
       },
       Hint::Jump},
      {"stopped, both keys held",
       [](WorldFixture& w, KeyInput& k) {
         w.TheBall().OnGround = true;
         k.Left = k.Right = true;
       },
       Hint::None},
      {"stopped in the air", [](WorldFixture&, KeyInput& k) { k.Left = true; }, Hint::None},
      {"rolling at full speed",
       [](WorldFixture& w, KeyInput& k) {
         w.TheBall().OnGround = true;
         w.TheBall().SpeedX = -10;
         k.Left = true;
       },
       Hint::Dash},
      {"already dashing",
       [](WorldFixture& w, KeyInput& k) {
         w.TheBall().OnGround = true;
         w.TheBall().SpeedX = 10;
         k.Right = k.Space = true;
       },
       Hint::None},
      {"a while into the stage", [](WorldFixture& w, KeyInput&) { w.Map().PlayFrames = kPauseHintFrames; },
       Hint::Pause},
  };
  for (const Case& c : cases) {
    WorldFixture w = FullGame();
    // A neutral state, set before the case's own changes: equal gravities mean no water, and frame
    // 100 is not the first play frame, so no hint is due by itself.
    w.g.LevelGravity = w.Map().Gravity = 0.4;
    w.Map().PlayFrames = 100;
    KeyInput keys;
    c.Set(w, keys);
    EXPECT_EQ(ControlHintDue(w.g, keys, w.events), c.Due) << c.Name;
  }
}

TEST(Hints, ASignShowsItsHintWhileTheBallIsNear) {
  struct Case {
    const char* Name;
    int32_t SignX, SignY, Hint;
    int32_t BallX, BallY;
    int32_t Shown;
  };
  // 32-pixel sign and ball; near is within 48 pixels of touching.
  const Case cases[] = {
      {"touching", 300, 100, 4, 300, 100, 4},
      {"48 pixels left of it", 300, 100, 4, 300 - 32 - 47, 100, 4},
      {"49 pixels left of it", 300, 100, 4, 300 - 32 - 48, 100, 0},
      {"48 pixels below it", 300, 100, 4, 300, 100 + 32 + 47, 4},
      {"a sign without a hint", 300, 100, 0, 300, 100, 0},
      {"at the 32-bit edge, no wrap into near", kMax - 10, 100, 2, kMin, 100, 0},
      {"at the 32-bit edge, near", kMax - 40, kMax - 40, 2, kMax - 100, kMax - 100, 2},
  };
  for (const Case& c : cases) {
    WorldFixture w = FullGame();
    // Hints are passed in a list beside the walls, one entry per wall here; 0 stands for a sign
    // without a hint.
    w.Map().Layout = MakeStage({Wall{c.SignX, c.SignY, kHintSign}}, w.g.Pictures, {c.Hint});
    w.TheBall().X = c.BallX;
    w.TheBall().Y = c.BallY;
    EXPECT_EQ(SignHintNear(w.g), c.Shown) << c.Name;
  }
}

TEST(Hints, OnlyTheFullGameReportsThemAndASignNeverStopsTheBall) {
  for (const GameMode mode : {GameMode::Classic, GameMode::Full}) {
    WorldFixture w;
    w.g.Mode = mode;
    w.g.LevelGravity = w.Map().Gravity = 0.5;
    w.Map().Layout = MakeStage({Wall{100, 132, kHintSign}}, w.g.Pictures, {3});
    w.TheBall().X = 100;
    w.TheBall().Y = 100;
    PlayFrame(w.g, {}, w.events);
    const bool full = mode == GameMode::Full;
    // The first frame brings the full game's frame count to 1, which makes Roll due. The sign
    // begins right where the ball ends, at 132, so it is near enough to report its hint 3 in the
    // same frame.
    EXPECT_EQ(w.events.HintDue, full ? Hint::Roll : Hint::None);
    EXPECT_EQ(w.events.SignHint, full ? 3 : 0);
    for (int i = 0; i < 60; ++i) PlayFrame(w.g, {}, w.events);
    // A sign that stopped the ball would hold it at about 100; past 200 the ball is wholly below
    // the sign, which ends at 164.
    EXPECT_GT(w.TheBall().Y, 200) << "passable";
  }
}

}  // namespace
}  // namespace zandolin
