#pragma once
// Enlarges the 800 x 600 picture to any size with pixels that stay crisp and
// evenly sized: as if it were first enlarged by the nearest whole factor,
// every pixel a square, and that then smoothed to the final size. Only the
// pixels on the squares' edges mix two colours, so no pixel row or column
// comes out thicker than another, as it would with the nearest pixel alone,
// and the picture stays sharp, as it would not with smoothing alone.
//
// Plain memory in and out (xRGB in 32 bits), so it is tested without a
// window.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zandolin::platform {

class SharpBilinear {
 public:
  // The whole factor the picture is first enlarged by, for a picture of
  // pictureH rows shown targetH rows high: the nearest, at least 1.
  [[nodiscard]] static int32_t WholeFactor(int32_t pictureH, int32_t targetH);

  // Lays out the mixes for a picture of pictureW x pictureH shown at
  // targetW x targetH. Everything is drawn anew on the next Draw.
  void Prepare(int32_t pictureW, int32_t pictureH, int32_t targetW, int32_t targetH);

  // The rows of the target that were written, first to last; none when
  // First > Last.
  struct Rows {
    int32_t First = 0;
    int32_t Last = -1;
  };

  // Writes the enlarged picture into target (rows of targetPitch bytes).
  // Rows whose picture rows are the same as at the last Draw are left as
  // they are, unless everything is asked for: a still picture (the title, a
  // pause) then costs next to nothing.
  Rows Draw(const void* picture, size_t picturePitch, void* target, size_t targetPitch, bool everything);

 private:
  // One pixel of the target mixes picture pixels A and B, B weighing W/256.
  struct Tap {
    int32_t A = 0;
    int32_t B = 0;
    uint32_t W = 0;
  };
  [[nodiscard]] static std::vector<Tap> Taps(int32_t pictureSize, int32_t targetSize, int32_t factor);

  int32_t pictureW_ = 0;
  int32_t pictureH_ = 0;
  int32_t targetW_ = 0;
  int32_t targetH_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<uint32_t> widened_;  // each picture row at the target's width
  std::vector<uint32_t> shown_;    // the picture drawn last
  std::vector<uint8_t> changed_;   // per picture row, in this Draw
  bool fresh_ = true;
};

}  // namespace zandolin::platform
