/*
 * Sizes a surface to a device's limits, fills it from a picture in one of three pixel formats, and
 * turns a key colour transparent. Texels are held in 32-bit words whatever the format. Colour
 * keying works on packed texels, so colours are compared after the format has cut them down, not
 * as the picture had them.
 */
#include "zandolin/formats/TexturePixels.h"

#include <algorithm>

namespace zandolin::formats {
namespace {

uint32_t NextPowerOfTwo(uint32_t v) {
  uint32_t p = 1;
  // The second test stops p at the top bit; another shift would make it 0 and the loop would never
  // end. An input of 0 gives 1.
  while (p < v && p < 0x80000000U) {
    p <<= 1U;
  }
  return p;
}

}  // namespace

TextureSize SurfaceSizeFor(uint32_t pictureWidth, uint32_t pictureHeight, const DeviceCaps& caps) {
  TextureSize s{pictureWidth, pictureHeight};
  // Squaring comes first so that both sides round to the same power: 300 by 200 becomes 300 by
  // 300, then 512 by 512.
  if (caps.SquareOnly) {
    s.Width = s.Height = std::max(s.Width, s.Height);
  }
  if (caps.PowerOfTwoOnly) {
    s.Width = NextPowerOfTwo(s.Width);
    s.Height = NextPowerOfTwo(s.Height);
  }
  return s;
}

// Scales so that the largest value becomes 255, rounding down: 8 in 4 bits gives 136, 16 in 5 bits
// gives 131.
uint32_t ExpandChannel(uint32_t value, uint32_t bits) {
  if (bits == 0) {
    return 0;
  }
  const uint64_t full = (uint64_t{1} << bits) - 1;
  return static_cast<uint32_t>(uint64_t{value} * 255 / full);
}

// Low bits are cut off, not rounded. With one alpha bit, 127 becomes 0 and 128 becomes 1.
uint32_t PackArgb(PixelFormat format, uint32_t argb) {
  const uint32_t a = argb >> 24U;
  const uint32_t r = (argb >> 16U) & 0xFFU;
  const uint32_t g = (argb >> 8U) & 0xFFU;
  const uint32_t b = argb & 0xFFU;
  switch (format) {
    case PixelFormat::A8R8G8B8:
      return argb;
    case PixelFormat::A4R4G4B4:
      return ((a >> 4U) << 12U) | ((r >> 4U) << 8U) | ((g >> 4U) << 4U) | (b >> 4U);
    case PixelFormat::A1R5G5B5:
      return ((a >> 7U) << 15U) | ((r >> 3U) << 10U) | ((g >> 3U) << 5U) | (b >> 3U);
  }
  return argb;
}

uint32_t ExpandToArgb(PixelFormat format, uint32_t texel) {
  switch (format) {
    case PixelFormat::A8R8G8B8:
      return texel;
    case PixelFormat::A4R4G4B4:
      return (ExpandChannel((texel >> 12U) & 0xFU, 4) << 24U) |
             (ExpandChannel((texel >> 8U) & 0xFU, 4) << 16U) |
             (ExpandChannel((texel >> 4U) & 0xFU, 4) << 8U) | ExpandChannel(texel & 0xFU, 4);
    case PixelFormat::A1R5G5B5:
      return (ExpandChannel((texel >> 15U) & 1U, 1) << 24U) |
             (ExpandChannel((texel >> 10U) & 0x1FU, 5) << 16U) |
             (ExpandChannel((texel >> 5U) & 0x1FU, 5) << 8U) | ExpandChannel(texel & 0x1FU, 5);
  }
  return texel;
}

std::vector<uint32_t> PictureTexels(const BmpPicture& picture, TextureSize surface, PixelFormat format,
                                    uint32_t fillArgb) {
  std::vector<uint32_t> texels(static_cast<size_t>(surface.Width) * surface.Height,
                               PackArgb(format, fillArgb));
  // A larger picture is cropped at the right and bottom; a smaller one leaves the fill colour
  // there.
  const uint32_t width = std::min(picture.Width, surface.Width);
  const uint32_t height = std::min(picture.Height, surface.Height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t* in = picture.Argb.data() + static_cast<size_t>(y) * picture.Width;
    uint32_t* out = texels.data() + static_cast<size_t>(y) * surface.Width;
    for (uint32_t x = 0; x < width; ++x) {
      out[x] = PackArgb(format, in[x]);
    }
  }
  return texels;
}

bool ApplyColorKey(std::span<uint32_t> texels, uint32_t stride, uint32_t width, uint32_t height,
                   PixelFormat format, uint32_t keyRgb) {
  if (width == 0 || height == 0) {
    return true;
  }
  // Since width is at least 1 here, the first test also catches a stride of 0 before the division.
  // Dividing avoids a product that could overflow.
  if (width > stride || texels.size() / stride < height) {
    return false;
  }
  for (uint32_t y = 0; y < height; ++y) {
    uint32_t* row = texels.data() + static_cast<size_t>(y) * stride;
    for (uint32_t x = 0; x < width; ++x) {
      // In A4R4G4B4, a texel packed from FF00FE reads back as FF00FF, so it matches the key
      // FF00FF.
      const uint32_t rgb = ExpandToArgb(format, row[x]) & 0x00FFFFFFU;
      const uint32_t alpha = rgb == keyRgb ? 0U : 0xFF000000U;
      // The old alpha is replaced: 0 for the key, opaque for the rest. Packing an expanded colour
      // gives the same bits back, so colours don't drift.
      row[x] = PackArgb(format, alpha | rgb);
    }
  }
  return true;
}

}  // namespace zandolin::formats
