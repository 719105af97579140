#pragma once
// The whole stage in a strip over the view: walls by kind, the enemies, the
// ball's start and the goal, and the part the view shows as a frame. A
// click or a drag on it brings the view there.

#include <imgui.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "EditorUi.h"
#include "StageDocument.h"

namespace zandolin::editor {

class Minimap {
 public:
  explicit Minimap(TextureStore& textures) : textures_(textures) {}
  ~Minimap();
  Minimap(const Minimap&) = delete;
  Minimap& operator=(const Minimap&) = delete;

  // The strip's height for a width: the stage's shape, within limits.
  [[nodiscard]] float HeightFor(const StageContent& content, float width) const;

  // Draws the strip at the window's cursor, width x height; version tells
  // when the stage changed. The view is the world box the stage view
  // shows. Returns the world point the pointer asks the view to centre on.
  std::optional<std::pair<double, double>> Draw(const StageContent& content, uint64_t version, ImVec2 size,
                                                double viewLeft, double viewTop, double viewWidth,
                                                double viewHeight);

 private:
  struct Fit {
    double Left = 0;  // world box shown
    double Top = 0;
    double Scale = 1;  // strip pixels per world pixel
  };
  [[nodiscard]] static Fit FitStage(const StageContent& content, ImVec2 size);
  void Paint(const StageContent& content, const Fit& fit, int width, int height);

  TextureStore& textures_;
  void* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  uint64_t version_ = 0;
  bool dragging_ = false;
};

}  // namespace zandolin::editor
