// Picture files as players might damage them: the bitmap reader, the texels
// a texture is made of and the black colour key the game puts on every
// picture. The input is the file itself; its length picks the device the
// picture goes to, so every shipped bitmap is a seed as it is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zandolin/formats/Bmp.h"
#include "zandolin/formats/TexturePixels.h"

namespace {

using namespace zandolin::formats;

void Check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

DeviceCaps CapsFor(size_t size) {
  DeviceCaps caps;
  caps.PowerOfTwoOnly = (size & 1U) != 0;
  caps.SquareOnly = (size & 2U) != 0;
  caps.TextureFormats = {static_cast<PixelFormat>((size >> 2U) % 3U)};
  return caps;
}

// The input as the one file of a data folder.
class OneFile final : public zandolin::FileSource {
 public:
  explicit OneFile(std::string_view bytes) : bytes_(bytes) {}
  std::optional<std::string> Read(std::string_view) override { return std::string(bytes_); }
  bool Exists(std::string_view) override { return true; }

 private:
  std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  BmpPicture picture;
  std::string reason;
  const bool decoded = DecodeBmp(bytes, picture, reason);
  // Read header first, as the game reads a file, the verdict is the same.
  OneFile file(bytes);
  std::string read;
  std::string readReason;
  BmpPicture again;
  Check((ReadBmpFile(file, "pic\\W1.bmp", read, readReason) && DecodeBmp(read, again, readReason)) ==
        decoded);
  Check(!decoded || again.Argb == picture.Argb);
  if (!decoded) {
    Check(!reason.empty() && picture.Argb.empty());
    return 0;
  }
  Check(picture.Width >= 1 && picture.Width <= kMaxBmpSide && picture.Height >= 1 &&
        picture.Height <= kMaxBmpSide);
  Check(picture.Argb.size() == size_t{picture.Width} * picture.Height);

  // What the texture does after decoding, minus the device.
  const DeviceCaps caps = CapsFor(size);
  const PixelFormat format = caps.TextureFormats.front();
  const TextureSize surface = SurfaceSizeFor(picture.Width, picture.Height, caps);
  Check(surface.Width >= picture.Width && surface.Height >= picture.Height);
  std::vector<uint32_t> texels = PictureTexels(picture, surface, format, 0xFFFFFFFFU);
  Check(ApplyColorKey(texels, surface.Width, picture.Width, picture.Height, format, 0x000000));

  // Black and only black is see-through; the margin keeps its fill.
  for (uint32_t y = 0; y < surface.Height; ++y) {
    for (uint32_t x = 0; x < surface.Width; ++x) {
      const uint32_t argb = ExpandToArgb(format, texels[size_t{y} * surface.Width + x]);
      if (x >= picture.Width || y >= picture.Height) {
        Check(argb == 0xFFFFFFFFU);
      } else {
        Check(((argb >> 24U) == 0) == ((argb & 0xFFFFFFU) == 0));
      }
    }
  }
  return 0;
}
