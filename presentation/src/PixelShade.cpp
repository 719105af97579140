#include "zandolin/presentation/PixelShade.h"

#include <cstring>

namespace zandolin::presentation {
namespace {

// Four pixels at once, each byte widened to a 16-bit lane: the weights of a
// pixel and its colour add up to 256, so no lane passes 255 * 256. Written
// with the compilers' vector types, which both the desktop and the
// WebAssembly compilers turn into their own vector instructions.
using Bytes = uint8_t __attribute__((vector_size(16)));
using Lanes = uint16_t __attribute__((vector_size(16)));

constexpr size_t kLanePixels = 4;

// Pixels are ARGB words, so in memory each is blue, green, red, alpha; the
// alpha lanes keep their byte (weight 256 of it, none of the colour).
inline Lanes ColourLanes(uint32_t rgb) {
  const auto b = static_cast<uint16_t>(rgb & 0xFFU);
  const auto g = static_cast<uint16_t>((rgb >> 8U) & 0xFFU);
  const auto r = static_cast<uint16_t>((rgb >> 16U) & 0xFFU);
  return Lanes{b, g, r, 0, b, g, r, 0};
}

// The low or high eight bytes as lanes: each byte beside a zero byte.
inline Lanes Low(Bytes b) {
  const Bytes zero{};
  const Bytes mixed =
      __builtin_shufflevector(b, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  Lanes out;
  std::memcpy(&out, &mixed, sizeof out);
  return out;
}
inline Lanes High(Bytes b) {
  const Bytes zero{};
  const Bytes mixed =
      __builtin_shufflevector(b, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  Lanes out;
  std::memcpy(&out, &mixed, sizeof out);
  return out;
}
// Lanes of at most 255 back to bytes: the low byte of each.
inline Bytes Narrow(Lanes low, Lanes high) {
  Bytes a;
  Bytes b;
  std::memcpy(&a, &low, sizeof a);
  std::memcpy(&b, &high, sizeof b);
  return __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}

// Four pixels at the weights of the first two (lowAdd, lowKeep) and the
// last two.
inline void ShadeFour(uint32_t* at, Lanes lowAdd, Lanes lowKeep, Lanes highAdd, Lanes highKeep) {
  Bytes bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  const Lanes low = (Low(bytes) * lowKeep + lowAdd) >> 8;
  const Lanes high = (High(bytes) * highKeep + highAdd) >> 8;
  bytes = Narrow(low, high);
  std::memcpy(at, &bytes, sizeof bytes);
}

#if defined(__x86_64__)
// Where the processor has AVX2, eight pixels at once in 32-byte vectors,
// with the same arithmetic: the darkness and the tint cover every pixel of
// the frame, and this halves their cost. Each returns how many pixels it
// did, a multiple of eight.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
using WideBytes = uint8_t __attribute__((vector_size(32)));
using WideLanes = uint16_t __attribute__((vector_size(32)));

constexpr size_t kWidePixels = 8;

// The shuffles keep to each 16-byte half, as the processor's own unpacking
// and packing do.
#define ZANDOLIN_WIDE __attribute__((target("avx2"), always_inline)) inline

ZANDOLIN_WIDE WideLanes WideLow(WideBytes bytes) {
  const WideBytes zero{};
  const WideBytes mixed =
      __builtin_shufflevector(bytes, zero, 0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37, 6, 38, 7, 39, 16, 48, 17,
                              49, 18, 50, 19, 51, 20, 52, 21, 53, 22, 54, 23, 55);
  WideLanes out;
  std::memcpy(&out, &mixed, sizeof out);
  return out;
}

ZANDOLIN_WIDE WideLanes WideHigh(WideBytes bytes) {
  const WideBytes zero{};
  const WideBytes mixed =
      __builtin_shufflevector(bytes, zero, 8, 40, 9, 41, 10, 42, 11, 43, 12, 44, 13, 45, 14, 46, 15, 47, 24,
                              56, 25, 57, 26, 58, 27, 59, 28, 60, 29, 61, 30, 62, 31, 63);
  WideLanes out;
  std::memcpy(&out, &mixed, sizeof out);
  return out;
}

ZANDOLIN_WIDE void WideShade(uint32_t* at, WideLanes lowAdd, WideLanes lowKeep, WideLanes highAdd,
                             WideLanes highKeep) {
  WideBytes bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  const WideLanes low = (WideLow(bytes) * lowKeep + lowAdd) >> 8;
  const WideLanes high = (WideHigh(bytes) * highKeep + highAdd) >> 8;
  WideBytes a;
  WideBytes b;
  std::memcpy(&a, &low, sizeof a);
  std::memcpy(&b, &high, sizeof b);
  bytes = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14, 32, 34, 36, 38, 40, 42, 44, 46, 16, 18, 20,
                                  22, 24, 26, 28, 30, 48, 50, 52, 54, 56, 58, 60, 62);
  std::memcpy(at, &bytes, sizeof bytes);
}

bool HasWide() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

__attribute__((target("avx2"))) size_t WideRun(uint32_t* pixels, size_t n, const ShadeTerm& t, uint32_t rgb) {
  const auto w = static_cast<uint16_t>(t.Weight);
  const auto k = static_cast<uint16_t>(256U - t.Weight);
  const auto cb = static_cast<uint16_t>((rgb & 0xFFU) * w);
  const auto cg = static_cast<uint16_t>(((rgb >> 8U) & 0xFFU) * w);
  const auto cr = static_cast<uint16_t>(((rgb >> 16U) & 0xFFU) * w);
  const WideLanes keep{k, k, k, 256, k, k, k, 256, k, k, k, 256, k, k, k, 256};
  const WideLanes add{cb, cg, cr, 0, cb, cg, cr, 0, cb, cg, cr, 0, cb, cg, cr, 0};
  size_t i = 0;
  for (; i + kWidePixels <= n; i += kWidePixels) WideShade(pixels + i, add, keep, add, keep);
  return i;
}

__attribute__((target("avx2"))) size_t WideRunEach(uint32_t* pixels, size_t n, uint32_t rgb,
                                                   const uint32_t* weights) {
  const auto b = static_cast<uint16_t>(rgb & 0xFFU);
  const auto g = static_cast<uint16_t>((rgb >> 8U) & 0xFFU);
  const auto r = static_cast<uint16_t>((rgb >> 16U) & 0xFFU);
  const WideLanes colour{b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0};
  const WideLanes all{256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256};
  size_t i = 0;
  for (; i + kWidePixels <= n; i += kWidePixels) {
    WideBytes packed;
    std::memcpy(&packed, weights + i, sizeof packed);
    const WideLanes low = WideLow(packed);
    const WideLanes high = WideHigh(packed);
    WideShade(pixels + i, colour * low, all - low, colour * high, all - high);
  }
  return i;
}
#undef ZANDOLIN_WIDE
#pragma GCC diagnostic pop
#else
bool HasWide() { return false; }
size_t WideRun(uint32_t*, size_t, const ShadeTerm&, uint32_t) { return 0; }
size_t WideRunEach(uint32_t*, size_t, uint32_t, const uint32_t*) { return 0; }
#endif

}  // namespace

void FillRun(uint32_t* pixels, size_t n, uint32_t argb) noexcept {
  // Four pixels a store; a plain loop is left a pixel at a time.
  using Four = uint32_t __attribute__((vector_size(16)));
  const Four four{argb, argb, argb, argb};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(pixels + i, &four, sizeof four);
  for (; i < n; ++i) pixels[i] = argb;
}

void ShadeRun(uint32_t* pixels, size_t n, uint32_t rgb, uint32_t alpha) noexcept {
  const ShadeTerm t = ShadeOf(rgb, alpha);
  if (t.Weight == 0) return;
  const auto w = static_cast<uint16_t>(t.Weight);
  const auto k = static_cast<uint16_t>(256U - t.Weight);
  const Lanes weight{w, w, w, 0, w, w, w, 0};
  const Lanes keep{k, k, k, 256, k, k, k, 256};
  const Lanes add = ColourLanes(rgb) * weight;
  size_t i = HasWide() ? WideRun(pixels, n, t, rgb) : 0;
  for (; i + kLanePixels <= n; i += kLanePixels) ShadeFour(pixels + i, add, keep, add, keep);
  for (; i < n; ++i) pixels[i] = ShadePixel(pixels[i], t);
}

void ShadeRunEach(uint32_t* pixels, size_t n, uint32_t rgb, const uint32_t* weights) noexcept {
  const Lanes colour = ColourLanes(rgb);
  size_t i = HasWide() ? WideRunEach(pixels, n, rgb, weights) : 0;
  for (; i + kLanePixels <= n; i += kLanePixels) {
    Bytes bytes;
    std::memcpy(&bytes, weights + i, sizeof bytes);
    const Lanes low = Low(bytes);
    const Lanes high = High(bytes);
    ShadeFour(pixels + i, colour * low, 256 - low, colour * high, 256 - high);
  }
  for (; i < n; ++i) {
    const uint32_t w = weights[i] & 0xFFU;
    pixels[i] = ShadePixel(pixels[i], ShadeTerm{w, (rgb & 0xFF00FFU) * w, (rgb & 0xFF00U) * w});
  }
}

}  // namespace zandolin::presentation
