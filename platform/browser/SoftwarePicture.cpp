/*
 * Paints textured quads, plain boxes and RGBA images into a picture of 32-bit ARGB pixels in
 * memory. The drawing functions cut their area to the picture and send each pixel that is left
 * through Over, which mixes one colour into the one already there. DrawQuad finds its colour by
 * carrying the pixel's centre back into the texture and tinting the texel; the others take the
 * colour as given. Nothing is kept between calls but the picture, so the order of drawing decides
 * what lies on top.
 */
#include "SoftwarePicture.h"

#include <algorithm>
#include <cmath>

namespace zandolin::platform {

namespace {

// Channels from 0 to 255, held in 32 bits so that a product such as 255 * 255 fits before it is
// divided.
struct Rgba {
  uint32_t R = 0;
  uint32_t G = 0;
  uint32_t B = 0;
  uint32_t A = 0;
};

Rgba Split(uint32_t argb) { return {(argb >> 16U) & 0xFFU, (argb >> 8U) & 0xFFU, argb & 0xFFU, argb >> 24U}; }

// Does not mask, so a channel above 255 would spill into its neighbour; callers have to stay in
// range.
uint32_t Join(Rgba c) { return (c.A << 24U) | (c.R << 16U) | (c.G << 8U) | c.B; }

// The desktop's software renderer works in whole 8-bit steps, dividing by
// 255 and dropping the remainder; so does this, to come out the same.
uint32_t Over(uint32_t dst, Rgba s, int32_t blendMode) {
  Rgba d = Split(dst);
  if (blendMode == kBlendAdditive) {
    // Adds the source scaled by its alpha and stops at 255: 200 plus 100 at alpha 128 gives 200 +
    // 50 = 250. The picture's own alpha is left alone.
    d.R = std::min(255U, d.R + s.R * s.A / 255U);
    d.G = std::min(255U, d.G + s.G * s.A / 255U);
    d.B = std::min(255U, d.B + s.B * s.A / 255U);
    return Join(d);
  }
  if (blendMode == kBlendAlpha) {
    if (s.A == 255U) {
      return Join(s);
    }
    if (s.A == 0U) {
      return dst;
    }
    // Each side is scaled and cut on its own before they are added, as the
    // desktop's renderer does (one division of the sum comes out a step
    // brighter on about half the pixels).
    const uint32_t keep = 255U - s.A;
    // For 100 over 50 at alpha 128 this gives 50 + 24 = 74, where a single division of the sum
    // would give 75.
    d.R = s.R * s.A / 255U + d.R * keep / 255U;
    d.G = s.G * s.A / 255U + d.G * keep / 255U;
    d.B = s.B * s.A / 255U + d.B * keep / 255U;
    d.A = s.A + d.A * keep / 255U;
    return Join(d);
  }
  // Any other mode replaces the pixel, alpha included.
  return Join(s);
}

// Tints a texel channel by channel; 255 leaves a channel as it is and 0 clears it.
Rgba Modulate(uint32_t texel, Rgba mod) {
  Rgba t = Split(texel);
  t.R = t.R * mod.R / 255U;
  t.G = t.G * mod.G / 255U;
  t.B = t.B * mod.B / 255U;
  t.A = t.A * mod.A / 255U;
  return t;
}

// Picks the nearest texel without smoothing. Coordinates outside 0 to 1 repeat the edge instead of
// wrapping: with 64 texels, 1.0 gives 64 and is held at 63.
int TexelIndex(double t, int size) {
  const auto i = static_cast<int>(std::floor(t * size));
  return std::clamp(i, 0, size - 1);
}

}  // namespace

void DrawQuad(Picture& to, const TSXQuad& quad, const TexelView& texels) {
  if (texels.W <= 0 || texels.H <= 0 || to.W <= 0 || to.H <= 0) {
    return;
  }
  // Corners: 0 top-left, 1 top-right, 2 bottom-left (strip order); the
  // fourth follows from the other three.
  const auto& v = quad.Vertices;
  const double ox = static_cast<double>(quad.Position.X) + v[0].X;
  const double oy = static_cast<double>(quad.Position.Y) + v[0].Y;
  const double ax = static_cast<double>(v[1].X) - v[0].X;
  const double ay = static_cast<double>(v[1].Y) - v[0].Y;
  const double bx = static_cast<double>(v[2].X) - v[0].X;
  const double by = static_cast<double>(v[2].Y) - v[0].Y;
  const double det = ax * by - ay * bx;
  // A quad without area would divide by zero below, and a corner that is not finite has no place
  // to draw.
  if (det == 0.0 || !std::isfinite(det)) {
    return;
  }
  double minX = ox;
  double maxX = ox;
  double minY = oy;
  double maxY = oy;
  for (const auto& [cx, cy] :
       {std::pair{ox + ax, oy + ay}, std::pair{ox + bx, oy + by}, std::pair{ox + ax + bx, oy + ay + by}}) {
    minX = std::min(minX, cx);
    maxX = std::max(maxX, cx);
    minY = std::min(minY, cy);
    maxY = std::max(maxY, cy);
  }
  // Pixels whose centres are inside, cut to the picture.
  const int x0 = std::max(0, static_cast<int>(std::ceil(std::max(minX - 0.5, -1.0))));
  const int x1 = std::min(to.W, static_cast<int>(std::ceil(std::min(maxX - 0.5, static_cast<double>(to.W)))));
  const int y0 = std::max(0, static_cast<int>(std::ceil(std::max(minY - 0.5, -1.0))));
  const int y1 = std::min(to.H, static_cast<int>(std::ceil(std::min(maxY - 0.5, static_cast<double>(to.H)))));
  if (x0 >= x1 || y0 >= y1) {
    return;
  }
  const double u0 = v[0].U;
  const double du_s = static_cast<double>(v[1].U) - v[0].U;
  const double du_t = static_cast<double>(v[2].U) - v[0].U;
  const double v0 = v[0].V;
  const double dv_s = static_cast<double>(v[1].V) - v[0].V;
  const double dv_t = static_cast<double>(v[2].V) - v[0].V;
  // The first corner's colour tints the whole quad; the other corners' colours are not read.
  const Rgba mod = Split(v[0].Color);
  for (int y = y0; y < y1; ++y) {
    const double py = y + 0.5 - oy;
    uint32_t* row = to.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(to.W);
    for (int x = x0; x < x1; ++x) {
      const double px = x + 0.5 - ox;
      // Where the pixel's centre is across (s) and down (t) the quad.
      const double s = (px * by - py * bx) / det;
      const double t = (ax * py - ay * px) / det;
      // The box around a turned quad also holds pixels outside it. Leaving out 1.0 itself keeps a
      // shared edge from being painted by both neighbours.
      if (s < 0.0 || s >= 1.0 || t < 0.0 || t >= 1.0) {
        continue;
      }
      const int tx = TexelIndex(u0 + s * du_s + t * du_t, texels.W);
      const int ty = TexelIndex(v0 + s * dv_s + t * dv_t, texels.H);
      const uint32_t texel =
          texels.Argb[static_cast<size_t>(ty) * static_cast<size_t>(texels.W) + static_cast<size_t>(tx)];
      row[x] = Over(row[x], Modulate(texel, mod), quad.BlendMode);
    }
  }
}

// Blends by the alpha in argb. At x = -5 a width of 10 fills columns 0 to 4, and a negative size
// draws nothing.
void BlendBox(Picture& to, int x, int y, int width, int height, uint32_t argb) {
  const int x0 = std::max(0, x);
  const int y0 = std::max(0, y);
  const int x1 = std::min(to.W, x + std::max(0, width));
  const int y1 = std::min(to.H, y + std::max(0, height));
  const Rgba c = Split(argb);
  for (int row = y0; row < y1; ++row) {
    for (int col = x0; col < x1; ++col) {
      uint32_t& p =
          to.Pixels[static_cast<size_t>(row) * static_cast<size_t>(to.W) + static_cast<size_t>(col)];
      p = Over(p, c, kBlendAlpha);
    }
  }
}

// Reads bytes in the order R, G, B, A, with no padding between rows. A buffer too short for the
// size draws nothing, and opaque paints over whatever the alpha bytes say.
void BlendRgba(Picture& to, int x, int y, std::span<const uint8_t> rgba, int width, int height, bool opaque) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4U) {
    return;
  }
  // Starts at the first source row that falls on the picture: with y = -3, source row 3 lands on
  // row 0.
  for (int row = std::max(0, -y); row < height && y + row < to.H; ++row) {
    for (int col = std::max(0, -x); col < width && x + col < to.W; ++col) {
      const uint8_t* s = rgba.data() + (static_cast<size_t>(row) * static_cast<size_t>(width) + col) * 4U;
      const Rgba c{s[0], s[1], s[2], opaque ? 255U : s[3]};
      uint32_t& p =
          to.Pixels[static_cast<size_t>(y + row) * static_cast<size_t>(to.W) + static_cast<size_t>(x + col)];
      p = Over(p, c, kBlendAlpha);
    }
  }
}

}  // namespace zandolin::platform
