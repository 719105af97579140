#pragma once
// The 800 x 600 picture drawn by our own code, for the page: no graphics
// card is asked, so the picture is the same on every browser. Plain C++, no
// browser in it.

#include <cstdint>
#include <span>
#include <vector>

#include "zandolin/platform/Scene.h"

namespace zandolin::platform {

// ARGB pixels, row by row.
struct Picture {
  int W = 0;
  int H = 0;
  std::vector<uint32_t> Pixels;

  void Resize(int w, int h, uint32_t argb) {
    W = w;
    H = h;
    Pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), argb);
  }
  void Fill(uint32_t argb) { Pixels.assign(Pixels.size(), argb); }
};

// A texture's texels as ARGB, row by row.
struct TexelView {
  std::span<const uint32_t> Argb;
  int W = 0;
  int H = 0;
};

// Draws one quad of the scene into to: a parallelogram (every quad the game
// draws is one), sampled at each covered pixel's centre from the nearest
// texel, modulated by the first vertex's colour and blended by blendMode.
void DrawQuad(Picture& to, const TSXQuad& quad, const TexelView& texels);

// A box of argb blended by its alpha over to, cut to the picture.
void BlendBox(Picture& to, int x, int y, int width, int height, uint32_t argb);

// A picture of straight (not premultiplied) RGBA bytes blended over to at
// (x, y) by its own alpha, or copied as it is when opaque is set.
void BlendRgba(Picture& to, int x, int y, std::span<const uint8_t> rgba, int width, int height, bool opaque);

}  // namespace zandolin::platform
