#pragma once
// What a texture does with its texels, apart from any device: the surface a
// picture needs, packing colours into the surface's format and back, and the
// colour key. Pictures can be decoded and keyed without a window.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "zandolin/formats/Bmp.h"

namespace zandolin::formats {

// Surface formats a texture can be stored in, in the order the game asks
// for them.
enum class PixelFormat : uint8_t { A8R8G8B8, A4R4G4B4, A1R5G5B5 };

// What the device accepts for textures. Real renderers take any size; the
// restrictions exist so a picture can be tried on the kind of card that
// needs power-of-two or square surfaces.
inline constexpr std::array<PixelFormat, 3> kEveryPixelFormat{PixelFormat::A8R8G8B8, PixelFormat::A4R4G4B4,
                                                              PixelFormat::A1R5G5B5};

struct DeviceCaps {
  bool PowerOfTwoOnly = false;
  bool SquareOnly = false;
  uint32_t MaxTextureSize = 0;  // 0: the renderer's own limit
  // Copied from a named array rather than a braced list: GCC 12 took the
  // list's hidden array for uninitialised in every test that made caps.
  std::vector<PixelFormat> TextureFormats =
      std::vector<PixelFormat>(kEveryPixelFormat.begin(), kEveryPixelFormat.end());
};

struct TextureSize {
  uint32_t Width = 0;
  uint32_t Height = 0;
};

// The surface size for a picture: made square first if the device wants
// square surfaces, then each side raised to a power of two if it wants that.
[[nodiscard]] TextureSize SurfaceSizeFor(uint32_t pictureWidth, uint32_t pictureHeight,
                                         const DeviceCaps& caps);

// Packing between 8-bit ARGB and a surface format. Narrowing drops the low
// bits; widening scales an n-bit channel c to c * 255 / (2^n - 1), remainder
// dropped, so black stays 0 and a full channel becomes 255.
[[nodiscard]] uint32_t PackArgb(PixelFormat format, uint32_t argb);
[[nodiscard]] uint32_t ExpandToArgb(PixelFormat format, uint32_t texel);
[[nodiscard]] uint32_t ExpandChannel(uint32_t value, uint32_t bits);

// The texels of a surface of the given size holding picture at its top-left:
// fillArgb everywhere else, everything packed to format.
[[nodiscard]] std::vector<uint32_t> PictureTexels(const BmpPicture& picture, TextureSize surface,
                                                  PixelFormat format, uint32_t fillArgb);

// The colour key on the width x height picture at the top-left of texels
// (stride texels per row): a texel whose red, green and blue, widened to 8
// bits, equal keyRgb (0xRRGGBB) gets alpha 0, every other one alpha 255.
// False, touching nothing, when the picture does not fit the texels.
[[nodiscard]] bool ApplyColorKey(std::span<uint32_t> texels, uint32_t stride, uint32_t width, uint32_t height,
                                 PixelFormat format, uint32_t keyRgb);

}  // namespace zandolin::formats
