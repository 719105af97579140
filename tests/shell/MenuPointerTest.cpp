// The mouse in the pause menu, played through the real world: hovering a
// line brings the menu there by keys, a click chooses, and nothing is left
// held or pressed once the menu has closed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "zandolin/shell/MenuPointer.h"
#include "zandolin/testing/MemoryFiles.h"
#include "zandolin/world/Game.h"

namespace zandolin::shell {
namespace {

using formats::GameKey;
using formats::KeyAction;
using formats::KeyEvent;

PictureSizes Pictures() {
  PictureSizes p;
  p.Ball = {32, 32};
  for (auto& s : p.Wall) s = {32, 32};
  for (auto& s : p.Enemy) s = {32, 32};
  return p;
}

class MenuPointerTest : public ::testing::Test {
 protected:
  testing::MemoryFiles files{testing::MemoryFiles::Names::AnyCase};
  World g;
  MenuPointer pointer;
  std::vector<KeyEvent> sent;  // every key the pointer gave, in order
  bool closed = false;
  bool options = false;

  // The title's menu (Resume, Options, Quit), opened with Esc.
  void SetUp() override {
    files.Put("Map1.txt", "g\n40\nj\n90\nd\n50\na\n20\nm\n20\nxy\n40\n100\nf\n800\nl\n1\nw\n0,300,1\n");
    files.Put("Enemy1.txt", "enemies\n");
    g.Mode = GameMode::Full;
    const auto error = StartGame(g, Pictures(), files);
    ASSERT_FALSE(error) << DescribeLevelLoadError(*error);
    (void)RunFrame(g, std::vector<KeyEvent>{{KeyAction::Down, formats::KeyCode(GameKey::Menu)}}, files);
    (void)RunFrame(g, std::vector<KeyEvent>{{KeyAction::Up, formats::KeyCode(GameKey::Menu)}}, files);
    ASSERT_EQ(g.State, GameState::Menu);
    ASSERT_EQ(g.Menu.Line, 0);
  }

  void Frames(int count, std::vector<KeyEvent> extra = {}) {
    for (int i = 0; i < count; ++i) {
      std::vector<KeyEvent> keys = i == 0 ? extra : std::vector<KeyEvent>{};
      for (const KeyEvent& e : keys) {
        if (e.Action == KeyAction::Down) pointer.KeyPressed();
      }
      const std::vector<KeyEvent> mine = pointer.ForFrame(g);
      sent.insert(sent.end(), mine.begin(), mine.end());
      keys.insert(keys.end(), mine.begin(), mine.end());
      const FrameResult r = RunFrame(g, keys, files);
      closed = closed || r.CloseWindow;
      options = options || r.OpenOptions;
    }
  }

  [[nodiscard]] int Downs() const {
    int n = 0;
    for (const KeyEvent& e : sent) n += e.Action == KeyAction::Down ? 1 : 0;
    return n;
  }
  [[nodiscard]] bool AllLetGo() const {
    int held = 0;
    for (const KeyEvent& e : sent) held += e.Action == KeyAction::Down ? 1 : -1;
    return held == 0;
  }
};

struct PointCase {
  const char* Name;
  int32_t StartLine;  // moved there by the keyboard first
  std::optional<int32_t> Line;
  bool Click;
  int32_t EndLine;
  bool Closed;   // Quit chosen
  bool Options;  // Options chosen
};

class MenuPointerCaseTest : public MenuPointerTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(MenuPointerCaseTest, BringsTheMenuToTheLineAndChoosesOnlyOnAClick) {
  const PointCase& c = GetParam();
  for (int32_t i = 0; i < c.StartLine; ++i) {
    Frames(1, {{KeyAction::Down, formats::KeyCode(GameKey::Down)}});
    Frames(1, {{KeyAction::Up, formats::KeyCode(GameKey::Down)}});
  }
  ASSERT_EQ(g.Menu.Line, c.StartLine);
  c.Click ? pointer.Click(c.Line) : pointer.Hover(c.Line);
  Frames(12);
  EXPECT_EQ(g.Menu.Line, c.EndLine) << c.Name;
  EXPECT_EQ(closed, c.Closed) << c.Name;
  EXPECT_EQ(options, c.Options) << c.Name;
  EXPECT_TRUE(AllLetGo()) << c.Name;
  // Each step is one press: no more than the lines between, and the click.
  EXPECT_EQ(Downs(), std::abs(c.EndLine - c.StartLine) + (c.Closed || c.Options ? 1 : 0)) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPointerCaseTest,
    ::testing::Values(PointCase{"hover down two lines", 0, 2, false, 2, false, false},
                      PointCase{"hover up from the last line", 2, 0, false, 0, false, false},
                      PointCase{"hover the line it is on", 1, 1, false, 1, false, false},
                      PointCase{"hover off every line", 1, std::nullopt, false, 1, false, false},
                      PointCase{"hover past the last line", 0, 7, false, 0, false, false},
                      PointCase{"click a line further down", 0, 2, true, 2, true, false},
                      PointCase{"click the line it is on", 1, 1, true, 1, false, true},
                      PointCase{"click off every line", 0, std::nullopt, true, 0, false, false}),
    [](const ::testing::TestParamInfo<PointCase>& param) { return "Case" + std::to_string(param.index); });

// Once the menu stands on the line, the keyboard moves it freely: the
// pointer does not pull it back.
TEST_F(MenuPointerTest, TheKeyboardWinsOnceTheLineIsReached) {
  pointer.Hover(1);
  Frames(6);
  ASSERT_EQ(g.Menu.Line, 1);
  Frames(1, {{KeyAction::Down, formats::KeyCode(GameKey::Down)}});
  Frames(6, {{KeyAction::Up, formats::KeyCode(GameKey::Down)}});
  EXPECT_EQ(g.Menu.Line, 2);
}

// Esc closes the menu while the pointer is still on its way: Esc is not
// hidden by a press of the pointer's, the key the pointer pressed is let
// go, and nothing more reaches the game.
TEST_F(MenuPointerTest, AMenuClosedOnTheWayGetsNoFurtherKeys) {
  pointer.Click(2);
  Frames(1, {{KeyAction::Down, formats::KeyCode(GameKey::Menu)}});
  Frames(1, {{KeyAction::Up, formats::KeyCode(GameKey::Menu)}});
  ASSERT_EQ(g.State, GameState::Title);
  Frames(6);
  EXPECT_TRUE(AllLetGo());
  EXPECT_FALSE(closed);
  EXPECT_EQ(g.State, GameState::Title);
}

}  // namespace
}  // namespace zandolin::shell
