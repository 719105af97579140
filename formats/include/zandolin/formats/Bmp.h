#pragma once
// Reading Windows bitmaps: uncompressed, 8 bits per pixel with a palette up
// to 32 bits per pixel.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/formats/FileSource.h"

namespace zandolin::formats {

struct BmpPicture {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint16_t BitsPerPixel = 0;
  // 8-bit ARGB with alpha 255, top row first.
  std::vector<uint32_t> Argb;
};

// The largest picture side the reader takes; beyond it a header could ask
// for gigabytes of pixels.
inline constexpr int64_t kMaxBmpSide = 16384;

// Beyond kMaxPicturePixels (zandolin/formats/ReadLimits.h) a picture is
// refused too, whatever its sides.
//
// Pictures with no pixels (a width or height of 0) are refused.
// On failure reason says why in plain words ("4 bits per pixel; fewer than
// 8 are not supported").
[[nodiscard]] bool DecodeBmp(std::string_view bytes, BmpPicture& picture, std::string& reason);

// A picture file's bytes as far as its pixels go, read header first: a
// header that asks for more pixels than a picture may have is refused before
// its pixels are read. False with reason ("cannot be opened or read", or the
// header's fault); otherwise DecodeBmp judges the rest.
[[nodiscard]] bool ReadBmpFile(FileSource& files, std::string_view name, std::string& bytes,
                               std::string& reason);

}  // namespace zandolin::formats
