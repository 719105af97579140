#pragma once
// The game program as far as the world decides it, without a window: the key
// latch and key table, the title screen's stage choice, play, the clear, the
// pause and the game-over fall, frame by frame as the program runs them. A
// replay played here plays as it does in the real program.

#include <cstdint>
#include <string>

#include "ReplayKeys.h"
#include "zandolin/formats/FileSource.h"
#include "zandolin/world/UDefs.h"

namespace zandolin::solver {

class ShellModel {
 public:
  ShellModel(FileSource& files, const PictureSizes& pictures);

  // Start-up: stage 1 built, the stages counted, the title showing. False
  // with a message naming the file when a level cannot be built.
  [[nodiscard]] bool Start(std::string& error);

  // A key event, handled between frames.
  void Key(const formats::ReplayEvent& event);

  // Runs the next frame; false with a message when a level the frame builds
  // is bad.
  [[nodiscard]] bool Frame(std::string& error);

  // What the latest frame did.
  [[nodiscard]] int64_t FrameCount() const { return frameCount_; }
  [[nodiscard]] const FrameEvents& Events() const { return events_; }

  Globals Game;

  // Which steering keys are down, as the play frame reads them.
  [[nodiscard]] KeyInput Keys() const { return keys_; }

 private:
  [[nodiscard]] bool Rebuild(std::string& error);
  [[nodiscard]] bool TitleFrame(std::string& error);

  FileSource& files_;
  KeyInput keys_;
  FrameEvents events_;
  int64_t frameCount_ = 0;
};

// Copies everything of a game that play changes, level included.
void CopyGame(const Globals& from, Globals& to);

}  // namespace zandolin::solver
