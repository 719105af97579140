#pragma once
// The main form GameWindow: start-up and release, the key handlers, and the idle
// handler that paces the frames.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"
#include "zandolin/formats/KeyEvent.h"
#include "zandolin/platform/Desktop.h"
#include "zandolin/shell/GameWindowParts.h"
#include "zandolin/world/Game.h"
#include "zandolin/world/LevelLoader.h"
#include "zandolin/world/World.h"

namespace zandolin::shell {

inline constexpr int32_t kFrameMs = 33;

// How the program ends, from the most ordinary to the most severe.
enum class Ending : uint8_t {
  Running,
  Closed,          // the window was closed: exit status 0
  FailureMessage,  // a failure message was shown, then the window closed
  Halted,          // a picture could not be loaded: ended at once, no message
};

struct IdleResult {
  bool FrameRan = false;
  // When no frame ran: milliseconds until the next one is due.
  int32_t MsUntilDue = 0;
};

struct WindowParts {
  WindowInterface& Window;
  PresenterInterface& Presenter;
  FileSource& Files;
  platform::MillisecondClock& Clock;
  platform::Desktop& Desktop;
};

// The form runs the game's frames on the platform: it paces them, hands them
// the keys, and shows, sounds and reports what each frame produced. The game
// itself, every state and every rule, is the world's (zandolin/world/Game.h).
class GameWindow {
 public:
  explicit GameWindow(const WindowParts& parts);

  // The whole game, as a value.
  World Game;
  // Nominal clock time of the last frame; the next is due 33 ms later.
  int32_t LastFrameTime = 0;
  std::string Caption = "Zandolin";
  // What the latest frame produced.
  FrameResult LastFrame;
  // Frames run so far; the first frame is frame 1.
  int64_t FrameCount = 0;

  // Called with the number of the frame about to run, before it runs, and
  // with the same number once the frame has ended. Keys handed to HandleKey
  // from OnFrameStart are seen by that frame.
  std::function<void(int64_t)> OnFrameStart;
  std::function<void(int64_t)> OnFrameEnd;

  void FormCreate();
  void FormClose();

  // A key event from the window (or a replay). Key events are handled between
  // frames: the next frame takes them all, in order.
  void HandleKey(const formats::KeyEvent& event);

  // One idle call: runs the frame that is due, if one is.
  IdleResult ApplicationEvents1Idle();
  // The frame grid starts again from now, as at the end of start-up: the
  // next frame is due 33 ms later, and none is owed for the time before.
  void RestartFrameGrid();

  // Close: no further frame starts and no further start-up step runs.
  void Close();
  [[nodiscard]] bool CloseRequested() const { return closeRequested_; }
  [[nodiscard]] Ending HowEnded() const { return ending_; }

 private:
  // Shows, sounds and reports a frame's result, in the order the frame
  // produced it: the picture, the title holder, the effects, the caption, a
  // failure.
  void Present(const FrameResult& frame);
  void SetCaption(const std::string& caption);
  [[nodiscard]] bool CreateTitleMenu();
  void FailWithMessage(const std::string& message, const char* key, const std::string& detail);
  // Ends at once; the full game says why (key) in its window first.
  void Halt(const PartFailure& failure, const char* key = "message.missing_file");

  WindowParts parts_;
  std::vector<formats::KeyEvent> pendingKeys_;
  bool closeRequested_ = false;
  bool released_ = false;
  Ending ending_ = Ending::Running;
};

// Keeps the cursor inside the window's outer rectangle, ends included: four
// tests on the position read once, each moving one coordinate.
void ConfineCursor(platform::Desktop& desktop);

}  // namespace zandolin::shell
