#pragma once
// The stage editor's window contents, in Dear ImGui: the stage drawn by the
// game's own drawing with zoom and scroll, the grid and the camera frame,
// the palette, selection and moving, the level parameters, the problems and
// warnings beside their objects. The program entry owns the window, the
// renderer and ImGui's backends; textures go through a TextureStore so this
// code never sees SDL.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"

namespace zandolin::editor {

class TextureStore {
 public:
  virtual ~TextureStore() = default;
  // A texture of width x height ARGB pixels, as an ImTextureID. reuse, when
  // not null, is a texture of that size to fill again.
  [[nodiscard]] virtual void* Upload(const std::vector<uint32_t>& argb, int width, int height,
                                     void* reuse) = 0;
  virtual void Free(void* texture) = 0;
};

struct EditorStart {
  int32_t Stage = 1;
  bool NewStage = false;  // a new stage N instead of opening it
};

// What the keyboard shortcuts ask for; the program entry reads the keys.
enum class Command : uint8_t {
  Save,
  Undo,
  Redo,
  Copy,
  Paste,
  Delete,
  TestFromStart,
  TestFromPointer,
  Prove,
  Back,     // Esc: out of test play, or nothing chosen
  Confirm,  // Enter: keep a test run as the stage's replay
  // Room at the pointer, as many tiles as the panel says.
  InsertColumns,
  InsertRows,
  RemoveColumns,
  RemoveRows,
  ViewBallStart,
  ViewGoal,
};

class Editor {
 public:
  // files reads the data folder, which is the current directory.
  Editor(TextureStore& textures, FileSource& files);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Loads the pictures and the stage. False with the messages (one a line)
  // when the pictures cannot be loaded or the stage cannot be read at all.
  [[nodiscard]] bool Start(const EditorStart& start, std::string& error);

  // Everything of one frame, between ImGui::NewFrame and ImGui::Render.
  void Frame();

  void Run(Command command);

  // True while the keyboard belongs to a text field, so shortcuts stay away.
  [[nodiscard]] bool TypingText() const;

  // Frames are due soon (test play, a search under way): the caller should
  // not sleep long waiting for input.
  [[nodiscard]] bool Animating() const;

  // The window's close button: closes at once unless there are unsaved
  // changes, which are asked about first.
  void RequestClose();
  [[nodiscard]] bool Done() const;

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace zandolin::editor
