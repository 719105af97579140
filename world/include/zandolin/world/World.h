#pragma once
// The whole game as one value: level parameters, camera, stage numbers, game
// state, key latch and key table, the life bar and the level. Copying it
// copies everything that play changes; the level's walls are shared (see
// Stage.h), so a copy is cheap however long the stage is. A test makes a
// fresh one, the solver branches by copying it.

#include <cstdint>
#include <optional>
#include <vector>

#include "zandolin/formats/KeyTable.h"
#include "zandolin/world/Level.h"
#include "zandolin/world/Pictures.h"

namespace zandolin {

// What the game is doing; the values are the codes dumps print.
enum class GameState : uint8_t {
  Play = 0,
  Title = 1,
  Clear = 2,
  Pause = 3,
  GameOver = 4,
  // The full game's own.
  Results = 5,  // the card after a clear: time, life, hits, best
  Ending = 6,   // after the last stage: the run's clears and times
};

// Which game is played: the design's own, exactly, or the full game that
// adds menus, progress, checkpoints and looks around it. Chosen before the
// game starts and never changed by play, so a recording names it once.
enum class GameMode : uint8_t {
  Classic,
  Full,
};

inline constexpr int32_t ClientWidth = 800;
inline constexpr int32_t ClientHeight = 600;

// The steering keys as GetKeyState reports them during a frame. Key events
// are handled between frames, so one snapshot serves every query of a frame.
struct KeyInput {
  bool Left = false;
  bool Right = false;
  bool Up = false;
  bool Space = false;
};

// The sound effects. The first two are the game's own, by the number of
// their wave file (wave\S0.wav, S1); the rest are the full game's.
enum class Effect : uint8_t {
  Smash = 0,  // a block broken, a walker or hopper knocked out
  Hurt = 1,   // the ball hurt
  Jump = 2,   // the ball leaves the ground
  Spring = 3,
  Heal = 4,
  Checkpoint = 5,
  Clear = 6,  // the goal reached
  Fall = 7,   // the life gone: the game over's fall begins
  MenuMove = 8,
  MenuChoose = 9,
};

// The full game's hints, by number: each control the first time it matters,
// and what a hint sign (kHintSign) of that number shows. Hints change no
// play: the world only says which is due, the shell decides what shows.
enum class Hint : uint8_t {
  None = 0,
  Roll = 1,      // play has begun: Left and Right roll the ball
  Jump = 2,      // the ball pushes against a wall: Up jumps
  HeldJump = 3,  // a short hop: holding Up jumps higher
  Dash = 4,      // rolling at full speed: Space rolls up to twice as fast
  Swim = 5,      // in water: each press of Up is a stroke
  Pause = 6,     // a while into a stage: Enter pauses
};
inline constexpr int32_t kHintCount = 6;

// What the rules report while they run, instead of touching a platform.
struct FrameEvents {
  std::vector<Effect> Effects;  // the game's own two, in the order played
  // The full game's further effects, kept apart so the game's own record of
  // a frame stays exactly as it was.
  std::vector<Effect> FullGameEffects;
  bool EnemyError = false;         // a movement step failed: caption "エラー発生"
  bool CheckpointTouched = false;  // a checkpoint became the place to come back to
  Hint HintDue = Hint::None;       // a control just came to matter (full game)
  int32_t SignHint = 0;            // the hint of a sign the ball is near; 0: none

  void PlayEffect(Effect e) { (e <= Effect::Hurt ? Effects : FullGameEffects).push_back(e); }
  void Reset() {
    Effects.clear();
    FullGameEffects.clear();
    EnemyError = false;
    CheckpointTouched = false;
    HintDue = Hint::None;
    SignHint = 0;
  }
};

// The form's life bar control Life: a red box whose width shows the life.
// Where it stands on the window is presentation's business. Kept: nothing
// resets it, so a new game grows it back from where the last one ended.
struct LifeBar {
  int32_t Width = 691;
  bool Visible = true;
};

// The card shown after a clear in the full game.
struct ResultsCard {
  int32_t Frames = 0;      // play frames the stage took
  int32_t Life = 0;        // life left, whole points
  int32_t Hits = 0;        // times hurt
  int32_t BestFrames = 0;  // the best before this clear; 0: none
  bool NewBest = false;
  int32_t ShownFrames = 0;  // how long the card has been up
};

struct World {
  // Level parameters, set whenever a level is built.
  double LevelGravity = 0.0;
  double JumpPower = 0.0;
  int32_t Damage = 0;
  double Accel = 0.0;
  int32_t MaxSpeed = 0;
  double MaxFall = 0.0;
  double LifeDrain = 0.0;
  int32_t SpeedLimit = 0;  // set every play frame

  int32_t CameraX = 0;
  int32_t CameraY = 0;
  int32_t UpHeldFrames = 0;

  int32_t StageNo = 1;
  int32_t StageCount = 0;
  GameState State = GameState::Title;
  GameMode Mode = GameMode::Classic;

  // Key latch.
  int32_t LastKey = 0;
  bool KeyHeld = false;
  // Key table: which steering keys are down as of the last key event handled
  // (the only keys GetKeyState is ever asked about).
  KeyInput KeysDown;

  LifeBar Life;
  PictureSizes Pictures;
  // Empty only before start-up has built the first level.
  std::optional<Level> CurrentLevel;

  // The full game's own.
  // Best clear per stage in play frames, by stage number - 1; 0 or missing:
  // never cleared. The shell hands over the player's and reads back what a
  // clear improved: the world reads no files of the player's.
  std::vector<int32_t> BestFrames;
  ResultsCard Card;
  // Since play last started from the title: stages cleared and the play
  // frames they took, for the ending.
  int32_t RunCleared = 0;
  int32_t RunFrames = 0;
  int32_t EndingFrames = 0;  // how long the ending has been up
};

// The game key the latch freshly holds, by the part its key plays in the
// rules: nothing while a key is held over from the previous frame, and for a
// key the game does not know.
[[nodiscard]] constexpr std::optional<formats::GameKey> FreshKey(const World& g) {
  if (g.KeyHeld) {
    return std::nullopt;
  }
  return formats::KeyPart(g.LastKey);
}

}  // namespace zandolin
