#pragma once
// A colour laid over pixels by an alpha, done in integers over whole rows:
// the darkness and the tint cover every pixel of a frame, so no division or
// table per pixel. Each pixel keeps its own alpha.

#include <cstddef>
#include <cstdint>

namespace zandolin::presentation {

// An alpha of 0 to 255 as a weight of 0 to 256, so that 255 lays the colour
// on fully and the weights of the pixel and the colour add up to 256.
[[nodiscard]] constexpr uint32_t ShadeWeight(uint32_t alpha) noexcept { return alpha + (alpha >> 7U); }

// What a colour of ARGB rgb adds at weight w: red and blue in the even
// bytes, green apart, each already multiplied.
struct ShadeTerm {
  uint32_t Weight = 0;   // of the colour, 0 to 256
  uint32_t RedBlue = 0;  // (rgb & 0xFF00FF) * Weight
  uint32_t Green = 0;    // (rgb & 0xFF00) * Weight
};

[[nodiscard]] constexpr ShadeTerm ShadeOf(uint32_t rgb, uint32_t alpha) noexcept {
  const uint32_t w = ShadeWeight(alpha);
  return ShadeTerm{w, (rgb & 0xFF00FFU) * w, (rgb & 0xFF00U) * w};
}

[[nodiscard]] constexpr uint32_t ShadePixel(uint32_t p, const ShadeTerm& t) noexcept {
  const uint32_t keep = 256U - t.Weight;
  const uint32_t rb = (((p & 0xFF00FFU) * keep + t.RedBlue) >> 8U) & 0xFF00FFU;
  const uint32_t g = (((p & 0xFF00U) * keep + t.Green) >> 8U) & 0xFF00U;
  return (p & 0xFF000000U) | rb | g;
}

// n pixels of one colour.
void FillRun(uint32_t* pixels, size_t n, uint32_t argb) noexcept;

// The colour rgb at alpha over n pixels.
void ShadeRun(uint32_t* pixels, size_t n, uint32_t rgb, uint32_t alpha) noexcept;
// The colour rgb over n pixels, each at its own weight: weights[i] for
// pixels[i], as made by WeightLanes.
void ShadeRunEach(uint32_t* pixels, size_t n, uint32_t rgb, const uint32_t* weights) noexcept;

// A pixel's weight as ShadeRunEach reads it: in the bytes of blue, green and
// red, so it widens straight into the lanes it multiplies. A byte holds at
// most 255, one short of laying the colour on fully; the difference is less
// than one step of a channel.
[[nodiscard]] constexpr uint32_t WeightLanes(uint32_t alpha) noexcept {
  const uint32_t w = ShadeWeight(alpha) > 255U ? 255U : ShadeWeight(alpha);
  return w | (w << 8U) | (w << 16U);
}

}  // namespace zandolin::presentation
