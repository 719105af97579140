#pragma once
// The game's own drawing of a level, offscreen: the editor shows the stage
// (and test play) in exactly the pictures the game would put on the screen.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zandolin/formats/FileSource.h"
#include "zandolin/world/World.h"

namespace zandolin::platform {
class Video;
}
namespace zandolin::presentation {
class Presenter;
}

namespace zandolin::editor {

class GameView {
 public:
  ~GameView();
  GameView(const GameView&) = delete;
  GameView& operator=(const GameView&) = delete;

  // Loads the 18 pictures as the game does; stages are drawn with their
  // looks, without the darkness, which would hide all but the ball's start. Nothing, with the reason naming
  // the file, when one cannot be loaded.
  [[nodiscard]] static std::unique_ptr<GameView> Create(FileSource& files, std::string& error);

  [[nodiscard]] const PictureSizes& Pictures() const { return pictures_; }

  // The stage's look file was changed: the next Draw reads it again.
  void LookChanged();

  // g's field at g's camera, 800 x 600, ARGB row by row; the life bar only
  // when withLifeBar.
  [[nodiscard]] bool Draw(const World& g, bool withLifeBar, std::vector<uint32_t>& argb, std::string& error);

  // A picture of the game by its name ("pic\W3.bmp"), black keyed out.
  struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Argb;
  };
  [[nodiscard]] static bool LoadPicture(FileSource& files, const std::string& name, Picture& picture,
                                        std::string& error);

 private:
  GameView() = default;
  std::unique_ptr<platform::Video> video_;
  std::unique_ptr<presentation::Presenter> presenter_;
  PictureSizes pictures_;
};

}  // namespace zandolin::editor
