#pragma once
// The one entry that runs the game: start-up's level, then one frame at a
// time of whatever state the game is in. The window, the headless runner, the
// solver and every tool run the game through it; what they do with a frame's
// result (sound, pictures, messages) is theirs.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zandolin/formats/FileSource.h"
#include "zandolin/formats/KeyEvent.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/World.h"

namespace zandolin {

// The caption the window takes when an enemy's movement step fails.
inline constexpr std::string_view kEnemyErrorCaption = "エラー発生";

// What the window shows after a frame.
enum class Shown : uint8_t {
  Nothing,  // a frame that draws nothing: the window keeps its last picture
  Title,    // the title picture with the label of TitleStage
  Field,    // the play field as it stands after the frame (see PlayFrame.h)
};

// The title picture is held only while the title screen lasts.
enum class TitleMenuChange : uint8_t { None, Open, Close };

struct FrameResult {
  std::vector<Effect> Effects;          // played during the frame, in order
  std::vector<Effect> FullGameEffects;  // the full game's further ones, in order
  // Not empty: the window's caption becomes this.
  std::string_view Caption;
  // A level the frame built could not be read: the game shows its message,
  // names the file and line, and the window closes.
  std::optional<LevelLoadError> Failure;
  bool CloseWindow = false;
  Shown Picture = Shown::Nothing;
  // Shown::Title: the stage on the label, as it was before this frame's key.
  int32_t TitleStage = 0;
  TitleMenuChange TitleMenu = TitleMenuChange::None;
  // Full game: the ball touched a checkpoint it had not come back to yet.
  bool CheckpointTouched = false;
  // Full game: the hint this frame made due, and the hint of the sign the
  // ball is near (0: none). Tools see them here; the shell shows them.
  Hint HintDue = Hint::None;
  int32_t SignHint = 0;
};

// Start-up's part: the pictures' sizes (the hit boxes), the level of stage 1
// and the number of stages. The game is on the title screen. The error names
// the file when the first level cannot be read; the stages are then not
// counted.
[[nodiscard]] std::optional<LevelLoadError> StartGame(World& g, const PictureSizes& pictures,
                                                      FileSource& files);

// One frame: the key events that arrived since the last frame, in order,
// then the routine of the state the game is in, then the key latch. A state
// set during the frame takes effect in the next. Levels are rebuilt from
// files.
[[nodiscard]] FrameResult RunFrame(World& g, std::span<const formats::KeyEvent> keys, FileSource& files);

// The key latch and the key table take one key event (FormKeyDown or
// FormKeyUp, and GetKeyState's table).
void HandleKey(World& g, const formats::KeyEvent& event);

// The steering keys held after one key event, as HandleKey keeps them, for
// tools that follow a replay without a game.
void HoldKey(KeyInput& held, const formats::KeyEvent& event);

// The key events that turn the steering keys held from was into now: down
// or up for each that changed, Left, Right, Up and Space in this order.
void AppendKeyChanges(const KeyInput& was, const KeyInput& now, std::vector<formats::KeyEvent>& out);

}  // namespace zandolin
