// The hint line: each control's hint once, for its few seconds of play, a
// sign's while the ball is near, the keys or the pad's buttons named as the
// key table names them, and nothing when hints are off.

#include <gtest/gtest.h>

#include <string>

#include "zandolin/formats/Catalogue.h"
#include "zandolin/shell/Hints.h"

namespace zandolin::shell {
namespace {

TEST(HintText, NamesTheKeysOrThePadsButtons) {
  struct Case {
    int32_t Number;
    bool Pad;
    const char* Text;
  };
  const Case cases[] = {
      {1, false, "Left and Right roll the ball"},
      {1, true, "D-pad left and D-pad right roll the ball"},
      {2, false, "Up jumps"},
      {3, true, "Hold D-pad up longer to jump higher"},
      {4, false, "Hold Space to roll up to twice as fast"},
      {5, false, "In water, each press of Up is a stroke"},
      {6, true, "Start pauses the game"},
      {0, false, ""},
      {7, false, ""},
      {-1, false, ""},
      {257, false, ""},  // not hint 1 by its low byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HintText(c.Number, c.Pad), c.Text) << c.Number << (c.Pad ? " pad" : "");
  }
}

// The words come from the player's language; only the keys' names are
// filled in, so a translation may put them where its grammar wants.
TEST(HintText, SpeaksThePlayersLanguage) {
  formats::SetGameWords(formats::Words(formats::Language::Japanese,
                                       formats::Catalogue::Parse("hint.jump = {jump} でジャンプ\n"
                                                                 "hint.roll = {right}、{left} で転がる\n")));
  EXPECT_EQ(HintText(2, true), "D-pad up でジャンプ");
  EXPECT_EQ(HintText(1, false), "Right、Left で転がる");
  EXPECT_EQ(HintText(6, false), "Enter pauses the game") << "a text the language lacks is English";
  formats::SetGameWords(formats::Words());
}

TEST(HintBoard, AControlsHintShowsOnceForItsTimeInPlayAndASignSpeaksOverIt) {
  World g;
  g.Mode = GameMode::Full;
  HintBoard board;
  const auto frame = [&](GameState state, Hint due, int32_t sign = 0) {
    g.State = state;
    FrameResult r;
    r.HintDue = due;
    r.SignHint = sign;
    board.AfterFrame(g, r, true, false);
    return board.Line();
  };
  const std::string roll = HintText(1, false);
  EXPECT_EQ(frame(GameState::Play, Hint::Roll), roll);
  for (int i = 1; i < kHintShownFrames - 1; ++i) (void)frame(GameState::Play, Hint::None);
  EXPECT_EQ(frame(GameState::Pause, Hint::None), roll) << "a pause does not count";
  EXPECT_EQ(frame(GameState::Play, Hint::None, 4), HintText(4, false)) << "a sign speaks over it";
  EXPECT_EQ(frame(GameState::Play, Hint::None), "") << "its time is up";
  EXPECT_EQ(frame(GameState::Play, Hint::Roll), "") << "once a session";
  EXPECT_EQ(frame(GameState::Play, Hint::Jump), HintText(2, false));
  EXPECT_EQ(frame(GameState::Results, Hint::None), "") << "it leaves with the stage";
  EXPECT_EQ(frame(GameState::Play, Hint::None, 99), "") << "a sign of no hint says nothing";
}

TEST(HintBoard, NothingWhenHintsAreOffOrInTheClassicGame) {
  for (const auto& [mode, on] : {std::pair{GameMode::Full, false}, std::pair{GameMode::Classic, true}}) {
    World g;
    g.Mode = mode;
    g.State = GameState::Play;
    HintBoard board;
    FrameResult r;
    r.HintDue = Hint::Roll;
    r.SignHint = 2;
    board.AfterFrame(g, r, on, true);
    EXPECT_EQ(board.Line(), "");
  }
}

}  // namespace
}  // namespace zandolin::shell
