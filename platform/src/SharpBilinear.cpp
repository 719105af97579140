/*
 * Scales a 32-bit picture as if it were first enlarged by a whole factor with hard pixel edges and
 * then resized bilinearly to the target. Prepare works out which two picture pixels feed each
 * target column and row, and must run again when a size changes. Draw widens the changed picture
 * rows into a buffer, then mixes those rows down the target. It remembers the last picture and
 * skips target rows whose sources did not change, so the target must keep its contents between
 * calls unless everything is set.
 */
#include "zandolin/platform/SharpBilinear.h"

#include <algorithm>
#include <cstring>

namespace zandolin::platform {

namespace {

// a and b mixed channel by channel, b weighing w/256; the unused top byte
// mixes as well, which does no harm.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  // Two channels are mixed in one multiplication, each with 16 bits of room. The weights add up to
  // 256, so a channel reaches at most 255 * 256 + 128 = 65408 and cannot carry into its neighbour.
  // The 0x80 in each half rounds to nearest.
  const uint32_t rb = (((a & 0x00FF00FFU) * v + (b & 0x00FF00FFU) * w + 0x00800080U) >> 8) & 0x00FF00FFU;
  const uint32_t ag =
      ((((a >> 8) & 0x00FF00FFU) * v + ((b >> 8) & 0x00FF00FFU) * w + 0x00800080U)) & 0xFF00FF00U;
  return rb | ag;
}

}  // namespace

// Heights alone decide the factor, and Prepare uses it for the columns too. A height of 480 shown
// at 1080 gives 2640 / 960, so 2.
int32_t SharpBilinear::WholeFactor(int32_t pictureH, int32_t targetH) {
  if (pictureH <= 0) {
    return 1;
  }
  // Nearest, halves up: 1.5 becomes 2.
  return std::max<int32_t>(1, (2 * targetH + pictureH) / (2 * pictureH));
}

std::vector<SharpBilinear::Tap> SharpBilinear::Taps(int32_t pictureSize, int32_t targetSize, int32_t factor) {
  // The enlarged picture's pixel i covers [i, i + 1); target pixel t's centre
  // falls at u = (t + 1/2) * big / targetSize there, which mixes the enlarged
  // pixels either side of u - 1/2. In whole numbers over 2 * targetSize.
  const int64_t big = static_cast<int64_t>(pictureSize) * factor;
  const int64_t denominator = 2 * static_cast<int64_t>(targetSize);
  std::vector<Tap> taps(static_cast<size_t>(std::max(0, targetSize)));
  for (int64_t t = 0; t < targetSize; ++t) {
    // For 2 pixels shown on 5 with factor 3, big is 6 and the denominator 10. Target pixel 2 gives
    // 25, so left is 2 and rest 5; enlarged pixels 2 and 3 belong to picture pixels 0 and 1, mixed
    // with weight 128.
    const int64_t numerator = (2 * t + 1) * big - targetSize;
    // Division truncates towards zero, so a negative numerator needs -1 set by hand; it is then
    // clamped to the first pixel.
    int64_t left = numerator >= 0 ? numerator / denominator : -1;
    int64_t rest = numerator - left * denominator;
    if (left < 0) {
      left = 0;
      rest = 0;
    }
    int64_t right = left + 1;
    if (right >= big) {
      right = big - 1;
      rest = 0;
    }
    Tap& tap = taps[static_cast<size_t>(t)];
    tap.A = static_cast<int32_t>(left / factor);
    tap.B = static_cast<int32_t>(right / factor);
    // When both neighbours lie inside the same picture pixel there is nothing to mix, which keeps
    // the pixel's interior sharp.
    tap.W = tap.A == tap.B ? 0 : static_cast<uint32_t>((rest * 256 + denominator / 2) / denominator);
    // Weights that round to 0 or 256 become a plain copy of one pixel. Making A and B equal also
    // stops Draw from rewriting a row for a source it does not use.
    if (tap.W == 0) {
      tap.B = tap.A;
    } else if (tap.W >= 256) {
      tap.A = tap.B;
      tap.W = 0;
    }
  }
  return taps;
}

void SharpBilinear::Prepare(int32_t pictureW, int32_t pictureH, int32_t targetW, int32_t targetH) {
  pictureW_ = std::max(0, pictureW);
  pictureH_ = std::max(0, pictureH);
  targetW_ = std::max(0, targetW);
  targetH_ = std::max(0, targetH);
  const int32_t factor = WholeFactor(pictureH_, targetH_);
  columns_ = Taps(pictureW_, targetW_, factor);
  rows_ = Taps(pictureH_, targetH_, factor);
  widened_.assign(static_cast<size_t>(pictureH_) * static_cast<size_t>(targetW_), 0);
  shown_.assign(static_cast<size_t>(pictureH_) * static_cast<size_t>(pictureW_), 0);
  changed_.assign(static_cast<size_t>(pictureH_), 0);
  // The zeroed shown_ could equal an all-zero picture, so the first Draw must not rely on the
  // comparison.
  fresh_ = true;
}

SharpBilinear::Rows SharpBilinear::Draw(const void* picture, size_t picturePitch, void* target,
                                        size_t targetPitch, bool everything) {
  Rows rows;
  if (pictureW_ == 0 || pictureH_ == 0 || targetW_ == 0 || targetH_ == 0) {
    return rows;
  }
  everything = everything || fresh_;
  fresh_ = false;
  const auto* in = static_cast<const uint8_t*>(picture);
  const size_t width = static_cast<size_t>(pictureW_);
  const size_t targetWidth = static_cast<size_t>(targetW_);
  for (size_t y = 0; y < static_cast<size_t>(pictureH_); ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(in + y * picturePitch);
    uint32_t* shown = shown_.data() + y * width;
    const bool changed = everything || std::memcmp(src, shown, width * 4) != 0;
    changed_[y] = changed ? 1 : 0;
    if (!changed) {
      continue;
    }
    std::memcpy(shown, src, width * 4);
    uint32_t* wide = widened_.data() + y * targetWidth;
    for (size_t x = 0; x < targetWidth; ++x) {
      const Tap& tap = columns_[x];
      wide[x] = tap.W == 0 ? src[tap.A] : Mix(src[tap.A], src[tap.B], tap.W);
    }
  }
  auto* out = static_cast<uint8_t*>(target);
  for (size_t y = 0; y < static_cast<size_t>(targetH_); ++y) {
    const Tap& tap = rows_[y];
    if (changed_[static_cast<size_t>(tap.A)] == 0 && changed_[static_cast<size_t>(tap.B)] == 0) {
      continue;
    }
    auto* row = reinterpret_cast<uint32_t*>(out + y * targetPitch);
    const uint32_t* a = widened_.data() + static_cast<size_t>(tap.A) * targetWidth;
    if (tap.W == 0) {
      std::memcpy(row, a, targetWidth * 4);
    } else {
      const uint32_t* b = widened_.data() + static_cast<size_t>(tap.B) * targetWidth;
      for (size_t x = 0; x < targetWidth; ++x) {
        row[x] = Mix(a[x], b[x], tap.W);
      }
    }
    // First beyond Last means that no row has been written yet. The range can include skipped rows
    // between two changed ones.
    if (rows.First > rows.Last) {
      rows.First = static_cast<int32_t>(y);
    }
    rows.Last = static_cast<int32_t>(y);
  }
  return rows;
}

}  // namespace zandolin::platform
