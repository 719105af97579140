// The full game's pause menu as world state: Esc opens it where it may, the
// keys move through its lines, each line does what it says, and the classic
// game never sees it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldFixture.h"
#include "zandolin/testing/MemoryFiles.h"
#include "zandolin/world/Game.h"

namespace zandolin {
namespace {

using formats::GameKey;
using formats::KeyAction;
using formats::KeyEvent;
using testing::MemoryFiles;

constexpr int32_t Code(GameKey key) { return formats::KeyCode(key); }

// A map with the ball at (x, 100) over a floor, gravity on.
std::string MapText(int x) {
  return "g\n40\nj\n90\nd\n50\na\n20\nm\n20\nxy\n" + std::to_string(x) +
         "\n100\nf\n800\nl\n1\nw\n0,300,1\n32,300,1\n64,300,1\n96,300,1\n128,300,1\n160,300,1\n192,300,1\n";
}

PictureSizes Pictures() {
  PictureSizes p;
  p.Ball = {32, 32};
  for (auto& s : p.Wall) s = {32, 32};
  for (auto& s : p.Enemy) s = {32, 32};
  return p;
}

class PauseMenuTest : public ::testing::Test {
 protected:
  MemoryFiles files{MemoryFiles::Names::AnyCase};
  World g;

  PauseMenuTest() {
    files.Put("Map1.txt", MapText(40));
    files.Put("Enemy1.txt", "enemies\n");
    files.Put("Map2.txt", MapText(100));
    files.Put("Enemy2.txt", "enemies\n150,200,2\n");
  }

  void Start(GameMode mode) {
    g = World{};
    g.Mode = mode;
    const auto error = StartGame(g, Pictures(), files);
    ASSERT_FALSE(error) << DescribeLevelLoadError(*error);
  }
  FrameResult Frame(std::vector<KeyEvent> keys = {}) { return RunFrame(g, keys, files); }
  // A key pressed and let go in the next frame, as a player taps it.
  FrameResult Tap(GameKey key) {
    FrameResult r = Frame({{KeyAction::Down, Code(key)}});
    (void)Frame({{KeyAction::Up, Code(key)}});
    return r;
  }
  // Stage 2 started from the title and played for a few frames rolling
  // right, so the ball has left its start.
  void PlayStageTwo(GameMode mode) {
    Start(mode);
    (void)Tap(GameKey::Right);
    (void)Tap(GameKey::Start);
    ASSERT_EQ(g.State, GameState::Play);
    (void)Frame({{KeyAction::Down, Code(GameKey::Right)}});
    for (int i = 0; i < 20; ++i) (void)Frame();
    // Let go: the latch takes no fresh key while one is held.
    (void)Frame({{KeyAction::Up, Code(GameKey::Right)}});
    ASSERT_NE(g.CurrentLevel->Ball.X, 100);
  }
};

// What play goes on from. The camera follows the ball from wherever it was,
// so two ways into one stage may differ in it only.
void ExpectSameGame(const World& a, const World& b) {
  EXPECT_EQ(a.State, b.State);
  EXPECT_EQ(a.StageNo, b.StageNo);
  const Ball& ba = a.CurrentLevel->Ball;
  const Ball& bb = b.CurrentLevel->Ball;
  EXPECT_EQ(ba.X, bb.X);
  EXPECT_EQ(ba.Y, bb.Y);
  EXPECT_EQ(ba.StepX, bb.StepX);
  EXPECT_EQ(ba.StepY, bb.StepY);
  EXPECT_EQ(ba.SpeedX, bb.SpeedX);
  EXPECT_EQ(ba.Life, bb.Life);
  ASSERT_EQ(a.CurrentLevel->Enemies.size(), b.CurrentLevel->Enemies.size());
  for (size_t i = 0; i < a.CurrentLevel->Enemies.size(); ++i) {
    EXPECT_EQ(a.CurrentLevel->Enemies[i].X, b.CurrentLevel->Enemies[i].X) << i;
    EXPECT_EQ(a.CurrentLevel->Enemies[i].Y, b.CurrentLevel->Enemies[i].Y) << i;
  }
  EXPECT_EQ(a.CurrentLevel->PlayFrames, b.CurrentLevel->PlayFrames);
}

TEST_F(PauseMenuTest, EscOpensTheMenuOverTheFrozenFieldAndLeavesItAsItWas) {
  PlayStageTwo(GameMode::Full);
  const int32_t played = g.CurrentLevel->PlayFrames;
  const FrameResult opened = Frame({{KeyAction::Down, Code(GameKey::Menu)}});
  // The frame Esc arrives in is still played; the menu is up from the next.
  EXPECT_EQ(g.CurrentLevel->PlayFrames, played + 1);
  EXPECT_EQ(g.State, GameState::Menu);
  EXPECT_EQ(g.Menu.From, GameState::Play);
  EXPECT_EQ(g.Menu.Line, 0);
  EXPECT_EQ(opened.FullGameEffects, std::vector<Effect>{Effect::MenuChoose});
  const World frozen = g;
  for (int i = 0; i < 5; ++i) {
    const FrameResult r =
        Frame(i == 0 ? std::vector<KeyEvent>{{KeyAction::Up, Code(GameKey::Menu)}} : std::vector<KeyEvent>{});
    EXPECT_EQ(r.Picture, Shown::Field);
  }
  ExpectSameGame(g, frozen);
  EXPECT_EQ(g.CurrentLevel->Ball.Angle, frozen.CurrentLevel->Ball.Angle);
}

TEST_F(PauseMenuTest, UpAndDownMoveRoundTheLinesAndEscGoesBack) {
  struct Case {
    const char* Name;
    std::vector<GameKey> Keys;
    int32_t Line;
  };
  const Case cases[] = {
      {"down twice", {GameKey::Down, GameKey::Down}, 2},
      {"up from the first: the last", {GameKey::Jump}, 4},
      {"down from the last: the first", {GameKey::Jump, GameKey::Down}, 0},
      {"left, right and space do nothing", {GameKey::Left, GameKey::Right, GameKey::Dash}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PlayStageTwo(GameMode::Full);
    (void)Tap(GameKey::Menu);
    for (const GameKey key : c.Keys) (void)Tap(key);
    EXPECT_EQ(g.State, GameState::Menu);
    EXPECT_EQ(g.Menu.Line, c.Line);
    (void)Tap(GameKey::Menu);
    EXPECT_EQ(g.State, GameState::Play);
  }
}

TEST_F(PauseMenuTest, EachLineDoesWhatItSays) {
  struct Case {
    const char* Name;
    int32_t Downs;
    GameState After;
    bool Options;
    bool Close;
    TitleMenuChange Title;
  };
  const Case cases[] = {
      {"Resume", 0, GameState::Play, false, false, TitleMenuChange::None},
      {"Restart stage", 1, GameState::Play, false, false, TitleMenuChange::None},
      {"Options: the menu stays", 2, GameState::Menu, true, false, TitleMenuChange::None},
      {"Stage select", 3, GameState::Title, false, false, TitleMenuChange::Open},
      {"Quit", 4, GameState::Menu, false, true, TitleMenuChange::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PlayStageTwo(GameMode::Full);
    const int32_t x = g.CurrentLevel->Ball.X;
    (void)Tap(GameKey::Menu);
    for (int i = 0; i < c.Downs; ++i) (void)Tap(GameKey::Down);
    const FrameResult r = Frame({{KeyAction::Down, Code(GameKey::Start)}});
    EXPECT_EQ(g.State, c.After);
    EXPECT_EQ(r.OpenOptions, c.Options);
    EXPECT_EQ(r.CloseWindow, c.Close);
    EXPECT_FALSE(r.Failure);
    EXPECT_EQ(r.TitleMenu, c.Title);
    EXPECT_EQ(g.StageNo, 2);
    EXPECT_EQ(r.FullGameEffects, std::vector<Effect>{Effect::MenuChoose});
    if (c.Downs == 0) {
      EXPECT_EQ(g.CurrentLevel->Ball.X, x);
    }
  }
}

// A restart is the stage as Enter on the title starts it, and Stage select
// the title as a new game shows it on that stage; from there both games go
// on alike.
TEST_F(PauseMenuTest, RestartAndStageSelectGiveTheGameTheTitlesKeysWouldGive) {
  World viaTitle;
  {
    Start(GameMode::Full);
    (void)Tap(GameKey::Right);
    viaTitle = g;  // the title on stage 2
  }
  PlayStageTwo(GameMode::Full);
  (void)Tap(GameKey::Menu);
  for (int i = 0; i < 3; ++i) (void)Tap(GameKey::Down);
  (void)Tap(GameKey::Start);
  ASSERT_EQ(g.State, GameState::Title);
  ExpectSameGame(g, viaTitle);

  // Enter from both titles, then the same keys.
  World fromMenu = g;
  for (World* w : {&fromMenu, &viaTitle}) {
    g = *w;
    (void)Tap(GameKey::Start);
    (void)Frame({{KeyAction::Down, Code(GameKey::Left)}});
    for (int i = 0; i < 6; ++i) (void)Frame();
    *w = g;
  }
  ExpectSameGame(fromMenu, viaTitle);

  // Restart from the middle of the stage.
  PlayStageTwo(GameMode::Full);
  (void)Tap(GameKey::Menu);
  (void)Tap(GameKey::Down);
  (void)Frame({{KeyAction::Down, Code(GameKey::Start)}});
  World restarted = g;
  g = viaTitle;
  Start(GameMode::Full);
  (void)Tap(GameKey::Right);
  (void)Frame({{KeyAction::Down, Code(GameKey::Start)}});
  World started = g;
  ExpectSameGame(restarted, started);
  // Straight onto the ball, as after a loss: no sweep across the stage.
  EXPECT_EQ(restarted.CameraX, restarted.CurrentLevel->Ball.X - ClientWidth / 2 + 50);
  for (World* w : {&restarted, &started}) {
    g = *w;
    (void)Frame({{KeyAction::Up, Code(GameKey::Start)}});
    for (int i = 0; i < 6; ++i) (void)Frame();
    *w = g;
  }
  ExpectSameGame(restarted, started);
}

TEST_F(PauseMenuTest, WhereEscOpensTheMenuAndWhatItOffersThere) {
  struct Case {
    const char* Name;
    GameState From;
    std::vector<MenuChoice> Lines;
    Shown Picture;
  };
  const Case cases[] = {
      {"play",
       GameState::Play,
       {MenuChoice::Resume, MenuChoice::RestartStage, MenuChoice::Options, MenuChoice::StageSelect,
        MenuChoice::Quit},
       Shown::Field},
      {"Enter's pause",
       GameState::Pause,
       {MenuChoice::Resume, MenuChoice::RestartStage, MenuChoice::Options, MenuChoice::StageSelect,
        MenuChoice::Quit},
       Shown::Field},
      {"the title",
       GameState::Title,
       {MenuChoice::Resume, MenuChoice::Options, MenuChoice::Quit},
       Shown::Title},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.From == GameState::Title) {
      Start(GameMode::Full);
      (void)Tap(GameKey::Right);
    } else {
      PlayStageTwo(GameMode::Full);
      if (c.From == GameState::Pause) (void)Tap(GameKey::Start);
    }
    ASSERT_EQ(g.State, c.From);
    (void)Tap(GameKey::Menu);
    ASSERT_EQ(g.State, GameState::Menu);
    const auto lines = MenuLines(g.Menu.From);
    EXPECT_EQ(std::vector<MenuChoice>(lines.begin(), lines.end()), c.Lines);
    const FrameResult r = Frame();
    EXPECT_EQ(r.Picture, c.Picture);
    if (c.Picture == Shown::Title) {
      EXPECT_EQ(r.TitleStage, 2);
    }
    // Resume goes back where the menu came from.
    (void)Tap(GameKey::Start);
    EXPECT_EQ(g.State, c.From);
    EXPECT_EQ(g.StageNo, 2);
  }
}

// The menu on the title screen: Quit is its last line, Options its second.
TEST_F(PauseMenuTest, TheTitlesMenuQuitsAndOpensTheOptions) {
  Start(GameMode::Full);
  (void)Tap(GameKey::Menu);
  (void)Tap(GameKey::Down);
  EXPECT_TRUE(Frame({{KeyAction::Down, Code(GameKey::Start)}}).OpenOptions);
  (void)Frame({{KeyAction::Up, Code(GameKey::Start)}});
  (void)Tap(GameKey::Jump);
  (void)Tap(GameKey::Jump);
  EXPECT_TRUE(Frame({{KeyAction::Down, Code(GameKey::Start)}}).CloseWindow);
}

// In the classic game Esc and Down are keys it does not know: the same game
// as with no key at all, in every state a player can press them in.
TEST_F(PauseMenuTest, TheClassicGameHasNoMenu) {
  for (const GameKey key : {GameKey::Menu, GameKey::Down}) {
    for (const GameState where : {GameState::Title, GameState::Play, GameState::Pause}) {
      SCOPED_TRACE(static_cast<int>(where));
      World worlds[2];
      for (int pressed = 0; pressed < 2; ++pressed) {
        Start(GameMode::Classic);
        if (where != GameState::Title) {
          PlayStageTwo(GameMode::Classic);
          if (where == GameState::Pause) (void)Tap(GameKey::Start);
        }
        ASSERT_EQ(g.State, where);
        FrameResult r = pressed ? Frame({{KeyAction::Down, Code(key)}}) : Frame({{KeyAction::Down, 65}});
        EXPECT_TRUE(r.FullGameEffects.empty());
        EXPECT_FALSE(r.CloseWindow);
        (void)Frame();
        worlds[pressed] = g;
      }
      ExpectSameGame(worlds[0], worlds[1]);
      EXPECT_EQ(worlds[1].State, where);
    }
  }
}

}  // namespace
}  // namespace zandolin
