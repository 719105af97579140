#pragma once
// The 2D scene: a queue of textured quads drawn into the device's back
// buffer at Render. Quads are pre-transformed: every vertex lands at the
// quad's position plus its own offset, in screen pixels.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "zandolin/platform/Texture.h"
#include "zandolin/platform/Video.h"

namespace zandolin::platform {

struct TVector2 {
  float X = 0.0F;
  float Y = 0.0F;
};

struct TSXVertex {
  float X = 0.0F;
  float Y = 0.0F;
  uint32_t Color = 0;  // ARGB, multiplied with the texel
  float U = 0.0F;
  float V = 0.0F;
};

[[nodiscard]] constexpr TSXVertex MakeVertex(uint32_t colour, float x, float y, float u, float v) noexcept {
  return TSXVertex{x, y, colour, u, v};
}
[[nodiscard]] constexpr TVector2 MakeVector2(float x, float y) noexcept { return TVector2{x, y}; }

enum BlendModeCode : int32_t {
  kBlendAdditive = 1,  // source * source alpha + destination
  kBlendAlpha = 2,     // source * source alpha + destination * (1 - source alpha)
};

// The back buffer's own pixels, ARGB row by row, W per row.
struct PixelView {
  std::span<uint32_t> Argb;
  int W = 0;
  int H = 0;
  [[nodiscard]] uint32_t* Row(int y) const {
    return Argb.data() + static_cast<size_t>(y) * static_cast<size_t>(W);
  }
};

// Drawing done by the game's own code straight on the back buffer, in its
// place among the quads: what a quad cannot do cheaply (a backdrop of many
// runs, a shade over every pixel).
using PixelStep = std::function<void(const PixelView&)>;

// Four vertices in strip order: top-left, top-right, bottom-left,
// bottom-right (triangles 1-2-3 and 2-3-4).
struct TSXQuad {
  TVector2 Position;
  std::array<TSXVertex, 4> Vertices;
  const DeviceTexture* Texture = nullptr;
  int32_t BlendMode = kBlendAlpha;
  bool Smooth = false;
  bool Overlay = false;
  float Depth = 0.0F;
  // Not a quad but the scene's pixel step of this number.
  int32_t Step = -1;
};

class TSXScene {
 public:
  // The device must outlive the scene.
  explicit TSXScene(Video& device);
  ~TSXScene();
  TSXScene(const TSXScene&) = delete;
  TSXScene& operator=(const TSXScene&) = delete;

  // Flag 1 fills the back buffer with colour (ARGB). There is no depth or
  // stencil buffer, so those arguments change nothing.
  void Clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil);

  // Appends one quad. The queue has no fixed limit and keeps its memory
  // between frames.
  void PushQuad(TVector2 position, const std::array<TSXVertex, 4>& vertices, const DeviceTexture* texture,
                int32_t blendMode, bool smooth, bool overlay, float depth);

  // Appends a pixel step; it runs where a quad queued now would be drawn.
  void PushPixels(PixelStep step, bool overlay);

  // Draws every quad queued since the last Render and empties the queue:
  // first the depth layer, then the overlay layer, each in queue order and
  // each quad over the ones before it. Quads wholly off the back buffer are
  // skipped, as the device would clip them away.
  void Render();

  [[nodiscard]] const std::vector<TSXQuad>& Queue() const { return queue_; }

  struct Batcher;

 private:
  Video* device_;
  std::vector<TSXQuad> queue_;
  std::vector<PixelStep> steps_;
  std::unique_ptr<Batcher> batcher_;
};

}  // namespace zandolin::platform
