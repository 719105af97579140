#include "zandolin/platform/Scene.h"

#include <algorithm>
#include <cmath>

#include "VideoInternal.h"

namespace zandolin::platform {
namespace {

// Beyond this distance from the screen the rasteriser's fixed-point
// arithmetic is no longer safe, so such quads are cut to the screen first.
constexpr float kSafeCoordinate = 65536.0F;

SDL_BlendMode BlendOf(int32_t mode) {
  switch (mode) {
    case kBlendAdditive:
      return SDL_BLENDMODE_ADD;
    case kBlendAlpha:
      return SDL_BLENDMODE_BLEND;
    default:
      return SDL_BLENDMODE_NONE;
  }
}

SDL_Color ColourOf(uint32_t argb) {
  return SDL_Color{static_cast<Uint8>(argb >> 16U), static_cast<Uint8>(argb >> 8U), static_cast<Uint8>(argb),
                   static_cast<Uint8>(argb >> 24U)};
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

struct TSXScene::Batcher {
  std::vector<SDL_Vertex> Vertices;
  std::vector<int> Indices;
  SDL_Texture* Texture = nullptr;
  SDL_BlendMode Blend = SDL_BLENDMODE_NONE;
  bool Smooth = false;

  void Flush(SDL_Renderer* renderer) {
    if (!Indices.empty()) {
      SDL_RenderGeometry(renderer, Texture, Vertices.data(), static_cast<int>(Vertices.size()),
                         Indices.data(), static_cast<int>(Indices.size()));
    }
    Vertices.clear();
    Indices.clear();
  }

  void Add(SDL_Renderer* renderer, const TSXQuad& quad, int w, int h) {
    const DeviceTexture::Surface* surface = quad.Texture != nullptr ? quad.Texture->NativeSurface() : nullptr;
    if (surface == nullptr) {
      return;
    }
    std::array<SDL_Vertex, 4> v{};
    float minX = INFINITY;
    float minY = INFINITY;
    float maxX = -INFINITY;
    float maxY = -INFINITY;
    for (size_t i = 0; i < 4; ++i) {
      const TSXVertex& in = quad.Vertices[i];
      v[i].position = SDL_FPoint{quad.Position.X + in.X, quad.Position.Y + in.Y};
      v[i].color = ColourOf(in.Color);
      v[i].tex_coord = SDL_FPoint{in.U, in.V};
      minX = std::min(minX, v[i].position.x);
      maxX = std::max(maxX, v[i].position.x);
      minY = std::min(minY, v[i].position.y);
      maxY = std::max(maxY, v[i].position.y);
    }
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    if (!(maxX > 0.0F && maxY > 0.0F && minX < fw && minY < fh)) {
      return;  // wholly off the screen, or degenerate
    }
    if (minX < -kSafeCoordinate || minY < -kSafeCoordinate || maxX > kSafeCoordinate ||
        maxY > kSafeCoordinate) {
      if (!ClipAxisAligned(v, fw, fh, quad.Texture->TextureWidth(), quad.Texture->TextureHeight())) {
        return;
      }
    }

    const SDL_BlendMode blend = BlendOf(quad.BlendMode);
    if (surface->Texture != Texture || blend != Blend || quad.Smooth != Smooth) {
      Flush(renderer);
      Texture = surface->Texture;
      Blend = blend;
      Smooth = quad.Smooth;
      SDL_SetTextureBlendMode(Texture, Blend);
      SDL_ScaleMode mode = SDL_ScaleModeNearest;
      SDL_GetTextureScaleMode(Texture, &mode);
      const SDL_ScaleMode wanted = Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
      if (mode != wanted) {
        // Some renderers apply the sampling at once rather than with the
        // queued draws, so what is queued must be drawn first.
        SDL_RenderFlush(renderer);
        SDL_SetTextureScaleMode(Texture, wanted);
      }
    }
    const int base = static_cast<int>(Vertices.size());
    Vertices.insert(Vertices.end(), v.begin(), v.end());
    // The strip's two triangles, cut along the other diagonal: every quad
    // the game draws is a parallelogram, so the picture is the same, and the
    // software renderer recognises this order as a rectangle and copies it
    // exactly instead of rasterising two triangles.
    for (int i : {0, 1, 3, 0, 3, 2}) {
      Indices.push_back(base + i);
    }
  }

  // Cuts an upright rectangle to just around the screen, moving its texture
  // coordinates with it. Anything else that far out cannot be on the screen
  // in any meaningful way and is dropped.
  static bool ClipAxisAligned(std::array<SDL_Vertex, 4>& v, float w, float h, uint32_t texW, uint32_t texH) {
    const bool upright = v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y &&
                         v[0].position.x == v[2].position.x && v[1].position.x == v[3].position.x;
    if (!upright) {
      return false;
    }
    const float x0 = v[0].position.x;
    const float x1 = v[1].position.x;
    const float y0 = v[0].position.y;
    const float y1 = v[2].position.y;
    const float cx0 = std::clamp(x0, -1.0F, w + 1.0F);
    const float cx1 = std::clamp(x1, -1.0F, w + 1.0F);
    const float cy0 = std::clamp(y0, -1.0F, h + 1.0F);
    const float cy1 = std::clamp(y1, -1.0F, h + 1.0F);
    const float tx0 = (cx0 - x0) / (x1 - x0);
    const float tx1 = (cx1 - x0) / (x1 - x0);
    const float ty0 = (cy0 - y0) / (y1 - y0);
    const float ty1 = (cy1 - y0) / (y1 - y0);
    float u0 = Lerp(v[0].tex_coord.x, v[1].tex_coord.x, tx0);
    float u1 = Lerp(v[0].tex_coord.x, v[1].tex_coord.x, tx1);
    float v0 = Lerp(v[0].tex_coord.y, v[2].tex_coord.y, ty0);
    float v1 = Lerp(v[0].tex_coord.y, v[2].tex_coord.y, ty1);
    WidenToOneTexel(u0, u1, texW);
    WidenToOneTexel(v0, v1, texH);
    for (size_t i = 0; i < 4; ++i) {
      const bool right = i == 1 || i == 3;
      const bool bottom = i >= 2;
      v[i].position = SDL_FPoint{right ? cx1 : cx0, bottom ? cy1 : cy0};
      v[i].tex_coord = SDL_FPoint{right ? u1 : u0, bottom ? v1 : v0};
    }
    return true;
  }

  // What is left of a stretched quad on the screen may cover less than one
  // texel, which the software renderer then does not sample at all. The
  // whole screen shows that one texel then, so name it outright.
  static void WidenToOneTexel(float& a, float& b, uint32_t size) {
    const auto n = static_cast<float>(size);
    if (size == 0 || std::fabs(b - a) * n >= 1.0F) {
      return;
    }
    const float texel = std::clamp(std::floor((a + b) * 0.5F * n), 0.0F, n - 1.0F);
    const float lo = texel / n;
    const float hi = (texel + 1.0F) / n;
    a = a <= b ? lo : hi;
    b = a == lo ? hi : lo;
  }
};

TSXScene::TSXScene(Video& device) : device_(&device), batcher_(std::make_unique<Batcher>()) {}
TSXScene::~TSXScene() = default;

void TSXScene::Clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil) {
  (void)depth;
  (void)stencil;
  if ((flags & 1U) == 0) {
    return;
  }
  Video::Impl& d = VideoImpl(*device_);
  const SDL_Color c = ColourOf(colour);
  d.AimAtBackBuffer();
  SDL_SetRenderDrawColor(d.Renderer, c.r, c.g, c.b, c.a);
  SDL_RenderClear(d.Renderer);
}

void TSXScene::PushQuad(TVector2 position, const std::array<TSXVertex, 4>& vertices,
                        const DeviceTexture* texture, int32_t blendMode, bool smooth, bool overlay,
                        float depth) {
  queue_.push_back(TSXQuad{position, vertices, texture, blendMode, smooth, overlay, depth});
}

void TSXScene::PushPixels(PixelStep step, bool overlay) {
  TSXQuad q{};
  q.Overlay = overlay;
  q.Step = static_cast<int32_t>(steps_.size());
  steps_.push_back(std::move(step));
  queue_.push_back(q);
}

void TSXScene::Render() {
  Video::Impl& d = VideoImpl(*device_);
  d.AimAtBackBuffer();
  Batcher& b = *batcher_;
  b.Texture = nullptr;
  const PixelView pixels{d.BackBuffer, d.W, d.H};
  // Without a depth buffer the depth layer keeps queue order too; it is
  // drawn wholly before the overlay layer.
  for (bool overlay : {false, true}) {
    for (const TSXQuad& q : queue_) {
      if (q.Overlay != overlay) {
        continue;
      }
      if (q.Step < 0) {
        b.Add(d.Renderer, q, d.W, d.H);
        continue;
      }
      // Everything queued before the step is in the pixels first.
      b.Flush(d.Renderer);
      SDL_RenderFlush(d.Renderer);
      steps_[static_cast<size_t>(q.Step)](pixels);
    }
  }
  b.Flush(d.Renderer);
  queue_.clear();
  steps_.clear();
}

}  // namespace zandolin::platform
