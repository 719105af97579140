/*
 * Steps a whole game without a window, one frame at a time. Start builds stage 1 and must succeed
 * before the first Frame, since play reads CurrentMap. Key events arriving between frames change
 * the steering keys and Game.LastKey; Frame then acts on the current GameState, and the title,
 * pause, clear and game-over branches move the game to its next state. Title, clear and game over
 * share Rebuild to replace the level.
 */
#include "ShellModel.h"

#include <memory>

#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/PlayFrame.h"
#include "zandolin/world/StageFlow.h"
#include "zandolin/world/UMap.h"

namespace zandolin::solver {

ShellModel::ShellModel(FileSource& files, const PictureSizes& pictures) : files_(files) {
  Game.Pictures = pictures;
}

bool ShellModel::Start(std::string& error) {
  Game.StageNo = 1;
  Game.GameState = gsTitle;
  if (!Rebuild(error)) {
    return false;
  }
  Game.StageCount = CountStages(files_);
  return true;
}

void ShellModel::Key(const formats::ReplayEvent& event) {
  // A repeat keeps the key down and sets the last key, as a press does.
  const bool down = event.Event.Action != formats::KeyAction::Up;
  switch (event.Event.Key) {
    case VK_LEFT:
      keys_.Left = down;
      break;
    case VK_RIGHT:
      keys_.Right = down;
      break;
    case VK_UP:
      keys_.Up = down;
      break;
    case VK_SPACE:
      keys_.Space = down;
      break;
    default:
      break;
  }
  // Any key going up forgets the last key, even with another still down.
  Game.LastKey = down ? event.Event.Key : 0;
}

// The old map is released before the build, and the new one is stored before the error is looked
// at, so after a failure CurrentMap is no longer the previous level.
bool ShellModel::Rebuild(std::string& error) {
  Game.CurrentMap.reset();
  LevelBuild build = BuildLevel(Game, files_);
  Game.CurrentMap = std::move(build.Map);
  if (build.Error) {
    error = DescribeLevelLoadError(*build.Error);
    return false;
  }
  return true;
}

bool ShellModel::TitleFrame(std::string& error) {
  Game.Life1.Visible = false;
  if (Game.KeyHeld) {
    return true;
  }
  switch (Game.LastKey) {
    case VK_RETURN:
      Game.GameState = gsPlay;
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      Game.StageNo = ChooseStage(Game.StageNo, Game.StageCount, Game.LastKey == VK_LEFT ? -1 : 1);
      return Rebuild(error);
    default:
      return true;
  }
}

bool ShellModel::Frame(std::string& error) {
  ++frameCount_;
  events_.Reset();
  bool ok = true;
  switch (Game.GameState) {
    case gsPlay:
      PlayFrame(Game, keys_, events_, DrawFieldFn{});
      break;
    case gsTitle:
      ok = TitleFrame(error);
      break;
    case gsClear:
      Game.StageNo = NextStage(Game.StageNo, Game.StageCount);
      ok = Rebuild(error);
      if (ok) {
        // This has to follow Rebuild, because it changes the new map's ball. Play itself begins in
        // the next frame.
        Game.CurrentMap->Ball.StepX = Game.CurrentMap->Ball.StepX + 0.01;
        Game.GameState = gsPlay;
      }
      break;
    case gsPause:
      if (!Game.KeyHeld && Game.LastKey == VK_RETURN) {
        Game.GameState = gsPlay;
      }
      break;
    case gsGameOver:
      if (GameOverFall(Game, DrawFieldFn{})) {
        Game.GameState = gsTitle;
        ok = Rebuild(error);
      }
      break;
    default:
      break;
  }
  // Set after the switch, so a branch sees KeyHeld false only in the first frame of a press.
  // Return pressed before frame 10 starts play in frame 10; still down in frame 11, it counts as
  // held. A key pressed and released between two frames leaves LastKey 0 and goes unseen by the
  // title and pause.
  Game.KeyHeld = Game.LastKey != 0;
  return ok;
}

void CopyGame(const Globals& from, Globals& to) {
  to.LevelGravity = from.LevelGravity;
  to.JumpPower = from.JumpPower;
  to.Damage = from.Damage;
  to.Accel = from.Accel;
  to.MaxSpeed = from.MaxSpeed;
  to.MaxFall = from.MaxFall;
  to.LifeDrain = from.LifeDrain;
  to.SpeedLimit = from.SpeedLimit;
  to.CameraX = from.CameraX;
  to.CameraY = from.CameraY;
  to.UpHeldFrames = from.UpHeldFrames;
  to.StageNo = from.StageNo;
  to.StageCount = from.StageCount;
  to.GameState = from.GameState;
  to.LastKey = from.LastKey;
  to.KeyHeld = from.KeyHeld;
  to.Life1 = from.Life1;
  to.Pictures = from.Pictures;
  // The copy gets its own TMap, or null when the source has none.
  to.CurrentMap = from.CurrentMap ? std::make_unique<TMap>(*from.CurrentMap) : nullptr;
}

}  // namespace zandolin::solver
