// One routine per game state, each run once per frame by the idle handler.

#include "zandolin/shell/Unit1.h"
#include "zandolin/world/PlayFrame.h"
#include "zandolin/world/StageFlow.h"
#include "zandolin/world/UMap.h"

namespace zandolin::shell {

void TForm1::PlayFrame() {
  // Key events are handled between frames, so one reading of the key table
  // answers every GetKeyState of the frame.
  KeyInput keys;
  keys.Left = Keyboard.IsDown(VK_LEFT);
  keys.Right = Keyboard.IsDown(VK_RIGHT);
  keys.Up = Keyboard.IsDown(VK_UP);
  keys.Space = Keyboard.IsDown(VK_SPACE);
  zandolin::PlayFrame(Game, keys, Events, [this] { DrawField(); });
  for (const int32_t n : Events.Effects) {
    parts_.Presenter.PlayEffect(n);
  }
  if (Events.EnemyError) {
    SetCaption(kEnemyErrorCaption);
  }
}

void TForm1::TitleFrame() {
  Game.Life1.Visible = false;
  // The label shows the stage as it was before this frame's key.
  parts_.Presenter.DrawTitle(Game);
  if (Game.KeyHeld) {
    return;
  }
  switch (Game.LastKey) {
    case VK_RETURN:
      // Play starts next frame on the level that is already built.
      Game.GameState = gsPlay;
      parts_.Presenter.FreeTitleMenu();
      break;
    case VK_LEFT:
    case VK_RIGHT:
      Game.StageNo = ChooseStage(Game.StageNo, Game.StageCount, Game.LastKey == VK_LEFT ? -1 : 1);
      // Rebuilt even when the wrap brought back the same stage.
      RebuildLevel();
      break;
    default:
      break;
  }
}

void TForm1::ClearFrame() {
  // Draws nothing: the window keeps the last picture of play for this frame.
  Game.CurrentMap.reset();
  Game.StageNo = NextStage(Game.StageNo, Game.StageCount);
  RebuildLevel();
  TBall& ball = Game.CurrentMap->Ball;
  ball.StepX = ball.StepX + 0.01;
  Game.GameState = gsPlay;
}

void TForm1::PauseFrame() {
  DrawField();
  if (!Game.KeyHeld && Game.LastKey == VK_RETURN) {
    Game.GameState = gsPlay;
  }
}

void TForm1::GameOverFrame() {
  if (!GameOverFall(Game, [this] { DrawField(); })) {
    return;
  }
  Game.GameState = gsTitle;
  if (!CreateTitleMenu()) {
    return;
  }
  RebuildLevel();
}

void TForm1::DrawField() { parts_.Presenter.DrawField(Game); }

}  // namespace zandolin::shell
